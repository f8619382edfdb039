#include "kernel/support/region.h"

#include <cstdlib>

namespace Tarvane {

namespace {
// One standard-size block kept per thread, so that regions opened and closed
// in a loop (one per propagator run) reuse it instead of calling malloc.
thread_local void* cachedBlock = nullptr;

struct CacheRelease {
  ~CacheRelease() { std::free(cachedBlock); }
};
thread_local CacheRelease cacheRelease;
}  // namespace

void Region::newBlock(std::size_t atLeast) {
  std::size_t size = atLeast > blockSize ? atLeast : blockSize;
  void* p = nullptr;
  if (size == blockSize && cachedBlock != nullptr) {
    p = cachedBlock;
    cachedBlock = nullptr;
  } else {
    p = std::malloc(sizeof(Block) + size);
    if (p == nullptr) throw MemoryExhausted();
  }
  (void)&cacheRelease;
  Block* b = static_cast<Block*>(p);
  b->next = head_;
  b->size = size;
  head_ = b;
  used_ = 0;
}

void Region::releaseAll() noexcept {
  while (head_ != nullptr) {
    Block* next = head_->next;
    if (head_->size == blockSize && cachedBlock == nullptr) {
      cachedBlock = head_;
    } else {
      std::free(head_);
    }
    head_ = next;
  }
  used_ = 0;
}

}  // namespace Tarvane
