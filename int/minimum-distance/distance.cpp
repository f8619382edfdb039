// IntDistance: argument checks, sharing and evaluation.
#include <new>

#include "int/minimum-distance.h"

namespace Tarvane {

namespace {
constexpr int maxEntry = 2147483646;

bool in_range(long long v) { return v >= 0 && v <= maxEntry; }
}  // namespace

IntDistance::Data::Data(int n0, const IntArgs& m) : n(n0), matrix(m) {}

IntDistance::Data::Data(int n0, std::function<int(int, int)> f) : n(n0), function(std::move(f)) {}

IntDistance::IntDistance(int n, const IntArgs& m) {
  if (n <= 0 || n > maxEntry) throw Int::OutOfLimits("IntDistance");
  if (static_cast<long long>(m.size()) != static_cast<long long>(n) * n) throw Int::ArgumentSizeMismatch("IntDistance");
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const int v = m[i * n + j];
      if (!in_range(v)) throw Int::OutOfLimits("IntDistance");
      if ((i == j && v != 0) || v != m[j * n + i]) throw Int::IllegalOperation("IntDistance");
    }
  data_ = new (std::nothrow) Data(n, m);
  if (data_ == nullptr) throw MemoryExhausted();
}

IntDistance::IntDistance(int n, std::function<int(int, int)> f) {
  if (n <= 0 || n > maxEntry) throw Int::OutOfLimits("IntDistance");
  if (!f) throw InvalidFunction("IntDistance");
  data_ = new (std::nothrow) Data(n, std::move(f));
  if (data_ == nullptr) throw MemoryExhausted();
}

IntDistance::IntDistance(const IntDistance& d) noexcept : data_(d.data_) {
  data_->use.fetch_add(1, std::memory_order_relaxed);
}

IntDistance& IntDistance::operator=(const IntDistance& d) noexcept {
  if (data_ != d.data_) {
    d.data_->use.fetch_add(1, std::memory_order_relaxed);
    release();
    data_ = d.data_;
  }
  return *this;
}

IntDistance::~IntDistance() { release(); }

void IntDistance::release() noexcept {
  if (data_->use.fetch_sub(1, std::memory_order_acq_rel) == 1) delete data_;
}

int IntDistance::operator()(int i, int j) const {
  if (!data_->function) return data_->matrix[static_cast<int>(static_cast<long long>(i) * data_->n + j)];
  const int r = data_->function(i, j);
  if (!in_range(r)) throw Int::OutOfLimits("IntDistance::operator()");
  if (i == j && r != 0) throw Int::IllegalOperation("IntDistance::operator()");
  return r;
}

}  // namespace Tarvane
