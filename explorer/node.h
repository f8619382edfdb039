// The explorer's node store: nodes of the search tree live in blocks of
// 16384 and refer to each other by 32-bit indices, so that a tree of
// millions of nodes needs no allocation per node. Every block also holds one
// best-node index per node (branch-and-bound mode) and the allocator keeps
// the branch labels. Node is the part of a tree node that only knows its
// parent and children.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <unordered_map>

#include "kernel/exception.h"

namespace Tarvane::Sylvo {

class VisualNode;

/// Owns the nodes of one tree. T is the node type (VisualNode); nodes are
/// constructed in place and never freed one by one: destroying the allocator
/// disposes every node it made (T::dispose, which is idempotent) and releases
/// the blocks.
template <class T>
class NodeAllocatorBase {
public:
  static constexpr int BlockSize = 16384;

  /// bab: maintain best-node indices. maxBlocks bounds the memory the tree
  /// may take (blocks of BlockSize nodes); allocations beyond it, like a
  /// failed system allocation, raise MemoryExhausted.
  explicit NodeAllocatorBase(bool bab = false, int maxBlocks = std::numeric_limits<int>::max())
      : bab_(bab), maxBlocks_(maxBlocks) {
    blocks_ = static_cast<Block**>(std::malloc(sizeof(Block*) * capacity_));
    if (blocks_ == nullptr) throw MemoryExhausted();
  }
  ~NodeAllocatorBase() {
    for (int b = 0; b <= currentBlock_; ++b) {
      int used = b < currentBlock_ ? BlockSize : next_ + 1;
      for (int i = 0; i < used; ++i) {
        blocks_[b]->nodes()[i].dispose();
        blocks_[b]->nodes()[i].~T();
      }
      std::free(blocks_[b]);
    }
    std::free(blocks_);
  }
  NodeAllocatorBase(const NodeAllocatorBase&) = delete;
  NodeAllocatorBase& operator=(const NodeAllocatorBase&) = delete;

  /// A new node constructed from arg (a parent index or a root space); its
  /// index. Raises MemoryExhausted when no block can be had.
  template <class Arg>
  int allocate(Arg arg) {
    if (next_ == BlockSize - 1) openBlock();
    ++next_;
    new (&blocks_[currentBlock_]->nodes()[next_]) T(arg);
    blocks_[currentBlock_]->best[next_] = -1;
    return currentBlock_ * BlockSize + next_;
  }

  T* operator[](int i) const { return &blocks_[i / BlockSize]->nodes()[i % BlockSize]; }

  /// The best node recorded for node i, or null.
  T* best(int i) const {
    int b = blocks_[i / BlockSize]->best[i % BlockSize];
    return b < 0 ? nullptr : (*this)[b];
  }
  void setBest(int i, int b) { blocks_[i / BlockSize]->best[i % BlockSize] = b; }
  bool bab() const noexcept { return bab_; }

  /// Number of nodes made so far.
  int size() const noexcept { return currentBlock_ * BlockSize + next_ + 1; }
  /// Bytes held by the blocks and the block array.
  std::size_t memory() const noexcept {
    return static_cast<std::size_t>(currentBlock_ + 1) * sizeof(Block) + sizeof(Block*) * capacity_;
  }

  bool hasLabel(const T* n) const { return labels_.find(n) != labels_.end(); }
  void setLabel(const T* n, const std::string& l) { labels_[n] = l; }
  void clearLabel(const T* n) { labels_.erase(n); }
  /// The label of n, empty without one.
  const std::string& getLabel(const T* n) const {
    static const std::string none;
    auto it = labels_.find(n);
    return it == labels_.end() ? none : it->second;
  }

private:
  struct Block {
    alignas(T) unsigned char raw[sizeof(T) * BlockSize];
    int best[BlockSize];
    T* nodes() { return reinterpret_cast<T*>(raw); }
  };

  void openBlock() {
    if (currentBlock_ + 1 >= maxBlocks_) throw MemoryExhausted();
    if (currentBlock_ + 1 == capacity_) {
      int capacity = static_cast<int>(capacity_ * 1.5 + 1);
      auto** grown = static_cast<Block**>(std::realloc(blocks_, sizeof(Block*) * capacity));
      if (grown == nullptr) throw MemoryExhausted();
      blocks_ = grown;
      capacity_ = capacity;
    }
    auto* b = static_cast<Block*>(std::malloc(sizeof(Block)));
    if (b == nullptr) throw MemoryExhausted();
    blocks_[++currentBlock_] = b;
    next_ = -1;
  }

  Block** blocks_ = nullptr;
  int capacity_ = 10;
  int currentBlock_ = -1;
  int next_ = BlockSize - 1;
  bool bab_;
  int maxBlocks_;
  std::unordered_map<const T*, std::string> labels_;
};

using NodeAllocator = NodeAllocatorBase<VisualNode>;

/// Parent and children of a tree node. The children word is tagged in its
/// two low bits: 0 not yet expanded, 1 expanded without children, 2 one or
/// two children inline (first child index in the upper bits; count is 1, or
/// minus the second child's index), 3 a heap array of count child indices.
class Node {
public:
  explicit Node(int parent) noexcept : parent_(parent) {}

  int getParent() const noexcept { return parent_; }
  VisualNode* getParent(const NodeAllocator& na) const;
  bool isRoot() const noexcept { return parent_ == -1; }
  /// Whether the node has not been expanded yet.
  bool isUndetermined() const noexcept { return tag() == UNDET; }
  int getNumberOfChildren() const noexcept;
  /// Index of child n.
  int getChild(int n) const noexcept;
  VisualNode* getChild(const NodeAllocator& na, int n) const { return na[getChild(n)]; }
  /// Which child of its parent this node is (0 for the root).
  int getAlternative(const NodeAllocator& na) const;
  /// The node's index (0 for the root).
  int getIndex(const NodeAllocator& na) const;
  /// Makes n new unexpanded children (indices from the allocator) and marks
  /// the node expanded; for an unexpanded node only.
  void setNumberOfChildren(int n, NodeAllocator& na);

protected:
  enum Tag { UNDET = 0, LEAF = 1, TWO_CHILDREN = 2, MORE_CHILDREN = 3 };
  Tag tag() const noexcept { return static_cast<Tag>(children_ & 3); }
  /// Frees the child array of a node with more than two children.
  void disposeChildren() noexcept;
  void setLeaf() noexcept { children_ = LEAF; count_ = 0; }

private:
  std::uintptr_t children_ = UNDET;
  int count_ = 0;
  int parent_;
};

}  // namespace Tarvane::Sylvo
