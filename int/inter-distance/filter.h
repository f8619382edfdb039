// Bound filter of the inter-distance constraint: for one distance d, one pass
// raises the release (earliest start) of every task to the smallest start it
// has in some placement of all tasks inside their windows without overlap.
// Upper bounds are the same pass over mirrored time (a start s becomes -s-d).
//
// A pass has four stages:
//  1. forbidden regions: a backward sweep over releases packs the tasks
//     against their deadlines; where the packed latest start comes closer to a
//     release than d, the starts in between are forbidden for every task
//     (and the pass fails when the latest start falls below a release);
//  2. completion table: table[k][u] is the earliest completion of k tasks
//     started back to back from the release of rank u, skipping regions;
//  3. a sweep over deadlines that groups the tasks inserted so far into
//     blocks and turns every block into intervals of impossible starts (a
//     task starting after the (z+1)-th latest start before the deadline must
//     leave at least end - z block tasks before it, which cannot have
//     completed before table[end - z][e]);
//  4. notify: each interval moves the new bounds of the ranks it covers past
//     its end; ranks whose bounds meet are merged (links pointing right), so
//     that new bounds stay non-decreasing in release order.
// Quadratic in time and space. Every array comes from the run's Region.
// Private to the inter-distance propagator and its unit tests.
#pragma once

#include <algorithm>
#include <cstdint>

#include "int/inter-distance/feasibility.h"

namespace Tarvane::Int::InterDistance {
namespace {

class Filter {
public:
  static constexpr long long infinity = INT64_MAX;
  /// Next-pointer mark of an interval kept out of the list.
  static constexpr long long unlinked = -2;

  /// Sizes the filter for n tasks of length d; throws MemoryExhausted when
  /// the completion table or the interval list cannot be sized.
  Filter(Region& r, int n, long long d) : n_(n), d_(d) {
    const long long nn = n;
    if ((((1LL << 61) - 1) / (nn + 1)) < nn || (((1LL << 59) - 4) / (nn + 3)) < nn) throw MemoryExhausted();
    // One allocation for everything: a filter that runs again and again
    // then reuses one large block instead of mapping several fresh ones.
    const long long nodes = nn * (nn + 3) / 2 + 3;
    const long long words = 3 * nn /* tasks */ + 2 * nn /* orders */ + 2 * nn /* regions */ +
                            (nn + 1) * nn /* table */ + (nn + 2) /* ladder */ + 4 * nodes /* nodes */ +
                            2 * nn /* bounds, latest starts */ + (7 * nn + 7) / 2 /* int and byte arrays */ + 8;
    char* p = reinterpret_cast<char*>(r.alloc<long long>(words));
    tasks_ = carve<Task>(p, nn);
    byRelease_ = carve<Task*>(p, nn);
    byDeadline_ = carve<Task*>(p, nn);
    regionLo_ = carve<long long>(p, nn);
    regionHi_ = carve<long long>(p, nn);
    table_ = carve<long long>(p, (nn + 1) * nn);
    ladder_ = carve<long long>(p, nn + 2);
    nodes_ = carve<Node>(p, nodes);
    newBound_ = carve<long long>(p, nn);
    latest_ = carve<long long>(p, nn);
    groupFirst_ = carve<int>(p, nn);
    lastNode_ = carve<int>(p, nn);
    link_ = carve<int>(p, nn);
    regionCursor_ = carve<int>(p, nn);
    blockHead_ = carve<int>(p, nn);
    inserted_ = carve<unsigned char>(p, nn);
  }

  /// The tasks of the pass: fill release and deadline (latest completion);
  /// after a successful pass each release holds the new earliest start.
  Task* tasks() { return tasks_; }

  /// Runs one pass; false when no placement exists.
  bool pass() {
    sort_tasks();
    if (!forbiddenRegions()) return false;
    completionTable();
    sweep();
    return true;
  }

  /// Release order (ties by deadline), deadline order (ties by release),
  /// ranks and deadline indexes.
  void sort_tasks() {
    for (int i = 0; i < n_; ++i) byRelease_[i] = byDeadline_[i] = &tasks_[i];
    std::sort(byRelease_, byRelease_ + n_, [](const Task* a, const Task* b) {
      return a->release < b->release || (a->release == b->release && a->deadline < b->deadline);
    });
    std::sort(byDeadline_, byDeadline_ + n_, [](const Task* a, const Task* b) {
      return a->deadline < b->deadline || (a->deadline == b->deadline && a->release < b->release);
    });
    for (int i = 0; i < n_; ++i) byRelease_[i]->rank = i;
    deadlineCount_ = 0;
    for (int i = 0; i < n_; ++i) {
      if (i == 0 || byDeadline_[i]->deadline != byDeadline_[i - 1]->deadline) ++deadlineCount_;
      byDeadline_[i]->deadline_index = deadlineCount_ - 1;
    }
  }

