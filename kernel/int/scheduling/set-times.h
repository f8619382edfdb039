// Schedule-or-postpone branching on start times ("set times"): the open task
// with the smallest earliest start (ties: smallest latest start) either
// starts there, or is postponed: it is not chosen again until propagation
// raises its earliest start. When every open task is postponed, the node is
// dominated and fails: a schedule below it could shift a task left without
// delaying any other, so it never improves a makespan or any other objective
// that does not grow when tasks start earlier. The branching is therefore
// complete for minimising such objectives, but not for enumerating all
// schedules.
#pragma once

#include "kernel/int/post.h"

namespace Tarvane {

void branch_set_times(Home home, const IntVarArgs& s);

}  // namespace Tarvane
