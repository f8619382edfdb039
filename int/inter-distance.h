// The inter-distance constraint: integer variables pairwise at least d apart
// (|x_i - x_j| >= d for all i != j), with d a constant or a variable. Read as
// scheduling, every x_i starts a task of length d on one machine.
#pragma once

#include "kernel/int.h"

namespace Tarvane {

/// x pairwise at least d apart; d in 0 .. 2147483646. d = 1 posts
/// bounds-consistent distinct. Throws Int::OutOfLimits for d outside its
/// range and Int::ArgumentSame when d > 0 and a variable occurs twice in x.
/// Unless ipl asks for basic propagation alone, bounding runs ask for the
/// quadratic bound filter.
void inter_distance(Home home, const IntVarArgs& x, int d, IntPropLevel ipl = IPL_DEF);

/// x pairwise at least d apart, d >= 0 a variable; d's upper bound is cut to
/// the largest distance the bounds of x allow. Throws Int::ArgumentSame when
/// an unassigned d occurs in x, or when d can be positive and a variable
/// occurs twice in x.
void inter_distance(Home home, const IntVarArgs& x, IntVar d, IntPropLevel ipl = IPL_DEF);

}  // namespace Tarvane
