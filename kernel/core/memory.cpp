#include "kernel/core/memory.h"

#include <bit>
#include <cstdlib>
#include <cstring>

namespace Tarvane {

namespace {
// Chunks of power-of-two sizes, cached per thread by size class so that the
// spaces of a search reuse each other's memory.
constexpr int cacheClasses = 16;
constexpr int cachePerClass = 32;

struct ChunkCache {
  void* slot[cacheClasses][cachePerClass] = {};
  int count[cacheClasses] = {};
  ~ChunkCache() {
    for (int c = 0; c < cacheClasses; ++c) {
      for (int i = 0; i < count[c]; ++i) std::free(slot[c][i]);
      count[c] = 0;
    }
  }
};
thread_local ChunkCache cacheObject;
// The cache is reached through a pointer in the initial-exec TLS model: in a
// shared library the general model costs a call per access, and a pointer is
// small enough for the static TLS reserve even when the library is loaded late.
[[gnu::tls_model("initial-exec")]] thread_local ChunkCache* cachePointer = nullptr;
inline ChunkCache& threadCache() noexcept {
  ChunkCache* c = cachePointer;
  if (c == nullptr) c = cachePointer = &cacheObject;
  return *c;
}

int sizeClass(std::size_t total) {
  // total is a power of two of at least 4096
  int c = std::countr_zero(total) - 12;
  return c;
}

void* takeChunk(std::size_t total) {
  ChunkCache& cache = threadCache();
  int c = sizeClass(total);
  if (c >= 0 && c < cacheClasses && cache.count[c] > 0) return cache.slot[c][--cache.count[c]];
  void* p = std::malloc(total);
  if (p == nullptr) throw MemoryExhausted();
  return p;
}

void giveChunk(void* p, std::size_t total) noexcept {
  ChunkCache& cache = threadCache();
  int c = sizeClass(total);
  if (c >= 0 && c < cacheClasses && cache.count[c] < cachePerClass) {
    cache.slot[c][cache.count[c]++] = p;
    return;
  }
  std::free(p);
}
}  // namespace

void SpaceMemory::refill(std::size_t atLeast) {
  std::size_t total = nextChunk_;
  while (total - sizeof(Chunk) < atLeast) total *= 2;
  if (nextChunk_ < (std::size_t(1) << 20)) nextChunk_ *= 2;
  Chunk* c = static_cast<Chunk*>(takeChunk(total));
  c->next = chunks_;
  c->size = total - sizeof(Chunk);
  // Leftovers of the old chunk are lost (at most one small block's worth).
  used_ += static_cast<std::size_t>(top_ - chunkStart_);
  chunks_ = c;
  held_ += total;
  chunkStart_ = top_ = reinterpret_cast<char*>(c + 1);
  end_ = top_ + c->size;
}

void SpaceMemory::reserve(std::size_t bytes) {
  std::size_t total = minChunk;
  while (total - sizeof(Chunk) < bytes + bytes / 4 && total < (std::size_t(1) << 26)) total *= 2;
  nextChunk_ = total;
}

void* SpaceMemory::realloc(void* p, std::size_t n, std::size_t m) {
  if (m <= n) return p;
  void* q = alloc(m);
  if (n > 0) std::memcpy(q, p, n);
  free(p, n);
  return q;
}

void SpaceMemory::release() noexcept {
  while (chunks_ != nullptr) {
    Chunk* next = chunks_->next;
    giveChunk(chunks_, chunks_->size + sizeof(Chunk));
    chunks_ = next;
  }
  top_ = end_ = chunkStart_ = nullptr;
  used_ = held_ = 0;
}

}  // namespace Tarvane
