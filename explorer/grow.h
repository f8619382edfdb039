// Growing a tree without the GUI: depth-first expansion of the open nodes up
// to a node limit, as the explorer's searches do, and a census of the spaces
// the nodes hold. Used by the replay program, the tests and the benchmarks.
#pragma once

#include "explorer/visual-node.h"

namespace Tarvane::Sylvo {

/// Expands the unexpanded nodes below root depth first, leftmost child
/// first, until none is left or limit nodes were expanded (limit < 0: no
/// limit); keeps stats.maxDepth. The number of nodes expanded.
long grow_depth_first(NodeAllocator& na, VisualNode* root, BestNode* best, Statistics& stats, int c_d, int a_d,
                      long limit = -1);

/// The spaces held by the nodes of a tree.
struct SpaceCensus {
  int storedClones = 0;
  int workingSpaces = 0;
  /// Of the above, those held by solution nodes (kept for branch and bound
  /// and inspection).
  int inSolutions = 0;
  /// Bytes of the shapes of all nodes (shared shapes count nothing).
  long shapeBytes = 0;
};
SpaceCensus space_census(const NodeAllocator& na);

/// Depth of the deepest node below root (root: 1).
int tree_depth(const NodeAllocator& na, VisualNode* root);

}  // namespace Tarvane::Sylvo
