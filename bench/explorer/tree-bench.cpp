// Explorer node store and layout at growing tree sizes: queens trees (depth
// first, binary choices) of 10^4 to 4*10^6 nodes. Prints, per size, the time
// per node of expansion and of a full layout, the bytes per node of the node
// store and the shapes, the spaces the nodes hold, and then the time of the
// re-layout after one further expansion in the 10^6-node tree.
//
//   bench-explorer-tree [MAXNODES]   (default 4000000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "explorer/grow.h"
#include "tests/common/models.h"

using namespace Tarvane;
using Clock = std::chrono::steady_clock;

namespace {

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

struct Size {
  long nodes;
  int n;  // board size whose tree has at least that many nodes
};

// The next open node in depth-first order below root, or null.
Sylvo::VisualNode* next_open(const Sylvo::NodeAllocator& na, Sylvo::VisualNode* root) {
  Sylvo::VisualNode* n = root;
  while (n->getStatus() != Sylvo::UNDETERMINED) {
    Sylvo::VisualNode* next = nullptr;
    for (int i = 0; i < n->getNumberOfChildren(); ++i)
      if (n->getChild(na, i)->isOpen()) {
        next = n->getChild(na, i);
        break;
      }
    if (next == nullptr) return nullptr;
    n = next;
  }
  return n;
}

}  // namespace

int main(int argc, char* argv[]) {
  long maxNodes = argc > 1 ? std::atol(argv[1]) : 4000000;
  const Size sizes[] = {{10000, 10}, {100000, 12}, {1000000, 14}, {4000000, 16}};
  std::printf("%9s %3s %10s %9s %12s %11s %9s %9s %8s %8s %9s\n", "nodes", "n", "expanded", "solutions",
              "expand ns/n", "layout ns/n", "store B/n", "shape B/n", "clones", "working", "in solns");
  for (const Size& sz : sizes) {
    if (sz.nodes > maxNodes) break;
    Sylvo::NodeAllocator na(false);
    Sylvo::VisualNode* root =
        na[na.allocate(new KernelTestModels::Queens(sz.n, INT_VAR_NONE(), INT_VAL_MIN()))];
    Sylvo::Statistics stats;
    // Expand until the store holds the wanted number of nodes.
    auto t0 = Clock::now();
    long expanded = 0;
    while (na.size() < sz.nodes && root->isOpen())
      expanded += Sylvo::grow_depth_first(na, root, nullptr, stats, 8, 2, sz.nodes / 16 + 1);
    double expandTime = seconds_since(t0);
    auto t1 = Clock::now();
    root->layout(na);
    double layoutTime = seconds_since(t1);
    Sylvo::SpaceCensus c = Sylvo::space_census(na);
    double nodes = na.size();
    std::printf("%9d %3d %10ld %9d %12.0f %11.0f %9.1f %9.1f %8d %8d %9d\n", na.size(), sz.n, expanded,
                stats.solutions, 1e9 * expandTime / expanded, 1e9 * layoutTime / nodes, na.memory() / nodes,
                c.shapeBytes / nodes, c.storedClones, c.workingSpaces, c.inSolutions);

    if (sz.nodes == 1000000) {
      // Re-layout after expanding one more node, many times over.
      std::vector<double> times;
      for (int i = 0; i < 1000; ++i) {
        Sylvo::VisualNode* n = next_open(na, root);
        if (n == nullptr) break;
        n->getNumberOfChildNodes(na, nullptr, stats, 8, 2);
        auto t = Clock::now();
        root->layout(na);
        times.push_back(seconds_since(t));
      }
      std::sort(times.begin(), times.end());
      if (!times.empty())
        std::printf(
            "re-layout after one expansion in a %d-node tree: median %.1f us, 99th percentile %.1f us, max %.1f us "
            "over %zu\n",
            na.size(), 1e6 * times[times.size() / 2], 1e6 * times[times.size() * 99 / 100], 1e6 * times.back(),
            times.size());
    }
  }
  std::printf("(shape bytes count the records' sizes, without the allocator's own overhead; clones and\n"
              " working spaces count every node's space, 'in solns' those held by solution nodes)\n");
  return 0;
}