  /// Applies the interval of node to the ranks from cursor a leftwards and
  /// returns the new cursor.
  int notify(int node, int a);

private:
  long long& table(int k, int u) { return table_[static_cast<long long>(k) * n_ + u]; }
  bool forbiddenRegions();
  void completionTable();
  void sweep();
  void ladder(long long deadline, int steps);
  void insertInterval(int c, int z, int& anchor, int search, int p);
  void linkAfter(int c, int after) {
    const long long next = nodes_[after].next;
    nodes_[c].prev = after;
    nodes_[c].next = next;
    nodes_[after].next = c;
    if (next >= 0) nodes_[next].prev = c;
  }
  /// Representative of rank a: follow the links that point right.
  int representative(int a) {
    int root = a;
    while (link_[root] > root) root = link_[root];
    while (link_[a] > a && link_[a] != root) {
      const int next = link_[a];
      link_[a] = root;
      a = next;
    }
    return root;
  }
  int nextInserted(int q, int limit) const {
    for (++q; q <= limit; ++q)
      if (inserted_[q]) return q;
    return -1;
  }
  int previousInserted(int q) const {
    for (--q; q >= 0; --q)
      if (inserted_[q]) return q;
    return -1;
  }

  /// One interval of impossible starts, in a doubly linked list.
  struct Node {
    long long lo;
    long long hi;
    long long prev;
    long long next;
  };
  template <class T>
  static T* carve(char*& p, long long n) {
    T* a = reinterpret_cast<T*>(p);
    p += ((static_cast<long long>(sizeof(T)) * n + 7) / 8) * 8;
    return a;
  }

