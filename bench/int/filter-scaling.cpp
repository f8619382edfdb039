// One filtering run of inter_distance (both passes of the bound filter) on
// n random windows, n = 100, 200, 400, 800: time per run and the growth
// exponent between successive sizes and over the whole range (target: at
// most 2.2, the filter being quadratic).
//
// Windows: a random feasible placement of n starts of length d (gaps of d to
// d + 3, shuffled), each widened by up to 3d on either side, so that the
// instance is feasible and many bounds move.
//
//   bench-int-filter [repetition-milliseconds]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "int/inter-distance/filter.h"

using namespace Tarvane;
using namespace Tarvane::Int::InterDistance;

namespace {

struct Instance {
  std::vector<long long> lo, hi;
};

Instance make(int n, int d, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<long long> start(n);
  long long t = 0;
  for (int i = 0; i < n; ++i) {
    t += d + static_cast<long long>(rng() % 4);
    start[i] = t;
  }
  std::shuffle(start.begin(), start.end(), rng);
  Instance in{std::vector<long long>(n), std::vector<long long>(n)};
  for (int i = 0; i < n; ++i) {
    in.lo[i] = start[i] - static_cast<long long>(rng() % (3 * d));
    in.hi[i] = start[i] + static_cast<long long>(rng() % (3 * d));
  }
  return in;
}

/// Both passes over the windows, as the propagator runs them; returns the
/// number of bounds that moved.
int filtering_run(const Instance& in, int d) {
  const int n = static_cast<int>(in.lo.size());
  Region r;
  Filter f(r, n, d);
  Task* t = f.tasks();
  std::vector<long long> lo = in.lo, hi = in.hi;
  for (int i = 0; i < n; ++i) t[i] = Task{lo[i], hi[i] + d, 0, 0};
  if (!f.pass()) std::abort();
  int moved = 0;
  for (int i = 0; i < n; ++i)
    if (t[i].release > lo[i]) lo[i] = t[i].release, ++moved;
  for (int i = 0; i < n; ++i) t[i] = Task{-(hi[i] + d), -lo[i], 0, 0};
  if (!f.pass()) std::abort();
  for (int i = 0; i < n; ++i)
    if (-(t[i].release + d) < hi[i]) ++moved;
  return moved;
}

}  // namespace

int main(int argc, char** argv) {
  const double budget = argc > 1 ? std::atof(argv[1]) : 1000.0;
  const int d = 10;
  const int sizes[] = {100, 200, 400, 800};
  double ms[4];
  std::printf("%6s %12s %8s %10s\n", "n", "ms/run", "moved", "exponent");
  for (int k = 0; k < 4; ++k) {
    const int n = sizes[k];
    const Instance in = make(n, d, 17u + static_cast<unsigned>(n));
    // One untimed run first: the steady state of a propagator that filters
    // again and again, with its scratch memory already mapped.
    int reps = 0, moved = filtering_run(in, d);
    const auto start = std::chrono::steady_clock::now();
    std::chrono::duration<double, std::milli> spent{0};
    do {
      moved = filtering_run(in, d);
      ++reps;
      spent = std::chrono::steady_clock::now() - start;
    } while (spent.count() < budget || reps < 3);
    ms[k] = spent.count() / reps;
    if (k == 0)
      std::printf("%6d %12.3f %8d %10s\n", n, ms[k], moved, "-");
    else
      std::printf("%6d %12.3f %8d %10.2f\n", n, ms[k], moved, std::log(ms[k] / ms[k - 1]) / std::log(2.0));
  }
  const double overall = std::log(ms[3] / ms[0]) / std::log(8.0);
  std::printf("growth exponent 100 -> 800: %.2f (target <= 2.2)\n", overall);
  return 0;
}
