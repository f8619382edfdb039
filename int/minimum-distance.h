// The minimum-distance constraint: n variables each name one of N points,
// and y equals the least distance between any two of the chosen points under
// a distance matrix or function (IntDistance). An optional n x n matrix of
// per-pair lower bounds also requires dist(x_i, x_j) >= L[i][j].
#pragma once

#include <functional>

#include "kernel/int.h"
#include "kernel/support/shared-array.h"

namespace Tarvane {

/// A distance between the points 0 .. N-1, given as a symmetric matrix with
/// a zero diagonal or as a function. Copies share one reference-counted
/// object; propagators hold their own copy.
class IntDistance : public SharedHandle {
public:
  /// The shared object behind the handles.
  class Data : public SharedHandle::Object {
  public:
    Data(int n, const IntArgs& m);
    Data(int n, std::function<int(int, int)> f);
    /// Number of points.
    int n;
    /// Row-major N x N entries; empty in the function form.
    SharedArray<int> matrix;
    /// The function; empty in the matrix form.
    std::function<int(int, int)> function;
  };

  /// Matrix form. Throws Int::OutOfLimits ("IntDistance") for N outside
  /// 1 .. 2147483646 or an entry outside 0 .. 2147483646,
  /// Int::ArgumentSizeMismatch when m has not N*N entries, and
  /// Int::IllegalOperation for a non-zero diagonal or an asymmetric entry.
  IntDistance(int n, const IntArgs& m);
  /// Function form (symmetry not required). Throws Int::OutOfLimits for N
  /// outside 1 .. 2147483646 and InvalidFunction for an empty function.
  IntDistance(int n, std::function<int(int, int)> f);

  /// Number of points.
  int size() const noexcept { return data()->n; }
  /// dist(i, j). In the function form a result outside 0 .. 2147483646, or a
  /// non-zero result for i = j, throws ("IntDistance::operator()").
  int operator()(int i, int j) const;

private:
  Data* data() const noexcept { return static_cast<Data*>(object()); }
};

/// The two decompositions of minimum_distance.
enum MinDistancePropKind {
  MIN_DISTANCE_PAIRS = 0,     ///< one propagator per pair plus a finalizer
  MIN_DISTANCE_ADVISORS = 1,  ///< one advisor-based propagator over all pairs
};

/// y = least dist(x_i, x_j) over i < j. Unless ipl asks for basic propagation
/// alone (and unless y is assigned) a matching-based propagator also bounds y
/// from above. Throws Int::TooFewArguments for fewer than two variables and
/// Int::IllegalOperation for an unknown kind.
void minimum_distance(Home home, const IntVarArgs& x, IntVar y, const IntDistance& d, IntPropLevel ipl = IPL_DEF,
                      MinDistancePropKind kind = MIN_DISTANCE_ADVISORS);

/// The same with per-pair lower bounds: lower is n x n, row-major,
/// symmetric, zero on the diagonal, entries 0 .. 2147483646.
void minimum_distance(Home home, const IntVarArgs& x, IntVar y, const IntDistance& d, const IntArgs& lower,
                      IntPropLevel ipl = IPL_DEF, MinDistancePropKind kind = MIN_DISTANCE_ADVISORS);

}  // namespace Tarvane
