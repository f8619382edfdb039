// IntDistance: argument checks, sharing and evaluation.
#include <new>
#include <utility>

#include "int/minimum-distance.h"

namespace Tarvane {

namespace {
constexpr int maxEntry = 2147483646;

// The range test takes long long, so callers can pass wide values without truncation.
bool in_range(long long v) { return v >= 0 && v <= maxEntry; }
}  // namespace

IntDistance::Data::Data(int n0, const IntArgs& m) : n(n0), matrix(m) {}

IntDistance::Data::Data(int n0, std::function<int(int, int)> f) : n(n0), function(std::move(f)) {}

namespace {
/// Allocates a shared object, reporting failure as MemoryExhausted.
template <class... A>
IntDistance::Data* make_data(A&&... a) {
  // Allocation uses nothrow new, so that a failure can be reported as MemoryExhausted.
  auto* d = new (std::nothrow) IntDistance::Data(std::forward<A>(a)...);
  if (d == nullptr) throw MemoryExhausted();
  return d;
}

int checked_points(int n) {
  if (n <= 0 || n > maxEntry) throw Int::OutOfLimits("IntDistance");
  return n;
}

const IntArgs& checked_matrix(int n, const IntArgs& m) {
  // The size test multiplies in long long. For example, n = 50000 gives 2.5e9 entries, which does
  // not fit in int.
  if (static_cast<long long>(m.size()) != static_cast<long long>(n) * n) throw Int::ArgumentSizeMismatch("IntDistance");
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const int v = m[i * n + j];
      if (!in_range(v)) throw Int::OutOfLimits("IntDistance");
      // Symmetry is tested from both (i, j) and (j, i), which rejects a non-zero diagonal too.
      if ((i == j && v != 0) || v != m[j * n + i]) throw Int::IllegalOperation("IntDistance");
    }
  return m;
}

std::function<int(int, int)>&& checked_function(std::function<int(int, int)>& f) {
  if (!f) throw InvalidFunction("IntDistance");
  // Only an rvalue reference is returned; the move into Data happens at its by-value parameter.
  return std::move(f);
}
}  // namespace

IntDistance::IntDistance(int n, const IntArgs& m)
    : SharedHandle(make_data(checked_points(n), checked_matrix(checked_points(n), m))) {}

IntDistance::IntDistance(int n, std::function<int(int, int)> f)
    : SharedHandle(make_data(checked_points(n), checked_function(f))) {}

int IntDistance::operator()(int i, int j) const {
  const Data* d = data();
  // The matrix index is computed in long long before narrowing.
  if (!d->function) return d->matrix[static_cast<int>(static_cast<long long>(i) * d->n + j)];
  const int r = d->function(i, j);
  // Function results are checked on every call, not at construction.
  if (!in_range(r)) throw Int::OutOfLimits("IntDistance::operator()");
  if (i == j && r != 0) throw Int::IllegalOperation("IntDistance::operator()");
  return r;
}

}  // namespace Tarvane
