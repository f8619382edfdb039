// Strongly connected components of a directed graph, for the matching-based
// filters (all-different, global cardinality): an edge outside every maximum
// matching joins two different components of the residual graph.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace Tarvane::Support {

/// The component number of every node of the graph given by its out-lists
/// (node u has the edges u -> w for w in out[u]). One depth-first search with
/// an explicit stack (Tarjan's rule), so deep graphs cannot overflow the call
/// stack; O(nodes + edges).
inline std::vector<int> strong_components(const std::vector<std::vector<int>>& out) {
  const std::size_t N = out.size();
  std::vector<int> idx(N, -1), low(N, 0), comp(N, -1), open;
  std::vector<char> onStack(N, 0);
  std::vector<std::pair<int, std::size_t>> call;  // node, next out-edge to follow
  int counter = 0, comps = 0;
  for (std::size_t r = 0; r < N; ++r) {
    if (idx[r] >= 0) continue;
    call.assign(1, {static_cast<int>(r), 0});
    idx[r] = low[r] = counter++;
    open.push_back(static_cast<int>(r));
    onStack[r] = 1;
    while (!call.empty()) {
      auto& [u, k] = call.back();
      const auto su = static_cast<std::size_t>(u);
      if (k < out[su].size()) {
        const auto w = static_cast<std::size_t>(out[su][k++]);
        if (idx[w] < 0) {
          idx[w] = low[w] = counter++;
          open.push_back(static_cast<int>(w));
          onStack[w] = 1;
          call.emplace_back(static_cast<int>(w), 0);
        } else if (onStack[w]) {
          low[su] = std::min(low[su], idx[w]);
        }
        continue;
      }
      call.pop_back();
      if (!call.empty()) {
        const auto parent = static_cast<std::size_t>(call.back().first);
        low[parent] = std::min(low[parent], low[su]);
      }
      if (low[su] == idx[su]) {
        std::size_t w;
        do {
          w = static_cast<std::size_t>(open.back());
          open.pop_back();
          onStack[w] = 0;
          comp[w] = comps;
        } while (w != su);
        ++comps;
      }
    }
  }
  return comp;
}

}  // namespace Tarvane::Support
