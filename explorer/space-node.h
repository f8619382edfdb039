// Space nodes: the status of a search-tree node, its choice and (sometimes)
// its space, and the recomputation by which a node gets its space from the
// nearest ancestor that holds one. A commit distance c_d decides how often a
// replayed space is kept as a stored clone, an adaptive distance a_d adds a
// clone halfway along long replays, and a copy moves down to the only open
// child of a node. In branch-and-bound mode every node remembers the best
// solution known when it was first given a space, and is constrained by it.
#pragma once

#include <atomic>

#include <cstdint>

#include "explorer/node.h"
#include "kernel/space.h"

namespace Tarvane::Sylvo {

/// Status of a node.
enum NodeStatus {
  SOLVED = 0,        ///< a solution
  FAILED = 1,        ///< failed
  BRANCH = 2,        ///< an expanded choice
  UNDETERMINED = 3,  ///< not yet expanded
  STOP = 4,          ///< a stop point of the model (expanded choice)
  UNSTOP = 5         ///< a stop point the user let pass
};

class SpaceNode;

/// The best solution so far (branch-and-bound mode only).
class BestNode {
public:
  SpaceNode* s;
  explicit BestNode(SpaceNode* s0 = nullptr) noexcept : s(s0) {}
};

/// Counters of a tree: the kernel's status statistics, then the nodes by kind.
class Statistics : public StatusStatistics {
public:
  int solutions = 0;
  int failures = 0;
  int choices = 0;
  int undetermined = 1;
  int maxDepth = 0;
};

/// The choice of the model's stop points: a node whose choice has this type
/// becomes a STOP node when expanded.
class StopChoice : public Choice {
public:
  using Choice::Choice;
};

class SpaceNode : public Node {
public:
  /// The root node of a tree over root (which it owns); a null root gives a
  /// failed root.
  explicit SpaceNode(Space* root);
  /// An unexpanded child of parent.
  explicit SpaceNode(int parent) noexcept : Node(parent), status_(UNDETERMINED << StatusShift) {}

  /// Expands the node if it is unexpanded; its number of children.
  int getNumberOfChildNodes(NodeAllocator& na, BestNode* curBest, Statistics& stats, int c_d, int a_d);
  /// The two halves of expanding an unexpanded node, for a searcher that
  /// lets other threads read the tree while it works: propagate gives the
  /// node its space and propagates it (the long part, counted in stat;
  /// it changes only spaces and copy distances), expand then makes the node
  /// what its space says and adds the children (the part that changes the
  /// tree's shape). Between the two nothing else may change the tree.
  SpaceStatus propagate(NodeAllocator& na, BestNode* curBest, int c_d, int a_d, StatusStatistics& stat);
  int expand(NodeAllocator& na, BestNode* curBest, Statistics& stats, SpaceStatus status);
  /// Makes sure the node holds a space, propagated (counted in stat when
  /// given).
  void acquireSpace(NodeAllocator& na, BestNode* curBest, int c_d, int a_d, StatusStatistics* stat = nullptr);
  /// Rebuilds the node's space from the nearest ancestor holding one; the
  /// number of choices replayed.
  int recompute(NodeAllocator& na, BestNode* curBest, int c_d, int a_d);
  /// Tells the node that one of its children was closed.
  void closeChild(const NodeAllocator& na, bool hadFailures, bool hadSolutions);
  /// Number of children that are unexpanded or have open children.
  int getNoOfOpenChildren(const NodeAllocator& na) const;
  /// Deletes the choice and the space (idempotent).
  void dispose() noexcept;

