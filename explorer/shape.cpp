// Shape records and the two shared shapes.
#include "explorer/shape.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "kernel/exception.h"

namespace Tarvane::Sylvo {

namespace {
// The shared shapes live in static storage sized for their depth, so that
// they exist before any layout and are never freed.
struct alignas(Shape) SharedStorage {
  // Room for a shape of depth 2: the header holds the first extent and one more Extent follows.
  // That is enough for both shared shapes (depths 1 and 2).
  unsigned char raw[sizeof(Shape) + sizeof(Extent)];
};
SharedStorage leafStorage;
SharedStorage hiddenStorage;

// Builds the record through allocate, copies its bytes into static storage and frees the heap
// copy. The returned shape therefore lives in the storage, which deallocate never frees.
Shape* make_shared_shape(SharedStorage& st, int depth) {
  Shape* s = Shape::allocate(depth);
  std::size_t n = Shape::bytes(depth);
  std::copy_n(reinterpret_cast<unsigned char*>(s), n, st.raw);
  std::free(s);
  Shape* t = reinterpret_cast<Shape*>(st.raw);
  // Every level gets the extent of one node. For hidden this yields the bounding box (-20, 20).
  for (int i = 0; i < depth; ++i) (*t)[i] = Extent(-Layout::NodeHalfWidth, Layout::NodeHalfWidth);
  t->computeBoundingBox();
  return t;
}
}  // namespace

// ext_[1] inside the class already holds level 0, so depth d needs d - 1 more extents. Depth 2,
// for example, takes sizeof(Shape) + sizeof(Extent).
std::size_t Shape::bytes(int d) noexcept { return sizeof(Shape) + sizeof(Extent) * static_cast<std::size_t>(d - 1); }

Shape* Shape::allocate(int depth) {
  void* p = std::malloc(bytes(depth));
  if (p == nullptr) throw MemoryExhausted();
  Shape* s = new (p) Shape();
  s->depth_ = depth;
  for (int i = 1; i < depth; ++i) new (&s->ext_[i]) Extent();
  return s;
}

void Shape::deallocate(Shape* s) noexcept {
  if (s != nullptr && s != leaf && s != hidden) std::free(s);
}

Shape* Shape::leaf = make_shared_shape(leafStorage, 1);
Shape* Shape::hidden = make_shared_shape(hiddenStorage, 2);

void Shape::computeBoundingBox() noexcept {
  // Extents are relative to the level above, so the loop sums them level by level and keeps the
  // extremes. For example, (-10, 10) and (-10, 10) sum to -20 and 20 at level 1.
  int l = 0, r = 0, minL = 0, maxR = 0;
  for (int i = 0; i < depth_; ++i) {
    l += ext_[i].l;
    r += ext_[i].r;
    if (i == 0 || l < minL) minL = l;
    if (i == 0 || r > maxR) maxR = r;
  }
  bb_.left = minL;
  bb_.right = maxR;
}

void Shape::getExtentAtDepth(int d, int& l, int& r) const noexcept {
  l = r = 0;
  for (int i = 0; i <= d; ++i) {
    l += ext_[i].l;
    r += ext_[i].r;
  }
}

}  // namespace Tarvane::Sylvo
