// Resource-scheduling constraints: unary (disjunctive) resources, cumulative
// resources with a variable capacity and multi-machine cumulatives with
// at-most or at-least capacities. A task with start s and duration p runs at
// the times s .. s + p - 1; a task of duration 0 runs at no time.
//
// Meanings (n tasks, all arrays of equal length):
// - unary: no two tasks of positive duration run at the same time.
// - cumulative: at every time at which a task runs, the heights of the
//   tasks running then add up to at most B.
// - cumulatives: task i uses machine M_i (0 .. |Q|-1); on every machine m,
//   at every time at which a task on m runs, the usages of the tasks on m
//   running then add up to at most Q_m (atMost) or to at least Q_m.
// With end variables E, E_i = S_i + P_i is part of the constraint and the
// durations are at least 0.
//
// Propagation levels: see kernel/int/scheduling/README.md.
#pragma once

#include "kernel/int/post.h"

namespace Tarvane {

void unary(Home home, const IntVarArgs& s, const IntArgs& p, IntPropLevel ipl = IPL_DEF);
void unary(Home home, const IntVarArgs& s, const IntVarArgs& p, const IntVarArgs& e, IntPropLevel ipl = IPL_DEF);

void cumulative(Home home, IntVar b, const IntVarArgs& s, const IntArgs& p, const IntArgs& h,
                IntPropLevel ipl = IPL_DEF);
void cumulative(Home home, IntVar b, const IntVarArgs& s, const IntVarArgs& p, const IntVarArgs& e, const IntArgs& h,
                IntPropLevel ipl = IPL_DEF);
void cumulative(Home home, int c, const IntVarArgs& s, const IntArgs& p, const IntArgs& h, IntPropLevel ipl = IPL_DEF);
void cumulative(Home home, int c, const IntVarArgs& s, const IntVarArgs& p, const IntVarArgs& e, const IntArgs& h,
                IntPropLevel ipl = IPL_DEF);

void cumulatives(Home home, const IntArgs& m, const IntVarArgs& s, const IntArgs& p, const IntVarArgs& e,
                 const IntArgs& u, const IntArgs& q, bool atMost, IntPropLevel ipl = IPL_DEF);
void cumulatives(Home home, const IntArgs& m, const IntVarArgs& s, const IntArgs& p, const IntVarArgs& e,
                 const IntVarArgs& u, const IntArgs& q, bool atMost, IntPropLevel ipl = IPL_DEF);
void cumulatives(Home home, const IntArgs& m, const IntVarArgs& s, const IntVarArgs& p, const IntVarArgs& e,
                 const IntArgs& u, const IntArgs& q, bool atMost, IntPropLevel ipl = IPL_DEF);
void cumulatives(Home home, const IntArgs& m, const IntVarArgs& s, const IntVarArgs& p, const IntVarArgs& e,
                 const IntVarArgs& u, const IntArgs& q, bool atMost, IntPropLevel ipl = IPL_DEF);
void cumulatives(Home home, const IntVarArgs& m, const IntVarArgs& s, const IntArgs& p, const IntVarArgs& e,
                 const IntArgs& u, const IntArgs& q, bool atMost, IntPropLevel ipl = IPL_DEF);
void cumulatives(Home home, const IntVarArgs& m, const IntVarArgs& s, const IntArgs& p, const IntVarArgs& e,
                 const IntVarArgs& u, const IntArgs& q, bool atMost, IntPropLevel ipl = IPL_DEF);
void cumulatives(Home home, const IntVarArgs& m, const IntVarArgs& s, const IntVarArgs& p, const IntVarArgs& e,
                 const IntArgs& u, const IntArgs& q, bool atMost, IntPropLevel ipl = IPL_DEF);
void cumulatives(Home home, const IntVarArgs& m, const IntVarArgs& s, const IntVarArgs& p, const IntVarArgs& e,
                 const IntVarArgs& u, const IntArgs& q, bool atMost, IntPropLevel ipl = IPL_DEF);

}  // namespace Tarvane
