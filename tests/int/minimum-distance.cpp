// Harness tests of minimum_distance: x_0 .. x_{n-1} name points, the last
// variable is y. One family per decomposition, with and without the matching
// bound (basic level) and the lower-bound matrix, for a matrix and a function.
#include <string>

#include "harness/int.h"
#include "int/minimum-distance.h"

namespace {

using namespace Tarvane;
using Test::Int::Assignment;

// Five points on a line with unequal gaps, distances within 0 .. 4.
int line(int i, int j) {
  // Points 0 to 4 sit at these positions, and line returns the absolute difference of two
  // positions: line(0, 3) = 3, while line(1, 2) = 0 because points 1 and 2 share a position.
  const int at[5] = {0, 1, 1, 3, 4};
  return i < j ? at[j] - at[i] : at[i] - at[j];
}

// Uses four variables over -1 .. 4: x0, x1 and x2 are points and x3 is y. The value -1 lies in the
// domain but names no point, so is_solution rejects it.
class MinimumDistance : public Test::Int::Test {
  IntDistance dist;
  bool withLower;
  // Row-major 3 x 3 table read at i * 3 + j for pairs i < j, so only entries 1, 2 and 5 count:
  // pair (0, 1) needs at least 1, pair (0, 2) at least 0 and pair (1, 2) at least 2.
  static constexpr int lowerBounds[9] = {0, 1, 0, 1, 0, 2, 0, 2, 0};

public:
  MinimumDistance(const IntDistance& d, const char* form, bool lower, MinDistancePropKind kind, IntPropLevel ipl,
                  ::Test::TestTags tags)
      : Test(std::string("MinimumDistance::") + form + (lower ? "::Lower::" : "::") +
                 (kind == MIN_DISTANCE_PAIRS ? "Pairs" : "Advisors") + (ipl == IPL_BASIC ? "::Basic" : "::Matching"),
             4, IntSet(-1, 4), false, ipl, tags),
        dist(d),
        withLower(lower),
        kind(kind) {}
  MinDistancePropKind kind;

  bool is_solution(const Assignment& x) const override {
    for (int i = 0; i < 3; i++)
      if (x[i] < 0 || x[i] > 4) return false;
    // Starts above any distance, so the first pair's distance replaces it; three points always
    // give three pairs, so least ends as a real distance.
    int least = 2147483646;
    for (int i = 0; i < 3; i++)
      for (int j = i + 1; j < 3; j++) {
        const int v = line(x[i], x[j]);
        // A pair closer than its lower bound rejects the assignment whatever y is. For example, x1
        // = 1 and x2 = 2 give distance 0 against the bound 2.
        if (withLower && v < lowerBounds[i * 3 + j]) return false;
        least = v < least ? v : least;
      }
    return x[3] == least;
  }
  void post(Space& home, IntVarArray& x) override {
    IntVarArgs xs({x[0], x[1], x[2]});
    if (withLower)
      minimum_distance(home, xs, x[3], dist, IntArgs(9, lowerBounds), prop_level, kind);
    else
      minimum_distance(home, xs, x[3], dist, prop_level, kind);
  }
};

// Builds the 5 x 5 row-major table with entry i * 5 + j = line(i, j), so the matrix and function
// forms describe the same distances.
IntDistance matrix() {
  IntArgs m(25);
  for (int i = 0; i < 5; i++)
    for (int j = 0; j < 5; j++) m[i * 5 + j] = line(i, j);
  return IntDistance(5, m);
}

struct Create {
  Create() {
    const IntDistance byMatrix = matrix();
    const IntDistance byFunction(5, line);
    // For each kind and level, the matrix form runs with and without the lower bounds, and the
    // function form runs only in sweeps.
    for (MinDistancePropKind kind : {MIN_DISTANCE_PAIRS, MIN_DISTANCE_ADVISORS})
      for (IntPropLevel ipl : {IPL_DEF, IPL_BASIC}) {
        new MinimumDistance(byMatrix, "Matrix", false, kind, ipl, ::Test::TestTags::STANDARD);
        new MinimumDistance(byMatrix, "Matrix", true, kind, ipl, ::Test::TestTags::STANDARD);
        new MinimumDistance(byFunction, "Function", false, kind, ipl, ::Test::TestTags::SWEEP);
      }
  }
} create;

}  // namespace
