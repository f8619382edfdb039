// Domain-consistent all-different: a maximum matching between views and
// values proves feasibility, and an edge x = v survives only when it lies in
// some maximum matching (it is matched, lies on an alternating cycle -- both
// ends in one strongly connected component of the oriented value graph -- or
// is reachable on an alternating path from a free value).
//
// The propagator first removes the values of assigned views (cheap value
// propagation); the matching and the components are recomputed from scratch
// on each run over the values still present, so a run costs
// O(n * e) for the matching plus O(n + e) for the components, where e is the
// sum of the domain sizes.
#pragma once

#include <vector>

#include "kernel/int/distinct.h"
#include "kernel/int/value-list.h"
#include "kernel/propagators.h"

namespace Tarvane::Int::Distinct {

/// The value graph of n views given as their (ascending) domains. On return
/// drop[i] holds the values to remove from view i. False when no matching
/// covers every view.
bool dom_filter(const std::vector<std::vector<int>>& dom, std::vector<std::vector<int>>& drop);

template <class View>
class Dom : public NaryPropagator<View, PC_INT_DOM> {
  using Base = NaryPropagator<View, PC_INT_DOM>;
  using Base::x;

public:
  Dom(Home home, ViewArray<View>& y) : Base(home, y), shared_(shares_variables(y)) {}
  Dom(Space& home, Dom& p) : Base(home, p), shared_(p.shared_) {}
  Actor* copy(Space& home) override { return new (home) Dom(home, *this); }
  PropCost cost(const Space&, const ModEventDelta&) const override {
    return PropCost::quadratic(PropCost::HI, static_cast<unsigned int>(x.size()));
  }
  static ExecStatus post(Home home, ViewArray<View>& x) {
    if (x.size() < 2) return ES_OK;
    Dom* p = new (home) Dom(home, x);
    home.space().schedule(*p, MedShift::Int, ME_INT_DOM);
    return ES_OK;
  }
  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    for (;;) {
      if (!prop_val(home, x, shared_)) return ES_FAILED;
      if (x.size() < 2) return home.ES_SUBSUMED(*this);
      const int n = x.size();
      std::vector<std::vector<int>> dom(static_cast<std::size_t>(n)), drop;
      for (int i = 0; i < n; ++i)
        for (ViewValues<View> v(x[i]); v(); ++v) dom[static_cast<std::size_t>(i)].push_back(v.val());
      if (!dom_filter(dom, drop)) return ES_FAILED;
      bool assigned = false, pruned = false;
      for (int i = 0; i < n; ++i) {
        const std::vector<int>& d = drop[static_cast<std::size_t>(i)];
        if (d.empty()) continue;
        ValueIter it{d.data(), static_cast<int>(d.size())};
        ModEvent me = x[i].minus_v(home, it);
        if (me_failed(me)) return ES_FAILED;
        assigned |= me == ME_INT_VAL;
        pruned |= me_modified(me);
      }
      // The graph treats views as independent. Views of one variable change
      // together, so pruning one changes the graph of another: build it again
      // until nothing moves.
      if (shared_ && pruned) continue;
      // Pruning by the components leaves every remaining value supported; only
      // newly assigned views may be dropped on the next run.
      if (assigned) {
        if (!prop_val(home, x, shared_)) return ES_FAILED;
        if (x.size() < 2) return home.ES_SUBSUMED(*this);
      }
      return ES_FIX;
    }
  }

private:
  struct ValueIter {
    const int* v;
    int n;
    int i = 0;
    bool operator()() const { return i < n; }
    void operator++() { ++i; }
    int val() const { return v[i]; }
  };

  bool shared_;  // views of x may see one variable
};

}  // namespace Tarvane::Int::Distinct
