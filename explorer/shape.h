// Contours of laid-out subtrees. A shape lists, level by level from the
// node itself down, the left and right edge of the subtree, each relative to
// the level above (level 0 relative to the node's own x); its bounding box is
// the widest extent of all levels. Leaves and hidden subtrees share two
// static shapes; every other shape is one heap record sized to its depth.
#pragma once

#include <cstddef>

namespace Tarvane::Sylvo {

/// Left and right edge of one level, relative to the level above.
class Extent {
public:
  int l = 0;
  int r = 0;
  Extent() = default;
  Extent(int l0, int r0) noexcept : l(l0), r(r0) {}
};

/// Absolute horizontal span of a subtree, relative to its node.
class BoundingBox {
public:
  int left = 0;
  int right = 0;
};

/// Layout geometry in tree units.
namespace Layout {
constexpr int NodeHalfWidth = 10;  ///< nodes span x - 10 .. x + 10
constexpr int LevelHeight = 38;    ///< vertical distance of levels
constexpr int LabelCharWidth = 7;  ///< width a label character adds
constexpr int MinDistance = 10;    ///< least gap between neighbouring contours
}  // namespace Layout

class Shape {
public:
  /// A new shape of the given depth (at least 1), extents zero. Raises
  /// MemoryExhausted when it cannot be had.
  static Shape* allocate(int depth);
  /// Frees s unless it is one of the shared shapes.
  static void deallocate(Shape* s) noexcept;
  /// Depth 1, extent (-10, 10).
  static Shape* leaf;
  /// Depth 2, extents (-10, 10) and (-10, 10), bounding box (-20, 20).
  static Shape* hidden;

  int depth() const noexcept { return depth_; }
  const Extent& operator[](int i) const noexcept { return ext_[i]; }
  Extent& operator[](int i) noexcept { return ext_[i]; }
  const BoundingBox& getBoundingBox() const noexcept { return bb_; }
  /// Recomputes the bounding box from the extents.
  void computeBoundingBox() noexcept;
  /// The absolute span of level d (0 <= d < depth) into l and r.
  void getExtentAtDepth(int d, int& l, int& r) const noexcept;
  /// Bytes a shape of depth d takes.
  static std::size_t bytes(int d) noexcept;

private:
  Shape() = default;
  int depth_ = 0;
  BoundingBox bb_;
  Extent ext_[1];
};

}  // namespace Tarvane::Sylvo
