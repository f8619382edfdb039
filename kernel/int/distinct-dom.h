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
// number of edges. Wide domains (more values than views) enter the graph
// only with the values that can matter (see value_graph), so e stays below
// n times the narrow domains' total plus n squared even on domains of
// billions of values.
#pragma once

#include <algorithm>
#include <vector>

#include "kernel/int/distinct.h"
#include "kernel/int/value-list.h"
#include "kernel/propagators.h"

namespace Tarvane::Int::Distinct {

/// The value graph of n views given as their (ascending) domains. On return
/// drop[i] holds the values to remove from view i. False when no matching
/// covers every view.
bool dom_filter(const std::vector<std::vector<int>>& dom, std::vector<std::vector<int>>& drop);

/// The domains the matching works on, in time bounded by n times the size of
/// the narrow domains plus n squared, however wide the domains are.
///
/// A view of more than n values is wide. U is the union of the narrow
/// domains; a wide view keeps its values in U and its n smallest values
/// outside U. The filtering on this graph is the filtering on the whole one:
/// in any matching at most n - 1 other views hold values, so a wide view
/// matched outside U can always move to one of its kept values (when it has
/// fewer than n values outside U all of them are kept); hence an edge that
/// was kept lies in a maximum matching of the whole graph exactly when it
/// lies in one of the kept graph, and a value that was not kept (outside U,
/// in one wide view) is always supported and stays.
template <class View>
void value_graph(const ViewArray<View>& x, std::vector<std::vector<int>>& dom) {
  const int n = x.size();
  dom.assign(static_cast<std::size_t>(n), {});
  std::vector<int> narrow;
  for (int i = 0; i < n; ++i)
    if (x[i].size() <= static_cast<unsigned int>(n))
      for (ViewValues<View> v(x[i]); v(); ++v) {
        dom[static_cast<std::size_t>(i)].push_back(v.val());
        narrow.push_back(v.val());
      }
  std::sort(narrow.begin(), narrow.end());
  narrow.erase(std::unique(narrow.begin(), narrow.end()), narrow.end());
  for (int i = 0; i < n; ++i) {
    if (x[i].size() <= static_cast<unsigned int>(n)) continue;
    std::vector<int>& d = dom[static_cast<std::size_t>(i)];
    for (int u : narrow)
      if (x[i].in(u)) d.push_back(u);
    int outside = 0;
    for (ViewValues<View> v(x[i]); v() && outside < n; ++v)
      if (!std::binary_search(narrow.begin(), narrow.end(), v.val())) {
        d.push_back(v.val());
        ++outside;
      }
    std::sort(d.begin(), d.end());
  }
}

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
      std::vector<std::vector<int>> dom, drop;
      value_graph(x, dom);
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
