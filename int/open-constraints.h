// Constraints over open variable lists: a linear sum, an all-different and a
// count of one value. Each holds for all items the list ends up with, also
// those appended or materialized after posting.
//
// The propagators learn about new items from the list's `appended` variable
// (its lower bound rises on every append), so they work on any list, with or
// without a callback; they read the bounds of `length` to reason about the
// items still to come and, where the constraint says something about the
// number of items, tighten `length`.
#pragma once

#include "int/open-list.h"

namespace Tarvane {

/// Every item of x lies in lo .. hi and the items sum to s. The items still
/// to come count with lo .. hi each, between length.min and length.max of
/// them, so s is bounded before the list is complete and the length is
/// bounded by s.
void open_linear(Home home, const OpenIntVarList& x, int lo, int hi, IntVar s);

/// The items of x take pairwise different values. While items may still
/// come, value propagation (an assigned item removes its value from every
/// other item, also from items appended later); once the list is complete,
/// the kernel's distinct over the items at level ipl (bounds consistency by
/// default, domain consistency with IPL_DOM), except with IPL_VAL.
void open_distinct(Home home, const OpenIntVarList& x, IntPropLevel ipl = IPL_DEF);

/// Exactly c items of x equal v. Items still to come may or may not equal v,
/// so c bounds the length from below and, once c is decided, the items that
/// arrive are fixed as the count requires.
void open_count(Home home, const OpenIntVarList& x, int v, IntVar c);
void open_count(Home home, const OpenBoolVarList& x, int v, IntVar c);

}  // namespace Tarvane
