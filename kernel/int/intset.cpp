/*
 * Each constructor turns its input into a flat list of bound pairs and hands it to build, which
 * drops empty ranges, sorts and merges the rest, and stores them in one malloc'd block. Copies
 * share that block through its reference count, and whoever drops the last reference frees it. The
 * in and value lookups rely on the ranges being sorted, disjoint and non-adjacent.
 */
#include "kernel/int/intset.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <ostream>

namespace Tarvane {

const IntSet IntSet::empty_set;

// A pair with a > b is skipped before the limit check, so an empty range never throws.
void IntSet::build(std::vector<int>& pairs, const char* location) {
  std::size_t n = pairs.size() / 2;
  std::vector<std::pair<int, int>> r;
  r.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    int a = pairs[2 * i], b = pairs[2 * i + 1];
    if (a > b) continue;
    Int::Limits::check(a, location);
    Int::Limits::check(b, location);
    r.emplace_back(a, b);
  }
  std::sort(r.begin(), r.end());
  std::vector<std::pair<int, int>> m;
  for (auto& p : r) {
    // Ranges merge when they overlap or touch, so 1..3 and 4..6 become 1..6; the long long sum
    // keeps max int + 1 from overflowing.
    if (!m.empty() && static_cast<long long>(p.first) <= static_cast<long long>(m.back().second) + 1)
      m.back().second = std::max(m.back().second, p.second);
    else
      m.push_back(p);
  }
  // If no range is left, d_ stays null, which is how the empty set is represented.
  if (m.empty()) return;
  void* mem = std::malloc(sizeof(Data) + sizeof(int) * (2 * m.size()));
  if (mem == nullptr) throw MemoryExhausted();
  d_ = new (mem) Data;
  d_->refs.store(1);
  d_->n = static_cast<int>(m.size());
  unsigned int size = 0;
  for (std::size_t i = 0; i < m.size(); ++i) {
    d_->r[2 * i] = m[i].first;
    d_->r[2 * i + 1] = m[i].second;
    // The width is computed unsigned so the widest ranges cannot overflow; for example, 5..9 adds
    // 5.
    size += (static_cast<unsigned int>(m[i].second) - static_cast<unsigned int>(m[i].first)) + 1;
  }
  d_->size = size;
}

IntSet::IntSet(int min, int max) {
  std::vector<int> p{min, max};
  build(p, "IntSet::IntSet");
}

IntSet::IntSet(const int* values, int n) {
  std::vector<int> p;
  p.reserve(2 * static_cast<std::size_t>(n > 0 ? n : 0));
  for (int i = 0; i < n; ++i) {
    p.push_back(values[i]);
    p.push_back(values[i]);
  }
  build(p, "IntSet::IntSet");
}

IntSet::IntSet(const IntArgs& values) : IntSet(values.data(), values.size()) {}

IntSet::IntSet(std::initializer_list<int> values) : IntSet(values.begin(), static_cast<int>(values.size())) {}

IntSet::IntSet(const int r[][2], int n) {
  std::vector<int> p;
  for (int i = 0; i < n; ++i) {
    p.push_back(r[i][0]);
    p.push_back(r[i][1]);
  }
  build(p, "IntSet::IntSet");
}

IntSet::IntSet(const IntSet& s) noexcept : d_(s.d_) {
  if (d_ != nullptr) d_->refs.fetch_add(1, std::memory_order_relaxed);
}

IntSet& IntSet::operator=(const IntSet& s) noexcept {
  // The new reference is taken before the old one is dropped, so self-assignment never frees the
  // shared block.
  if (s.d_ != nullptr) s.d_->refs.fetch_add(1, std::memory_order_relaxed);
  if (d_ != nullptr && d_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) std::free(d_);
  d_ = s.d_;
  return *this;
}

IntSet::~IntSet() {
  if (d_ != nullptr && d_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) std::free(d_);
}

bool IntSet::in(int v) const noexcept {
  if (d_ == nullptr) return false;
  int lo = 0, hi = d_->n - 1;
  while (lo <= hi) {
    int m = lo + (hi - lo) / 2;
    if (v < d_->r[2 * m])
      hi = m - 1;
    else if (v > d_->r[2 * m + 1])
      lo = m + 1;
    else
      return true;
  }
  return false;
}

// Walks the ranges and subtracts each width from k. In {1..3, 7..8} with k = 4, the first width of
// 3 leaves k = 1, so the result is 7 + 1 = 8.
int IntSet::value(unsigned int k) const noexcept {
  for (int i = 0; i < d_->n; ++i) {
    unsigned int w = width(i);
    if (k < w) return static_cast<int>(static_cast<long long>(min(i)) + k);
    k -= w;
  }
  return max();
}

std::ostream& operator<<(std::ostream& os, const IntSet& s) {
  os << '{';
  for (int i = 0; i < s.ranges(); ++i) {
    if (i > 0) os << ", ";
    if (s.min(i) == s.max(i))
      os << s.min(i);
    else
      os << s.min(i) << ".." << s.max(i);
  }
  return os << '}';
}

}  // namespace Tarvane
