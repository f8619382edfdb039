// Children encoding of tree nodes.
#include "explorer/node.h"

#include "explorer/visual-node.h"

namespace Tarvane::Sylvo {

// A negative parent index marks the root.
VisualNode* Node::getParent(const NodeAllocator& na) const { return parent_ < 0 ? nullptr : na[parent_]; }

int Node::getNumberOfChildren() const noexcept {
  switch (tag()) {
    case TWO_CHILDREN:
      // In the two-child form, count_ 1 means a single child; otherwise count_ holds the second
      // child's index negated.
      return count_ == 1 ? 1 : 2;
    case MORE_CHILDREN:
      return count_;
    default:
      return 0;
  }
}

int Node::getChild(int n) const noexcept {
  // The first child's index sits above the two tag bits; for example, index 5 is stored as (5 <<
  // 2) | tag.
  if (tag() == TWO_CHILDREN) return n == 0 ? static_cast<int>(children_ >> 2) : -count_;
  // Clearing the two tag bits recovers the int array pointer; the array's alignment leaves those
  // bits free for the tag.
  return reinterpret_cast<const int*>(children_ & ~std::uintptr_t(3))[n];
}

int Node::getIndex(const NodeAllocator& na) const {
  if (parent_ < 0) return 0;
  return na[parent_]->getChild(getAlternative(na));
}

// Finds this node's position by comparing node pointers across the parent's children; returns -1
// if it is absent.
int Node::getAlternative(const NodeAllocator& na) const {
  if (parent_ < 0) return 0;
  const VisualNode* p = na[parent_];
  int n = p->getNumberOfChildren();
  for (int i = 0; i < n; ++i)
    if (na[p->getChild(i)] == this) return i;
  return -1;
}

void Node::setNumberOfChildren(int n, NodeAllocator& na) {
  int self = getIndex(na);
  if (n == 0) {
    setLeaf();
    return;
  }
  // One or two children need no heap array: both indices fit in children_ and count_.
  if (n <= 2) {
    int first = na.allocate(self);
    int second = n == 2 ? na.allocate(self) : 0;
    children_ = (static_cast<std::uintptr_t>(first) << 2) | TWO_CHILDREN;
    count_ = n == 2 ? -second : 1;
    return;
  }
  int* kids = new (std::nothrow) int[n];
  if (kids == nullptr) throw MemoryExhausted();
  // If an allocation throws, the array is freed and the exception rethrown; children already
  // allocated stay in na.
  try {
    for (int i = 0; i < n; ++i) kids[i] = na.allocate(self);
  } catch (...) {
    delete[] kids;
    throw;
  }
  children_ = reinterpret_cast<std::uintptr_t>(kids) | MORE_CHILDREN;
  count_ = n;
}

void Node::disposeChildren() noexcept {
  // Only the many-children form owns heap memory.
  if (tag() == MORE_CHILDREN) {
    delete[] reinterpret_cast<int*>(children_ & ~std::uintptr_t(3));
    setLeaf();
  }
}

}  // namespace Tarvane::Sylvo
