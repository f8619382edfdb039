// Facility dispersion with minimum_distance: choose k of N points so that the
// least distance between two chosen points is as large as possible. The
// distances form a symmetric TSP-style matrix (rounded Euclidean distances
// of random points in a 1000 x 1000 square). Solved by branch and bound for
// every propagator kind, with and without the matching bound: nodes,
// failures, time and the optimum (which all variants must agree on).
//
//   bench-int-dispersion
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

#include "int/minimum-distance.h"
#include "kernel/kernel.h"

using namespace Tarvane;

namespace {

IntArgs tsp_matrix(int N, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<double> px(N), py(N);
  for (int i = 0; i < N; ++i) {
    px[i] = rng() % 1000;
    py[i] = rng() % 1000;
  }
  IntArgs m(N * N);
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) m[i * N + j] = static_cast<int>(std::lround(std::hypot(px[i] - px[j], py[i] - py[j])));
  return m;
}

class Dispersion : public Space {
public:
  IntVarArray x;
  IntVar y;
  Dispersion(int N, int k, const IntDistance& d, MinDistancePropKind kind, IntPropLevel ipl)
      : x(*this, k, 0, N - 1), y(*this, 0, 2000) {
    rel(*this, IntVarArgs(x), IRT_LE);  // chosen points in increasing order
    minimum_distance(*this, IntVarArgs(x), y, d, ipl, kind);
    branch(*this, IntVarArgs(x), INT_VAR_NONE(), INT_VAL_MIN());
  }
  Dispersion(Dispersion& s) : Space(s) {
    x.update(*this, s.x);
    y.update(*this, s.y);
  }
  Space* copy() override { return new Dispersion(*this); }
  void constrain(const Space& best) override {
    rel(*this, y, IRT_GR, static_cast<const Dispersion&>(best).y.val());
  }
};

}  // namespace

int main() {
  std::printf("%4s %3s  %-10s %-9s %10s %10s %10s %6s\n", "N", "k", "kind", "matching", "nodes", "fails", "ms", "best");
  for (auto [N, k] : {std::pair{20, 4}, {30, 5}, {40, 6}, {60, 7}}) {
    const IntDistance d(N, tsp_matrix(N, 7u + static_cast<unsigned>(N)));
    for (MinDistancePropKind kind : {MIN_DISTANCE_PAIRS, MIN_DISTANCE_ADVISORS})
      for (IntPropLevel ipl : {IPL_DEF, IPL_BASIC}) {
        const auto start = std::chrono::steady_clock::now();
        Dispersion* root = new Dispersion(N, k, d, kind, ipl);
        BAB<Dispersion> e(root);
        delete root;
        int best = -1;
        while (Dispersion* s = e.next()) {
          best = s->y.val();
          delete s;
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("%4d %3d  %-10s %-9s %10lu %10lu %10.1f %6d\n", N, k,
                    kind == MIN_DISTANCE_PAIRS ? "pairs" : "advisors", ipl == IPL_BASIC ? "off" : "on",
                    e.statistics().node, e.statistics().fail, ms, best);
      }
  }
  return 0;
}
