// Posting a cumulative resource given as variables, with the strongest
// kernel constraint that the arguments fixed at posting time allow. This is
// the decision a FlatZinc front end needs for its cumulative constraints;
// the front end only converts its arguments and calls these functions.
//
// Single-resource form (starts S, durations P, heights H, capacity B):
// - no task: nothing;
// - one task: P_0 > 0 implies H_0 <= B;
// - every duration at least 1, and the two smallest height lower bounds
//   h1 <= h2 with B's upper bound c such that c / 2 < h1, or c / 2 < h2 and
//   c < h1 + h2: no two tasks can overlap, so B >= max(H) and a unary
//   resource (fixed durations as constants, else with end variables);
// - every height fixed: cumulative with constant heights (constant
//   durations when all are fixed, else with end variables);
// - B fixed: cumulatives on one machine of capacity B, at most;
// - otherwise a time-indexed decomposition: for every time t from the
//   smallest start to the largest start plus duration and every task k,
//   a Boolean for (S_k <= t and t < E_k), its 0/1 integer, the product with
//   H_k, and the sum of the products at most B.
// Multi-resource form: cumulatives, with each of P, M and U passed as
// constants when all of it is fixed; end variables E = S + P are created
// when none are given.
#pragma once

#include "kernel/int/post.h"

namespace Tarvane {

/// What post_cumulative_choice posts.
enum class CumulativeChoice { Nothing, SingleTask, Unary, Cumulative, Cumulatives, TimeIndexed };

/// The choice for the current domains, without posting.
CumulativeChoice choose_cumulative(const IntVarArgs& s, const IntVarArgs& p, const IntVarArgs& h, IntVar b);
/// Posts the single-resource form as chosen; ipl is the level of every
/// resource constraint (the decomposition's sums use the default level).
CumulativeChoice post_cumulative_choice(Home home, const IntVarArgs& s, const IntVarArgs& p, const IntVarArgs& h,
                                        IntVar b, IntPropLevel ipl = IPL_DEF);

/// Which arguments of the multi-resource form went to cumulatives as
/// constants.
struct CumulativesForm {
  bool pFixed, mFixed, uFixed;
  bool endsCreated;
};
/// Posts the multi-resource form; e may be empty (then E = S + P is created).
CumulativesForm post_cumulatives_choice(Home home, const IntVarArgs& s, const IntVarArgs& p, const IntVarArgs& e,
                                        const IntVarArgs& u, const IntVarArgs& m, const IntArgs& q, bool atMost,
                                        IntPropLevel ipl = IPL_DEF);

}  // namespace Tarvane