  NodeStatus getStatus() const noexcept { return static_cast<NodeStatus>((word() >> StatusShift) & 7); }
  void setStatus(NodeStatus s) noexcept { setWord((word() & ~(7u << StatusShift)) | (unsigned(s) << StatusShift)); }
  int getDistance() const noexcept { return static_cast<int>(word() & MaxDistance); }
  void setDistance(int d) noexcept;
  bool hasOpenChildren() const noexcept { return flag(HAS_OPEN_CHILDREN); }
  bool hasFailedChildren() const noexcept { return flag(HAS_FAILED_CHILDREN); }
  bool hasSolvedChildren() const noexcept { return flag(HAS_SOLVED_CHILDREN); }
  void setHasOpenChildren(bool b) noexcept { setFlag(HAS_OPEN_CHILDREN, b); }
  void setHasFailedChildren(bool b) noexcept { setFlag(HAS_FAILED_CHILDREN, b); }
  void setHasSolvedChildren(bool b) noexcept { setFlag(HAS_SOLVED_CHILDREN, b); }
  /// Whether the node is still open: unexpanded or with open children.
  bool isOpen() const noexcept { return getStatus() == UNDETERMINED || hasOpenChildren(); }

  bool hasCopy() const noexcept { return copyWord() != 0; }
  /// A stored clone: only ever cloned.
  bool hasStoredClone() const noexcept {
    std::uintptr_t c = copyWord();
    return c != 0 && (c & 1) == 0;
  }
  /// A working space: owned by this node, may be handed to a child.
  bool hasWorkingSpace() const noexcept { return (copyWord() & 1) != 0; }
  /// The node's space, or null.
  Space* getSpace() const noexcept { return reinterpret_cast<Space*>(copyWord() & ~std::uintptr_t(1)); }
  const Choice* getChoice() const noexcept { return choice_; }
  /// Deletes the node's space, if any.
  void deleteCopy() noexcept;

protected:
  static constexpr unsigned MaxDistance = (1u << 20) - 1;
  static constexpr int StatusShift = 20;
  enum Flag : unsigned {
    HAS_OPEN_CHILDREN = 1u << 23,
    HAS_FAILED_CHILDREN = 1u << 24,
    HAS_SOLVED_CHILDREN = 1u << 25,
    DIRTY = 1u << 26,
    CHILDREN_LAYOUT_DONE = 1u << 27,
    HIDDEN = 1u << 28,
    MARKED = 1u << 29,
    ON_PATH = 1u << 30,
    BOOKMARKED = 1u << 31
  };
  bool flag(Flag f) const noexcept { return (word() & f) != 0; }
  void setFlag(Flag f, bool b) noexcept { setWord(b ? (word() | f) : (word() & ~unsigned(f))); }
  // The status word and the copy word are read by a repainting thread while
  // a searcher propagates spaces (which changes distances and copies), so
  // they are accessed as relaxed atomics: plain loads and stores on common
  // processors. Only one thread at a time writes them.
  unsigned word() const noexcept {
    return std::atomic_ref<unsigned>(const_cast<unsigned&>(status_)).load(std::memory_order_relaxed);
  }
  void setWord(unsigned w) noexcept { std::atomic_ref<unsigned>(status_).store(w, std::memory_order_relaxed); }
  std::uintptr_t copyWord() const noexcept {
    return std::atomic_ref<std::uintptr_t>(const_cast<std::uintptr_t&>(copy_)).load(std::memory_order_relaxed);
  }
  void setCopyWord(std::uintptr_t c) noexcept {
    std::atomic_ref<std::uintptr_t>(copy_).store(c, std::memory_order_relaxed);
  }

private:
  void setWorkingSpace(Space* s) noexcept { setCopyWord(reinterpret_cast<std::uintptr_t>(s) | 1); }
  void setStoredClone(Space* s) noexcept { setCopyWord(reinterpret_cast<std::uintptr_t>(s)); }
  /// Takes the node's working space away from it.
  Space* takeWorkingSpace() noexcept;
  /// Constrains s by the solution of node b (giving b a solved space first).
  static void constrainBy(Space* s, SpaceNode* b, NodeAllocator& na, BestNode* curBest, int c_d, int a_d);

  std::uintptr_t copy_ = 0;
  const Choice* choice_ = nullptr;
  unsigned status_;
};

}  // namespace Tarvane::Sylvo
