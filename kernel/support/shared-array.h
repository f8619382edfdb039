// Reference-counted sharing: SharedHandle (a handle on a heap object that
// the last handle deletes) and SharedArray<T> (a shared heap array). Counts
// are atomic because spaces holding handles are cloned on worker threads.
// Propagators keep these as fields, share them when copied, and release
// their handle in dispose (after noticing themselves for disposal).
#pragma once

#include <atomic>
#include <new>
#include <utility>

#include "kernel/support/args.h"
#include "kernel/support/heap.h"

namespace Tarvane {

class Space;

class SharedHandle {
public:
  /// The shared object; derived classes add the data.
  class Object {
  public:
    Object() noexcept = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

  private:
    friend class SharedHandle;
    std::atomic<long> refs_{0};
  };

  SharedHandle() noexcept = default;
  explicit SharedHandle(Object* o) noexcept : o_(o) { acquire(); }
  SharedHandle(const SharedHandle& h) noexcept : o_(h.o_) { acquire(); }
  SharedHandle& operator=(const SharedHandle& h) noexcept {
    object(h.o_);
    return *this;
  }
  ~SharedHandle() { release(); }

  Object* object() const noexcept { return o_; }
  void object(Object* o) noexcept {
    // Count up first and keep o apart: o may be this handle's own object.
    if (o != nullptr) o->refs_.fetch_add(1, std::memory_order_relaxed);
    release();
    o_ = o;
  }
  /// Shares the object of h in a copy of a space.
  void update(Space&, SharedHandle& h) noexcept { *this = h; }
  /// Drops this handle's share (the object goes with the last one).
  void release() noexcept {
    if (o_ != nullptr && o_->refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete o_;
    o_ = nullptr;
  }

private:
  void acquire() noexcept {
    if (o_ != nullptr) o_->refs_.fetch_add(1, std::memory_order_relaxed);
  }
  Object* o_ = nullptr;
};

template <class T>
class SharedArray : public SharedHandle {
public:
  SharedArray() noexcept = default;
  explicit SharedArray(int n) : SharedHandle(new Data(n)) {}
  SharedArray(int n, const T* a) : SharedHandle(new Data(n)) {
    for (int i = 0; i < n; ++i) data()->a[i] = a[i];
  }
  explicit SharedArray(const ArgArray<T>& a) : SharedArray(a.size(), a.data()) {}

  int size() const noexcept { return object() == nullptr ? 0 : data()->n; }
  T& operator[](int i) noexcept { return data()->a[i]; }
  const T& operator[](int i) const noexcept { return data()->a[i]; }
  T* begin() noexcept { return object() == nullptr ? nullptr : data()->a; }
  T* end() noexcept { return begin() + size(); }
  const T* begin() const noexcept { return object() == nullptr ? nullptr : data()->a; }
  const T* end() const noexcept { return begin() + size(); }
  void update(Space& home, SharedArray& a) noexcept { SharedHandle::update(home, a); }

private:
  struct Data : Object {
    int n;
    T* a;
    explicit Data(int size) : n(size < 0 ? 0 : size), a(nullptr) {
      a = Support::heap_alloc<T>(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) new (a + i) T();
    }
    ~Data() override {
      for (int i = 0; i < n; ++i) a[i].~T();
      Support::heap_free(a);
    }
  };
  Data* data() const noexcept { return static_cast<Data*>(object()); }
};

}  // namespace Tarvane
