// The two-task order constraint: task 0 starts at s0 and lasts p0, task 1
// starts at s1 and lasts p1, and b tells which comes first:
// (b = 0 and s0 + p0 <= s1) or (b = 1 and s1 + p1 <= s0).
#pragma once

#include "kernel/int.h"

namespace Tarvane {

/// Decides at posting whatever the bounds already decide (b, or one
/// precedence) and otherwise creates the kernel's order propagator. Throws
/// Int::OutOfLimits ("Int::order") for a duration outside 0 .. 2147483646 or
/// when s0.max + p0 or s1.max + p1 leaves -2147483646 .. 2147483646. ipl is
/// not used.
void order(Home home, IntVar s0, int p0, IntVar s1, int p1, BoolVar b, IntPropLevel ipl = IPL_DEF);

}  // namespace Tarvane
