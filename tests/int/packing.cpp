// Harness tests of knapsack and nooverlap on a few items or rectangles over
// small domains (negative values included, where the constraints must
// reject them or treat them by the plain separations).
#include <string>

#include "harness/int.h"
#include "kernel/int/knapsack.h"
#include "kernel/int/nooverlap.h"

namespace {

using namespace Tarvane;
using Test::Int::Assignment;

IntVarArgs slice(IntVarArray& x, int from, int n) {
  IntVarArgs a(n);
  for (int i = 0; i < n; ++i) a[i] = x[from + i];
  return a;
}

/// x = counts[n], W, P.
class Knapsack : public Test::Int::Test {
  IntArgs w, p;

public:
  Knapsack(const std::string& name, const IntArgs& w0, const IntArgs& p0, int lo, int hi)
      : Test("Knapsack::" + name, w0.size() + 2, lo, hi), w(w0), p(p0) {}
  bool is_solution(const Assignment& x) const override {
    const int n = w.size();
    long long sw = 0, sp = 0;
    for (int i = 0; i < n; ++i) {
      if (x[i] < 0) return false;
      sw += static_cast<long long>(w[i]) * x[i];
      sp += static_cast<long long>(p[i]) * x[i];
    }
    return sw == x[n] && sp == x[n + 1];
  }
  void post(Space& home, IntVarArray& x) override {
    const int n = w.size();
    knapsack(home, w, p, slice(x, 0, n), x[n], x[n + 1]);
  }
};

/// x = x[n], w[n], y[n], h[n]: n rectangles with variable sizes.
class NoOverlap : public Test::Int::Test {
  int n;
  bool strict;

public:
  NoOverlap(int n0, bool s, int lo, int hi, ::Test::TestTags tags = ::Test::TestTags(::Test::TestTags::STANDARD))
      : Test(std::string("NoOverlap::") + (s ? "Strict::" : "NonStrict::") + std::to_string(n0), 4 * n0, lo, hi,
             false, IPL_DEF, tags),
        n(n0),
        strict(s) {}
  bool is_solution(const Assignment& a) const override {
    auto x = [&](int i) { return static_cast<long long>(a[i]); };
    auto w = [&](int i) { return static_cast<long long>(a[n + i]); };
    auto y = [&](int i) { return static_cast<long long>(a[2 * n + i]); };
    auto h = [&](int i) { return static_cast<long long>(a[3 * n + i]); };
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) {
        if (!strict && (w(i) == 0 || w(j) == 0 || h(i) == 0 || h(j) == 0)) continue;
        if (x(i) + w(i) <= x(j) || x(j) + w(j) <= x(i) || y(i) + h(i) <= y(j) || y(j) + h(j) <= y(i)) continue;
        return false;
      }
    return true;
  }
  void post(Space& home, IntVarArray& x) override {
    nooverlap(home, slice(x, 0, n), slice(x, n, n), slice(x, 2 * n, n), slice(x, 3 * n, n), strict);
  }
};

/// Rectangles of fixed sizes: x = x[n], y[n].
class NoOverlapFixed : public Test::Int::Test {
  IntArgs w, h;

public:
  NoOverlapFixed(const std::string& name, const IntArgs& w0, const IntArgs& h0, int lo, int hi)
      : Test("NoOverlap::Fixed::" + name, 2 * w0.size(), lo, hi), w(w0), h(h0) {}
  bool is_solution(const Assignment& a) const override {
    const int n = w.size();
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j)
        if (!(a[i] + w[i] <= a[j] || a[j] + w[j] <= a[i] || a[n + i] + h[i] <= a[n + j] ||
              a[n + j] + h[j] <= a[n + i]))
          return false;
    return true;
  }
  void post(Space& home, IntVarArray& x) override {
    const int n = w.size();
    IntVarArgs wv(n), hv(n);
    for (int i = 0; i < n; ++i) {
      wv[i] = IntVar(home, w[i], w[i]);
      hv[i] = IntVar(home, h[i], h[i]);
    }
    nooverlap(home, slice(x, 0, n), wv, slice(x, n, n), hv);
  }
};

struct Create {
  Create() {
    new Knapsack("2", IntArgs({2, 3}), IntArgs({3, 1}), -1, 4);
    new Knapsack("3", IntArgs({1, 2, 3}), IntArgs({2, 1, 2}), 0, 4);
    // Zero weights and profits: free items and worthless ones.
    new Knapsack("zero", IntArgs({0, 2, 1}), IntArgs({1, 0, 1}), 0, 3);
    new NoOverlap(2, true, -1, 1);
    new NoOverlap(2, false, -1, 1);
    new NoOverlap(3, true, 0, 1);
    new NoOverlap(3, false, 0, 1);
    // Three 2 x 2 squares in a 4 x 4 area and a 3 x 1 bar: the energy and
    // pairwise rules at work on real packings.
    new NoOverlapFixed("squares", IntArgs({2, 2, 2}), IntArgs({2, 2, 2}), 0, 2);
    new NoOverlapFixed("bar", IntArgs({3, 1, 1}), IntArgs({1, 2, 2}), 0, 2);
    new NoOverlap(2, true, -1, 2, ::Test::TestTags(::Test::TestTags::SWEEP));
    new NoOverlap(2, false, -1, 2, ::Test::TestTags(::Test::TestTags::SWEEP));
  }
} create;

}  // namespace
