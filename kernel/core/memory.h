// Space memory: the arena every space allocates its propagators, variable
// implementations, view arrays and local objects from.
//
// Allocation bumps a pointer through chunks; small blocks that are given back
// (a disposed propagator, an outgrown subscription array) go to per-size free
// lists and are reused before the bump pointer moves. Nothing is returned to
// the system before the space dies, when all chunks go back at once, mostly
// into a per-thread chunk cache so that the many short-lived spaces of a
// search do not call malloc for every node.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/exception.h"

namespace Tarvane {

class SpaceMemory {
public:
  SpaceMemory() noexcept = default;
  SpaceMemory(const SpaceMemory&) = delete;
  SpaceMemory& operator=(const SpaceMemory&) = delete;
  ~SpaceMemory() { release(); }

  /// Raw storage of s bytes, aligned to 8 bytes.
  void* alloc(std::size_t s) {
    s = round(s);
    if (s <= maxSmall && ((freeMask_ >> (s / align)) & 1u) != 0) {
      FreeBlock* b = freeList_[s / align];
      freeList_[s / align] = b->next;
      if (b->next == nullptr) freeMask_ &= ~(std::uint64_t(1) << (s / align));
      return b;
    }
    if (static_cast<std::size_t>(end_ - top_) < s) refill(s);
    void* p = top_;
    top_ += s;
    return p;
  }
  /// Gives back a block of s bytes obtained from alloc.
  void free(void* p, std::size_t s) noexcept {
    s = round(s);
    if (p == nullptr || s > maxSmall) return;
    FreeBlock* b = static_cast<FreeBlock*>(p);
    std::uint64_t bit = std::uint64_t(1) << (s / align);
    b->next = (freeMask_ & bit) != 0 ? freeList_[s / align] : nullptr;
    freeList_[s / align] = b;
    freeMask_ |= bit;
  }
  /// Grows a block from n to m bytes, keeping the first n bytes.
  void* realloc(void* p, std::size_t n, std::size_t m);

  /// Bytes taken from chunks (in use or on free lists).
  std::size_t allocated() const noexcept { return used_ + static_cast<std::size_t>(top_ - chunkStart_); }
  /// Sizes the first chunk so that a copy of a space using `bytes` fits in one.
  void reserve(std::size_t bytes);
  /// Bytes held in chunks, for memory statistics.
  std::size_t held() const noexcept { return held_; }

private:
  static constexpr std::size_t align = 8;
  static constexpr std::size_t maxSmall = 256;
  static constexpr std::size_t minChunk = 4096;
  static_assert(maxSmall / align < 64, "one bit of freeMask_ per size class");

  struct FreeBlock {
    FreeBlock* next;
  };
  struct Chunk {
    Chunk* next;
    std::size_t size;  // usable bytes after the header
  };

  static std::size_t round(std::size_t s) noexcept { return (s + align - 1) & ~(align - 1); }
  void refill(std::size_t atLeast);
  void release() noexcept;

  char* top_ = nullptr;
  char* end_ = nullptr;
  char* chunkStart_ = nullptr;
  Chunk* chunks_ = nullptr;
  std::size_t used_ = 0;  // bytes of the chunks before the current one
  std::size_t held_ = 0;
  std::size_t nextChunk_ = minChunk;
  // freeList_[k] holds blocks of k * align bytes; it is valid only while
  // bit k of freeMask_ is set, so that a new space (one per search node)
  // need not clear the whole table.
  std::uint64_t freeMask_ = 0;
  FreeBlock* freeList_[maxSmall / align + 1];
};

}  // namespace Tarvane
