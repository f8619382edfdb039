#include "kernel/int/distinct-dom.h"

#include <algorithm>

#include "kernel/support/components.h"

namespace Tarvane::Int::Distinct {

bool dom_filter(const std::vector<std::vector<int>>& dom, std::vector<std::vector<int>>& drop) {
  const int n = static_cast<int>(dom.size());
  drop.assign(static_cast<std::size_t>(n), {});
  // Values numbered densely.
  std::vector<int> vals;
  for (const auto& d : dom) vals.insert(vals.end(), d.begin(), d.end());
  std::sort(vals.begin(), vals.end());
  vals.erase(std::unique(vals.begin(), vals.end()), vals.end());
  const int m = static_cast<int>(vals.size());
  if (m < n) return false;
  auto index = [&vals](int v) {
    return static_cast<int>(std::lower_bound(vals.begin(), vals.end(), v) - vals.begin());
  };
  std::vector<std::vector<int>> adj(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    for (int v : dom[static_cast<std::size_t>(i)]) adj[static_cast<std::size_t>(i)].push_back(index(v));

  // Maximum matching by augmenting paths (iterative depth-first search).
  std::vector<int> varOf(static_cast<std::size_t>(m), -1), valOf(static_cast<std::size_t>(n), -1);
  std::vector<int> seen(static_cast<std::size_t>(m), -1);
  std::vector<std::pair<int, std::size_t>> stack;
  std::vector<int> via(static_cast<std::size_t>(n), -1);  // value through which a view was reached
  for (int s = 0; s < n; ++s) {
    // Greedy first: a free value in the domain.
    bool done = false;
    for (int v : adj[static_cast<std::size_t>(s)])
      if (varOf[static_cast<std::size_t>(v)] < 0) {
        varOf[static_cast<std::size_t>(v)] = s;
        valOf[static_cast<std::size_t>(s)] = v;
        done = true;
        break;
      }
    if (done) continue;
    stack.assign(1, {s, 0});
    int freeVal = -1;
    while (!stack.empty() && freeVal < 0) {
      auto& [x, k] = stack.back();
      const auto& a = adj[static_cast<std::size_t>(x)];
      if (k == a.size()) {
        stack.pop_back();
        continue;
      }
      int v = a[k++];
      if (seen[static_cast<std::size_t>(v)] == s) continue;
      seen[static_cast<std::size_t>(v)] = s;
      int y = varOf[static_cast<std::size_t>(v)];
      if (y < 0) {
        freeVal = v;
      } else {
        via[static_cast<std::size_t>(y)] = v;
        stack.emplace_back(y, 0);
      }
    }
    if (freeVal < 0) return false;
    // Flip the path: every view on the stack takes the value that led on.
    int v = freeVal;
    for (std::size_t j = stack.size(); j-- > 0;) {
      int x = stack[j].first;
      int old = valOf[static_cast<std::size_t>(x)];
      valOf[static_cast<std::size_t>(x)] = v;
      varOf[static_cast<std::size_t>(v)] = x;
      v = old;
    }
  }

  // Oriented graph: nodes 0..n-1 views, n..n+m-1 values. A matched edge
  // points from the view to its value, an unmatched one from the value to
  // the view.
  const int N = n + m;
  std::vector<std::vector<int>> out(static_cast<std::size_t>(N));
  for (int i = 0; i < n; ++i)
    for (int v : adj[static_cast<std::size_t>(i)]) {
      if (valOf[static_cast<std::size_t>(i)] == v)
        out[static_cast<std::size_t>(i)].push_back(n + v);
      else
        out[static_cast<std::size_t>(n + v)].push_back(i);
    }

  // Nodes reachable from a free value.
  std::vector<char> reach(static_cast<std::size_t>(N), 0);
  std::vector<int> work;
  for (int v = 0; v < m; ++v)
    if (varOf[static_cast<std::size_t>(v)] < 0) {
      reach[static_cast<std::size_t>(n + v)] = 1;
      work.push_back(n + v);
    }
  while (!work.empty()) {
    int u = work.back();
    work.pop_back();
    for (int w : out[static_cast<std::size_t>(u)])
      if (!reach[static_cast<std::size_t>(w)]) {
        reach[static_cast<std::size_t>(w)] = 1;
        work.push_back(w);
      }
  }

  // Strongly connected components of the residual graph.
  const std::vector<int> comp = Support::strong_components(out);

  for (int i = 0; i < n; ++i)
    for (std::size_t k = 0; k < adj[static_cast<std::size_t>(i)].size(); ++k) {
      int v = adj[static_cast<std::size_t>(i)][k];
      if (valOf[static_cast<std::size_t>(i)] == v) continue;
      if (reach[static_cast<std::size_t>(n + v)]) continue;
      if (comp[static_cast<std::size_t>(n + v)] == comp[static_cast<std::size_t>(i)]) continue;
      drop[static_cast<std::size_t>(i)].push_back(dom[static_cast<std::size_t>(i)][k]);
    }
  return true;
}

}  // namespace Tarvane::Int::Distinct
