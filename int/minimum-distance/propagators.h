// The propagators of minimum_distance and the helpers they share.
//
//  - Pair: one pair (x0, x1) with its lower bound; removes from one view the
//    values too close to the other's value, and cuts y to the largest
//    distance the pair can still take.
//  - Finalize: all views assigned (y becomes the least distance) or y = 0
//    (some pair must reach distance 0).
//  - AdvisorForward: all pairs in one propagator; advisors mark changed
//    views, so only pairs with a changed view (or a moved y.min) are
//    revisited, and each pair caches its best distance with the two values
//    that witness it.
//  - Matching: y's upper bound from a greedy conflict matching over the
//    points still in some domain.
#pragma once

#include <climits>

#include "int/minimum-distance.h"
#include "kernel/propagators.h"

namespace Tarvane::Int::MinDistance {

/// Largest distance found for a pair, with the values that witness it.
struct PairCache {
  int first = -1;
  int second = -1;
  int best = -1;
};

/// Argument checks shared by both post functions; returns n.
int check(const IntVarArgs& x, MinDistancePropKind kind);

/// Posts the decomposition chosen by kind (L may be empty).
ExecStatus post(Home home, const IntVarArgs& x, IntView y, const IntDistance& d, const SharedArray<int>& L,
                MinDistancePropKind kind, IntPropLevel ipl);

/// All views assigned: y becomes the least pairwise distance, if that lies
/// in y's domain and no pair is below its lower bound.
ExecStatus assigned(Space& home, const ViewArray<IntView>& x, IntView y, const IntDistance& d,
                    const SharedArray<int>& L);

/// a assigned: removes from b every value closer than req to a's value.
ExecStatus forward(Space& home, IntView a, IntView b, int req, const IntDistance& d, bool& changed);

/// The largest distance between a value of a and a value of b.
int pair_max(IntView a, IntView b, const IntDistance& d, PairCache& cache);

/// y = 0: some pair with lower bound 0 must reach distance 0.
ExecStatus zero(Space& home, ViewArray<IntView>& x, const IntDistance& d, const SharedArray<int>& L,
                bool& changed, bool& satisfied);

/// Whether n views cannot take pairwise distinct points of `points` (count
/// of them, ascending) at distance >= D, by a greedy conflict matching.
bool refuted(const int* points, int count, unsigned char* used, int D, int n, const IntDistance& d);

class Pair : public MixTernaryPropagator<IntView, PC_INT_DOM, IntView, PC_INT_DOM, IntView, PC_INT_BND> {
  using Base = MixTernaryPropagator<IntView, PC_INT_DOM, IntView, PC_INT_DOM, IntView, PC_INT_BND>;

protected:
  IntDistance dist;
  int lower;
  Pair(Home home, IntView x0, IntView x1, IntView y, const IntDistance& d, int lower);
  Pair(Space& home, Pair& p);

public:
  Actor* copy(Space& home) override;
  std::size_t dispose(Space& home) override;
  PropCost cost(const Space& home, const ModEventDelta& med) const override;
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
  static ExecStatus post(Home home, IntView x0, IntView x1, IntView y, const IntDistance& d, int lower);
};

class Finalize : public MixNaryOnePropagator<IntView, PC_INT_DOM, IntView, PC_INT_BND> {
  using Base = MixNaryOnePropagator<IntView, PC_INT_DOM, IntView, PC_INT_BND>;

protected:
  IntDistance dist;
  SharedArray<int> L;
  Finalize(Home home, ViewArray<IntView>& x, IntView y, const IntDistance& d, const SharedArray<int>& L);
  Finalize(Space& home, Finalize& p);

public:
  Actor* copy(Space& home) override;
  std::size_t dispose(Space& home) override;
  PropCost cost(const Space& home, const ModEventDelta& med) const override;
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
  static ExecStatus post(Home home, ViewArray<IntView>& x, IntView y, const IntDistance& d,
                         const SharedArray<int>& L);
};

class AdvisorForward : public Propagator {
protected:
  /// Reports a change of x_i.
  class Index : public Advisor {
  public:
    int i;
    Index(Space& home, Propagator& p, Council<Index>& c, int i) : Advisor(home, p, c), i(i) {}
    Index(Space& home, Index& a, Council<Index>& c) : Advisor(home, a, c), i(a.i) {}
    void dispose(Space& home, Council<Index>& c) noexcept { Advisor::dispose(home, c); }
  };

  ViewArray<IntView> x;
  IntView y;
  IntDistance dist;
  SharedArray<int> L;
  Council<Index> advisors;
  /// Best distance per pair i < j, upper triangle in row-major order.
  PairCache* caches;
  /// Bit i: x_i changed since the last fixpoint; bit n set at creation.
  unsigned long long* modified;
  int bits;
  /// y.min at the last fixpoint, -1 for none.
  int lastMin = -1;
  /// Whether y itself occurs among x.
  bool yInX;

  AdvisorForward(Home home, ViewArray<IntView>& x, IntView y, const IntDistance& d, const SharedArray<int>& L);
  AdvisorForward(Space& home, AdvisorForward& p);

  int words() const noexcept { return (bits + 64) / 64; }
  bool marked(int i) const noexcept { return (modified[i / 64] >> (i % 64)) & 1u; }
  void mark(int i) noexcept { modified[i / 64] |= 1ull << (i % 64); }
  void clearMarks() noexcept {
    for (int w = 0; w < words(); ++w) modified[w] = 0;
  }
  long long pairs() const noexcept { return static_cast<long long>(x.size()) * (x.size() - 1) / 2; }

public:
  Actor* copy(Space& home) override;
  std::size_t dispose(Space& home) override;
  void reschedule(Space& home) override;
  PropCost cost(const Space& home, const ModEventDelta& med) const override;
  ExecStatus advise(Space& home, Advisor& a, const Delta& d) override;
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
  static ExecStatus post(Home home, ViewArray<IntView>& x, IntView y, const IntDistance& d,
                         const SharedArray<int>& L);
};

class Matching : public MixNaryOnePropagator<IntView, PC_INT_DOM, IntView, PC_INT_BND> {
  using Base = MixNaryOnePropagator<IntView, PC_INT_DOM, IntView, PC_INT_BND>;

protected:
  IntDistance dist;
  Matching(Home home, ViewArray<IntView>& x, IntView y, const IntDistance& d);
  Matching(Space& home, Matching& p);

public:
  Actor* copy(Space& home) override;
  std::size_t dispose(Space& home) override;
  PropCost cost(const Space& home, const ModEventDelta& med) const override;
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
  static ExecStatus post(Home home, ViewArray<IntView>& x, IntView y, const IntDistance& d);
};

}  // namespace Tarvane::Int::MinDistance
