// The kernel's heap: malloc-style allocation that raises MemoryExhausted
// instead of returning null, used by argument arrays and other kernel objects.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

#include "kernel/exception.h"

namespace Tarvane::Support {

/// Allocates n objects' worth of raw storage for T (no construction).
template <class T>
T* heap_alloc(std::size_t n) {
  if (n == 0) return nullptr;
  if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw MemoryExhausted();
  void* p = std::malloc(n * sizeof(T));
  if (p == nullptr) throw MemoryExhausted();
  return static_cast<T*>(p);
}

inline void heap_free(void* p) noexcept { std::free(p); }

}  // namespace Tarvane::Support
