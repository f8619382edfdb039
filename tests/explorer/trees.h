// Small search trees for the explorer tests: a space whose own brancher makes
// choices of a chosen arity down to a chosen depth (optionally failing the
// last alternative, or making stop choices at one level), and helpers that
// expand nodes and walk trees.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "explorer/grow.h"
#include "kernel/kernel.h"

namespace Tarvane::ExplorerTest {

using Sylvo::NodeAllocator;
using Sylvo::VisualNode;

/// A tree of the given arity and depth: every node below depth makes a choice
/// of `arity` alternatives; with failLast the last alternative fails; at
/// stopLevel the choice is a stop choice.
class Fan : public Space {
public:
  int depth;
  int arity;
  bool failLast;
  int stopLevel;
  std::vector<int> path;  ///< alternatives committed so far

  Fan(int d, int a, bool f = false, int stop = -1);
  Fan(Fan& s) : Space(s), depth(s.depth), arity(s.arity), failLast(s.failLast), stopLevel(s.stopLevel), path(s.path) {}
  Space* copy() override { return new Fan(*this); }
};

/// Pre-order list of the nodes below (and including) root.
inline std::vector<VisualNode*> preorder(const NodeAllocator& na, VisualNode* root) {
  std::vector<VisualNode*> out, stack{root};
  while (!stack.empty()) {
    VisualNode* n = stack.back();
    stack.pop_back();
    out.push_back(n);
    for (int i = n->getNumberOfChildren() - 1; i >= 0; --i) stack.push_back(n->getChild(na, i));
  }
  return out;
}

/// Depth of n (root 0).
inline int depth_of(const NodeAllocator& na, const VisualNode* n) {
  int d = 0;
  for (const VisualNode* p = n->getParent(na); p != nullptr; p = p->getParent(na)) ++d;
  return d;
}

/// Horizontal position of n's centre relative to root's (sum of offsets).
inline int x_of(const NodeAllocator& na, const VisualNode* n) {
  int x = 0;
  for (; !n->isRoot(); n = n->getParent(na)) x += n->getOffset();
  return x;
}

/// Expands n with the given distances (no branch and bound).
inline int expand(NodeAllocator& na, VisualNode* n, Sylvo::Statistics& stats, int c_d = 8, int a_d = 2) {
  return n->getNumberOfChildNodes(na, nullptr, stats, c_d, a_d);
}

}  // namespace Tarvane::ExplorerTest
