// Brute-force oracle for the inter-distance internals: enumerates every
// placement of values inside small windows with pairwise distance at least d.
#pragma once

#include <cstdlib>
#include <functional>
#include <vector>

namespace IntConstraintsTest {

/// A window of start times with the view-like interface the internals read.
struct Window {
  int lo, hi;
  int min() const { return lo; }
  int max() const { return hi; }
};

/// Calls visit for every placement with pairwise distance >= d.
inline void enumerate_placements(const std::vector<Window>& w, long long d,
                                 const std::function<void(const std::vector<int>&)>& visit) {
  std::vector<int> v(w.size());
  std::function<void(std::size_t)> rec = [&](std::size_t i) {
    if (i == w.size()) {
      visit(v);
      return;
    }
    for (int a = w[i].lo; a <= w[i].hi; ++a) {
      bool ok = true;
      for (std::size_t j = 0; j < i && ok; ++j) ok = std::llabs(static_cast<long long>(a) - v[j]) >= d;
      if (!ok) continue;
      v[i] = a;
      rec(i + 1);
    }
  };
  rec(0);
}

inline bool brute_feasible(const std::vector<Window>& w, long long d) {
  bool found = false;
  // Stop early through an exception-free flag: the trees are tiny.
  enumerate_placements(w, d, [&](const std::vector<int>&) { found = true; });
  return found;
}

/// Smallest and largest value of each variable over all placements; empty
/// when there is none.
inline std::vector<Window> brute_bounds(const std::vector<Window>& w, long long d) {
  std::vector<Window> b;
  enumerate_placements(w, d, [&](const std::vector<int>& v) {
    if (b.empty()) {
      for (int a : v) b.push_back({a, a});
      return;
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
      b[i].lo = std::min(b[i].lo, v[i]);
      b[i].hi = std::max(b[i].hi, v[i]);
    }
  });
  return b;
}

}  // namespace IntConstraintsTest
