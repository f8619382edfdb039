// SharedArray: a reference-counted heap array. Copies share the elements;
// the last copy frees them. Propagators keep one as a field, share it when
// they are copied and destroy their copy in dispose. The count is atomic:
// spaces are cloned on worker threads.
#pragma once

#include <atomic>
#include <new>

#include "kernel/support/args.h"

namespace Tarvane {

template <class T>
class SharedArray {
public:
  SharedArray() noexcept = default;
  explicit SharedArray(int n) { allocate(n); }
  /// A copy of the values of a.
  explicit SharedArray(const ArgArray<T>& a) {
    allocate(a.size());
    for (int i = 0; i < a.size(); ++i) rep_->data[i] = a[i];
  }
  SharedArray(const SharedArray& s) noexcept : rep_(s.rep_) {
    if (rep_ != nullptr) rep_->use.fetch_add(1, std::memory_order_relaxed);
  }
  SharedArray& operator=(const SharedArray& s) noexcept {
    if (rep_ != s.rep_) {
      if (s.rep_ != nullptr) s.rep_->use.fetch_add(1, std::memory_order_relaxed);
      release();
      rep_ = s.rep_;
    }
    return *this;
  }
  ~SharedArray() { release(); }

  int size() const noexcept { return rep_ == nullptr ? 0 : rep_->n; }
  T& operator[](int i) noexcept { return rep_->data[i]; }
  const T& operator[](int i) const noexcept { return rep_->data[i]; }

private:
  struct Rep {
    std::atomic<int> use;
    int n;
    T* data;
  };
  void allocate(int n) {
    if (n <= 0) return;
    T* data = new (std::nothrow) T[static_cast<std::size_t>(n)];
    if (data == nullptr) throw MemoryExhausted();
    rep_ = new (std::nothrow) Rep{{1}, n, data};
    if (rep_ == nullptr) {
      delete[] data;
      throw MemoryExhausted();
    }
  }
  void release() noexcept {
    if (rep_ != nullptr && rep_->use.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      delete[] rep_->data;
      delete rep_;
    }
    rep_ = nullptr;
  }
  Rep* rep_ = nullptr;
};

}  // namespace Tarvane
