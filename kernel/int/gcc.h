// Global cardinality: how often each value of a list is taken by the
// variables x, bounded by cardinality variables or sets.
#pragma once

#include <vector>

#include "kernel/int/intset.h"
#include "kernel/int/post.h"
#include "kernel/propagators.h"

namespace Tarvane {

/// #{i | x_i = v_j} = c_j for every j, and every x_i takes one of the
/// values v (which must be pairwise different). At IPL_DOM the variables x
/// are domain consistent with respect to the bounds of c (by flows); at
/// IPL_DEF the same when the value graph is small, otherwise (and at IPL_VAL
/// and IPL_BND) the counts are reasoned on value by value.
void count(Home home, const IntVarArgs& x, const IntVarArgs& c, const IntArgs& v, IntPropLevel ipl = IPL_DEF);
/// #{i | x_i = v_j} in c_j for every j, and every x_i takes one of v.
void count(Home home, const IntVarArgs& x, const IntSetArgs& c, const IntArgs& v, IntPropLevel ipl = IPL_DEF);

namespace Int::GCC {

/// The same constraints, where x may also take values outside v unless
/// closed is set.
void post(Home home, const IntVarArgs& x, const IntVarArgs& c, const IntArgs& v, bool closed, IntPropLevel ipl);
void post(Home home, const IntVarArgs& x, const IntSetArgs& c, const IntArgs& v, bool closed, IntPropLevel ipl);

/// Matching of the variables to the values under lower and upper bounds on
/// each value's load. adj[i] lists the value indices (ascending, below m)
/// in x_i's domain; other[i] says x_i may also take a value outside the m
/// values (an extra value m without bounds). Returns false when no
/// assignment meets the bounds; otherwise drop[i] lists the value indices
/// no such assignment gives x_i, and cover[i] says x_i must take one of the
/// m values.
bool flow_filter(const std::vector<std::vector<int>>& adj, const std::vector<char>& other, const std::vector<int>& lower,
                 const std::vector<int>& upper, std::vector<std::vector<int>>& drop, std::vector<char>& cover);

/// Counts for every value v_j of the sorted values, from the domains of x:
/// c_j is narrowed to lo_j .. hi_j (x_i certainly / possibly v_j) and the
/// sum of the c_j to the variables that must / may take one of the values;
/// a value whose count is at its lowest possible leaves the open variables,
/// one at its highest possible is taken by every variable that may. With
/// flow set, flow_filter then removes every value no assignment within the
/// bounds of c gives.
class Cardinality : public Propagator {
public:
  Cardinality(Home home, ViewArray<IntView>& x, ViewArray<IntView>& c, const int* v, bool flow);
  Cardinality(Space& home, Cardinality& p);
  Actor* copy(Space& home) override { return new (home) Cardinality(home, *this); }
  PropCost cost(const Space&, const ModEventDelta&) const override {
    return PropCost::quadratic(flow_ ? PropCost::HI : PropCost::LO, static_cast<unsigned int>(x_.size()));
  }
  void reschedule(Space& home) override;
  std::size_t dispose(Space& home) override;
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;

private:
  ViewArray<IntView> x_;
  ViewArray<IntView> c_;  ///< c_[j] counts v_[j]
  int* v_;                ///< ascending values, c_.size() of them
  bool flow_;
};

}  // namespace Int::GCC
}  // namespace Tarvane