  int n_;
  long long d_;
  Task* tasks_;
  Task** byRelease_;
  Task** byDeadline_;
  int deadlineCount_ = 0;
  long long* regionLo_;
  long long* regionHi_;
  int regionCount_ = 0;
  long long* table_;
  long long* ladder_;
  Node* nodes_;
  int nodeCount_ = 0;
  int* groupFirst_;
  int* lastNode_;
  long long* newBound_;
  int* link_;
  long long* latest_;
  int* regionCursor_;
  unsigned char* inserted_;
  int* blockHead_;
};

inline bool Filter::forbiddenRegions() {
  // Tasks are taken by decreasing release. latest_[k] is the latest start of
  // the first of the tasks taken so far whose deadline is at most distinct
  // deadline k, when they are packed back to back against that deadline
  // without starting in a forbidden region (before any task, the deadline
  // itself, a latest completion). Regions sit in a stack whose newest
  // (leftmost) region has the lowest index; regionCursor_[k] is the next
  // region latest_[k] can still fall into, as latest_[k] only moves left.
  for (int i = 0; i < n_; ++i) latest_[byDeadline_[i]->deadline_index] = byDeadline_[i]->deadline;
  for (int k = 0; k < deadlineCount_; ++k) regionCursor_[k] = n_ - 1;
  int top = n_ - 1;
  long long least = infinity, bound = infinity;
  for (int w = n_ - 1; w >= 0; --w) {
    const Task* t = byRelease_[w];
    for (int k = t->deadline_index; k < deadlineCount_; ++k) {
      long long& l = latest_[k];
      l -= d_;
      for (int& g = regionCursor_[k]; g > top; --g) {
        if (l < regionLo_[g]) continue;
        if (l <= regionHi_[g]) {
          l = regionLo_[g] - 1;
          --g;
        }
        break;
      }
      least = std::min(least, l);
    }
    // least: over every deadline, the latest start of the first of the tasks
    // released at or after f. Once the last task released at f is packed it
    // becomes bound. A bound before f leaves those tasks no room: no
    // placement. A task started at s with bound - d < s < f would start
    // before every one of them and still run at bound, by which the first of
    // them must have started: the starts bound - d + 1 .. f - 1 are forbidden
    // for every task. A region that reaches the newest one extends it.
    const long long f = t->release;
    if (w == 0 || byRelease_[w - 1]->release < f) bound = least;
    if (bound < f) return false;
    if (bound - d_ + 1 < f) {
      if (top == n_ - 1 || f < regionLo_[top + 1]) {
        regionLo_[top] = bound - d_ + 1;
        regionHi_[top] = f - 1;
        --top;
      } else {
        regionLo_[top + 1] = std::min(regionLo_[top + 1], bound - d_ + 1);
      }
    }
  }
  regionCount_ = 0;
  for (int g = top + 1; g < n_; ++g) {
    regionLo_[regionCount_] = regionLo_[g];
    regionHi_[regionCount_] = regionHi_[g];
    ++regionCount_;
  }
  return true;
}

// table(k, u): the earliest completion of k tasks started back to back from
// the release of rank u, each start moved past the forbidden region it falls
// into. Equal lengths make this packing optimal, so any k tasks released at
// or after rank u are complete no earlier than table(k, u).
inline void Filter::completionTable() {
  for (int u = 0; u < n_; ++u) {
    table(0, u) = byRelease_[u]->release;
    int g = 0;
    for (int k = 1; k <= n_; ++k) {
      long long t = table(k - 1, u);
      while (g < regionCount_ && regionHi_[g] < t) ++g;
      if (g < regionCount_ && regionLo_[g] <= t) t = regionHi_[g] + 1;
      table(k, u) = t + d_;
    }
  }
}

// ladder_[k]: the latest start of the first of k tasks packed back to back
// against `deadline` (a latest completion) outside the forbidden regions. So
// a task started after ladder_[z + 1] leaves room for at most z tasks that
// start after it and complete by the deadline.
inline void Filter::ladder(long long deadline, int steps) {
  ladder_[0] = deadline;
  int g = regionCount_ - 1;
  for (int k = 1; k <= steps; ++k) {
    long long v = ladder_[k - 1] - d_;
    while (g >= 0 && regionLo_[g] > v) --g;
    if (g >= 0 && v <= regionHi_[g]) {
      v = regionLo_[g] - 1;
      --g;
    }
    ladder_[k] = v;
  }
}

inline void Filter::insertInterval(int c, int z, int& anchor, int search, int p) {
  if (z == 0) {
    linkAfter(c, anchor);
    anchor = c;
    groupFirst_[p] = c;
    return;
  }
  // Find a start node left of the new interval's place, then walk forward
  // past every node whose lo lies below the new lo.
  const long long lo = nodes_[c].lo;
  int s = search;
  while (nodes_[s].lo > lo) {
    if (s + 1 < c && nodes_[s + 1].next != unlinked && nodes_[s + 1].lo < nodes_[s].lo) {
      ++s;
    } else {
      const long long prev = nodes_[s].prev;
      s = prev < 0 ? 0 : static_cast<int>(prev);
    }
  }
  while (nodes_[s].next >= 0 && nodes_[nodes_[s].next].lo <= lo - 1) s = static_cast<int>(nodes_[s].next);
  if (nodes_[c].hi < lo) {
    // An empty interval cannot move a bound; keeping it out of the list saves
    // every later walk from stepping over it. It remembers its place (s) in
    // case the final re-notification gives it an end.
    nodes_[c].prev = s;
    nodes_[c].next = unlinked;
    return;
  }
  linkAfter(c, s);
}

// The ranks (release order) carry candidate earliest starts in newBound_,
// kept non-decreasing in release order; ranks with equal candidates are
// merged, their links pointing right to a representative. An interval of
// impossible starts [lo, hi] moves every candidate inside it to hi + 1; a
// candidate moved that way may land in the next interval of the list, which
// is applied in turn. lastNode_[a] remembers how far along the list rank a
// has been pushed, so that later intervals continue from there.
inline int Filter::notify(int node, int a) {
  const long long lo = nodes_[node].lo;
  while (link_[a] >= 0 && link_[a] < a && newBound_[link_[a]] >= lo) a = link_[a];
  if (lo > newBound_[a]) return a;
  for (int cur = node;;) {
    const long long hi = nodes_[cur].hi;
    if (newBound_[a] <= hi) {
      // Every rank released by hi + 1 ends with the same new bound: merge.
      while (a < n_ - 1 && byRelease_[a + 1]->release <= hi + 1) {
        const int saved = link_[a];
        link_[a] = a + 1;
        a = representative(a);
        link_[a] = saved;
      }
      if (newBound_[a] <= hi) newBound_[a] = hi + 1;
    }
    const int at = nodes_[cur].next != unlinked ? cur : static_cast<int>(nodes_[cur].prev);
    if (nodes_[at].lo >= nodes_[lastNode_[a]].lo) lastNode_[a] = at;
    const long long next = nodes_[lastNode_[a]].next;
    if (next < 0 || nodes_[next].lo > newBound_[a]) return a;
    cur = static_cast<int>(next);
  }
}

inline void Filter::sweep() {
  nodes_[0].lo = nodes_[0].hi = -infinity;
  nodes_[0].prev = -1;
  nodes_[0].next = 1;
  nodes_[1].lo = nodes_[1].hi = infinity;
  nodes_[1].prev = 0;
  nodes_[1].next = -1;
  nodeCount_ = 2;
  for (int u = 0; u < n_; ++u) {
    link_[u] = u - 1;
    inserted_[u] = 0;
    newBound_[u] = byRelease_[u]->release;
    lastNode_[u] = 0;
    groupFirst_[u] = 0;
    blockHead_[u] = u;
  }
  // Tasks are inserted by increasing deadline; nodes 0 and 1 are sentinel
  // intervals at minus and plus infinity. Inserted ranks form blocks of tasks
  // that, started back to back from the release of the block's head, leave
  // no gap: a rank is taken into the block on its left when it is released
  // before that block can be done (blockHead_[q] < q), and heads a block of
  // its own otherwise. cmin and mx are the smallest and largest inserted
  // ranks.
  int anchor = 0, cmin = n_, mx = 0;
  for (int v = 0; v < n_; ++v) {
    const Task* t = byDeadline_[v];
    const int p = t->rank;
    inserted_[p] = 1;
    const int cminNext = std::min(cmin, p);
    blockHead_[p] = p;
    int end = 1;
    if (p >= mx)
      mx = p;
    else
      for (int q = p + 1; q <= mx; ++q) end += inserted_[q];
    // end: the inserted tasks from rank p on. Does p extend the block on its
    // left? It does when p, started at its release, completes no later than
    // the tasks from that block's head h up to p started back to back from
    // h's release: p is released before they can be done.
    int e = p;
    if (cmin < p) {
      int i = end, h = p;
      for (int q = previousInserted(p); q >= 0; q = previousInserted(q)) {
        ++i;
        if (blockHead_[q] >= q) {
          h = q;
          break;
        }
      }
      if (table(1, p) <= table(i - end + 1, h)) {
        e = h;
        end = i;
      }
    }
    // Absorb the ranks on the right released before the block completes.
    if (e < mx) {
      int a2 = end;
      for (int x = e;;) {
        const int q = nextInserted(x, mx);
        if (q < 0 || table(1, q) > table(end + 2 - a2, e)) break;
        --a2;
        blockHead_[q] = e;
        x = q;
        if (q >= mx) break;
      }
    }
    // Intervals are made once per distinct deadline, after every task with
    // that deadline is inserted.
    if (v + 1 < n_ && byDeadline_[v + 1]->deadline == t->deadline) {
      cmin = cminNext;
      continue;
    }
    // The `end` inserted tasks from block head e on are released no earlier
    // than e and complete by this deadline. A task started at s after
    // ladder_[z + 1] has at most z of them after it, so at least end - z of
    // them complete before s, which cannot happen before table(end - z, e):
    // the starts ladder_[z + 1] + 1 .. table(end - z, e) - 1 are impossible
    // for every task. The intervals for z below the count of an earlier head
    // were made there; moving to the head of the block on the left adds its
    // tasks to the count. When no block is left (e = -1) the intervals are
    // empty but keep their places for the final pass.
    ladder(t->deadline, std::min(v + 2, n_ + 1));
    int a = n_ - 1, z0 = 0, search = 0;
    for (;;) {
      for (int z = z0; z < end; ++z) {
        const int c = nodeCount_++;
        nodes_[c].lo = ladder_[z + 1] + 1;
        nodes_[c].hi = e == -1 ? -infinity : table(end - z, e) - 1;
        insertInterval(c, z, anchor, search, p);
        a = notify(c, a);
        search = static_cast<int>(nodes_[c].prev);
      }
      if (e == -1) break;
      z0 = end;
      int endNext = end + 1;
      if (e <= cminNext) {
        e = -1;
      } else {
        const int k = previousInserted(e);
        const int h = blockHead_[k];
        int cur = k;
        for (int q = previousInserted(cur); cur > h && q >= 0; q = previousInserted(cur)) {
          cur = q;
          ++endNext;
        }
        e = cur;
      }
      end = endNext;
    }
    cmin = cminNext;
  }
  // Hand the new bounds to the tasks; intervals created out of order within a
  // deadline group are applied once more with their neighbours' ends.
  for (int v = 0; v < n_; ++v) {
    Task* t = byDeadline_[v];
    t->release = newBound_[representative(t->rank)];
    if (v + 1 < n_ && byDeadline_[v + 1]->deadline == t->deadline) continue;
    const int k = groupFirst_[t->rank];
    int a = n_ - 1;
    long long carried = nodes_[k].hi;
    for (int j = k + 1; j < nodeCount_ && nodes_[j].lo < nodes_[j - 1].lo; ++j) {
      const long long own = nodes_[j].hi;
      nodes_[j].hi = carried;
      carried = own;
      if (nodes_[j].next == unlinked && nodes_[j].hi >= nodes_[j].lo) {
        int at = static_cast<int>(nodes_[j].prev);
        while (nodes_[at].next >= 0 && nodes_[nodes_[at].next].lo <= nodes_[j].lo - 1) at = static_cast<int>(nodes_[at].next);
        linkAfter(j, at);
      }
      a = notify(j, a);
    }
  }
}

}  // namespace
}  // namespace Tarvane::Int::InterDistance
