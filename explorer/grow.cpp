// Depth-first growth and the space census.
#include "explorer/grow.h"

#include <utility>
#include <vector>

namespace Tarvane::Sylvo {

long grow_depth_first(NodeAllocator& na, VisualNode* root, BestNode* best, Statistics& stats, int c_d, int a_d,
                      long limit) {
  long expanded = 0;
  // Node indices with their depths; children are pushed right to left.
  std::vector<std::pair<int, int>> stack{{root->getIndex(na), 1}};
  while (!stack.empty() && (limit < 0 || expanded < limit)) {
    auto [i, depth] = stack.back();
    stack.pop_back();
    VisualNode* n = na[i];
    bool fresh = n->isUndetermined();
    int kids = n->getNumberOfChildNodes(na, best, stats, c_d, a_d);
    if (fresh) {
      ++expanded;
      if (depth > stats.maxDepth) stats.maxDepth = depth;
    }
    // Children are read through the allocator: expansion may have opened a
    // new block, but nodes never move.
    n = na[i];
    for (int k = kids - 1; k >= 0; --k) {
      VisualNode* c = n->getChild(na, k);
      if (c->isOpen()) stack.emplace_back(n->getChild(k), depth + 1);
    }
  }
  return expanded;
}

SpaceCensus space_census(const NodeAllocator& na) {
  SpaceCensus c;
  for (int i = 0; i < na.size(); ++i) {
    const VisualNode* n = na[i];
    if (n->hasStoredClone()) ++c.storedClones;
    if (n->hasWorkingSpace()) ++c.workingSpaces;
    if (n->hasCopy() && n->getStatus() == SOLVED) ++c.inSolutions;
    const Shape* s = n->getShape();
    if (s != nullptr && s != Shape::leaf && s != Shape::hidden) c.shapeBytes += static_cast<long>(Shape::bytes(s->depth()));
  }
  return c;
}

int tree_depth(const NodeAllocator& na, VisualNode* root) {
  int deepest = 0;
  std::vector<std::pair<VisualNode*, int>> stack{{root, 1}};
  while (!stack.empty()) {
    auto [n, d] = stack.back();
    stack.pop_back();
    if (d > deepest) deepest = d;
    for (int k = n->getNumberOfChildren() - 1; k >= 0; --k) stack.emplace_back(n->getChild(na, k), d + 1);
  }
  return deepest;
}

}  // namespace Tarvane::Sylvo
