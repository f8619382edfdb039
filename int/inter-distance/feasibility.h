// Feasibility test of the inter-distance constraint: can n tasks of one common
// length D start inside their windows [release, deadline] without overlapping?
//
// The test is a backward sweep over releases that keeps the deadlines in
// blocks (path-compressed union-find over deadline indexes) and folds every
// forbidden region of start times into residue classes modulo D (union-find by
// size with shifts), so that one test takes O(n log n) steps. The object is
// built once per bounding run and then asked for many distances by the binary
// search for the largest feasible one. Every array comes from the run's Region;
// check() allocates nothing.
//
// Private to the inter-distance propagator and its unit tests: include it
// from one source file only.
#pragma once

#include <algorithm>
#include <cstdint>

#include "kernel/support/region.h"

namespace Tarvane::Int::InterDistance {
namespace {

/// One task of the feasibility test or of the bound filter.
struct Task {
  /// Earliest start.
  long long release;
  /// Latest start (feasibility test) or latest completion (bound filter).
  long long deadline;
  /// Position in the bound filter's release order.
  int rank;
  /// Position of the deadline among the distinct deadlines, ascending.
  int deadline_index;
};

inline long long nonneg_mod(long long v, long long d) {
  long long r = v % d;
  return r < 0 ? r + d : r;
}

class Feasibility {
public:
  /// Builds the test for the bounds [x_i.min, x_i.max] of the views of x (any
  /// array with size() and elements offering min() and max()).
  template <class Array>
  Feasibility(Region& r, const Array& x) : Feasibility(r, static_cast<int>(x.size())) {
    for (int i = 0; i < n_; ++i) setWindow(i, x[i].min(), x[i].max());
    prepare();
  }

  /// Allocates the test for n tasks; give every window with setWindow() and
  /// call prepare() before check().
  Feasibility(Region& r, int n) : n_(n) {
    tasks_ = r.alloc<Task>(n_);
    byRelease_ = r.alloc<Task*>(n_);
    byDeadline_ = r.alloc<Task*>(n_);
    for (int i = 0; i < n_; ++i) {
      tasks_[i] = Task{0, 0, i, 0};
      byRelease_[i] = byDeadline_[i] = &tasks_[i];
    }
    deadlines_ = r.alloc<long long>(n_);
    countTree_ = r.alloc<int>(n_ + 1);
    blockParent_ = r.alloc<int>(n_ + 1);
    left_ = r.alloc<int>(n_ + 1);
    classParent_ = r.alloc<int>(n_ + 1);
    classSize_ = r.alloc<int>(n_ + 1);
    classShift_ = r.alloc<long long>(n_ + 1);
    residues_ = r.alloc<long long>(n_ + 1);
    owner_ = r.alloc<int>(n_ + 1);
    residueTree_ = r.alloc<int>(n_ + 1);
  }

  void setWindow(int i, long long release, long long deadline) {
    tasks_[i].release = release;
    tasks_[i].deadline = deadline;
  }

  /// Sorts the tasks by release (ties by deadline) and lists the distinct
  /// deadlines; needed after the windows changed.
  void prepare() {
    std::sort(byRelease_, byRelease_ + n_, [](const Task* a, const Task* b) {
      return a->release < b->release || (a->release == b->release && a->deadline < b->deadline);
    });
    std::sort(byDeadline_, byDeadline_ + n_, [](const Task* a, const Task* b) { return a->deadline < b->deadline; });
    m_ = 0;
    for (int i = 0; i < n_; ++i) {
      Task* t = byDeadline_[i];
      if (m_ == 0 || deadlines_[m_ - 1] != t->deadline) deadlines_[m_++] = t->deadline;
      t->deadline_index = m_ - 1;
    }
  }

  /// True when the tasks can start inside their windows pairwise at least D
  /// apart.
  bool check(int D);

  /// Merges every occupied residue from position F on that lies below limit
  /// into the class owning the residue at position A (see check()).
  void merge_residue_range(int F, long long limit, int A, int D);

private:
  // Fenwick tree of task counts over deadline indexes (1-based inside).
  void countAdd(int k) {
    for (int i = k + 1; i <= m_; i += i & -i) ++countTree_[i];
  }
  int countUpTo(int k) const {
    int s = 0;
    for (int i = k + 1; i > 0; i -= i & -i) s += countTree_[i];
    return s;
  }
  // Fenwick tree of occupied residues over residue positions.
  void residueAdd(int k, int v) {
    for (int i = k + 1; i <= residueCount_; i += i & -i) residueTree_[i] += v;
  }
  int residuesUpTo(int k) const {
    int s = 0;
    for (int i = k + 1; i > 0; i -= i & -i) s += residueTree_[i];
    return s;
  }
  /// Position of the c-th occupied residue (1-based c, 1 <= c <= occupied).
  int occupiedAt(int c) const {
    int pos = 0;
    for (int step = residueTop_; step > 0; step >>= 1) {
      if (pos + step <= residueCount_ && residueTree_[pos + step] < c) {
        pos += step;
        c -= residueTree_[pos];
      }
    }
    return pos;
  }
  /// Position of the first occupied residue after position k (or the list
  /// length when there is none).
  int nextOccupied(int k) const {
    int c = k < 0 ? 0 : residuesUpTo(k);
    return c == occupied_ ? residueCount_ : occupiedAt(c + 1);
  }
  int residuePosition(long long v) const {
    return static_cast<int>(std::lower_bound(residues_, residues_ + residueCount_, v) - residues_);
  }
  int findBlock(int k) {
    int root = k;
    while (blockParent_[root] != root) root = blockParent_[root];
    while (blockParent_[k] != root) {
      int next = blockParent_[k];
      blockParent_[k] = root;
      k = next;
    }
    return root;
  }
  long long shift(int j) const {
    if (classParent_[j] < 0) return 0;
    long long v = 0;
    for (;;) {
      v += classShift_[j];
      if (classParent_[j] == j) return v;
      j = classParent_[j];
    }
  }
  long long latestStart(int j, long long D) const {
    return deadlines_[j] + D - static_cast<long long>(countUpTo(j)) * D - shift(j);
  }
  /// Unites two class roots by size; keep stays root on equal sizes.
  int unite(int keep, int other) {
    int root = keep, child = other;
    if (classSize_[other] > classSize_[keep]) std::swap(root, child);
    classParent_[child] = root;
    classShift_[child] -= classShift_[root];
    classSize_[root] += classSize_[child];
    return root;
  }

  int n_;
  int m_ = 0;
  Task* tasks_;
  Task** byRelease_;
  Task** byDeadline_;
  long long* deadlines_;
  int* countTree_;
  int* blockParent_;
  int* left_;
  int* classParent_;
  int* classSize_;
  long long* classShift_;
  long long* residues_;
  int* owner_;
  int* residueTree_;
  int residueCount_ = 0;
  int occupied_ = 0;
  int residueTop_ = 1;
};

inline bool Feasibility::check(int Di) {
  if (Di == 0 || n_ == 0) return true;
  const long long D = Di;
  for (int i = 0; i <= m_; ++i) {
    countTree_[i] = 0;
    blockParent_[i] = i;
    left_[i] = i - 1;
    classParent_[i] = -1;
  }
  for (int i = 0; i < m_; ++i) residues_[i] = nonneg_mod(deadlines_[i], D);
  std::sort(residues_, residues_ + m_);
  residueCount_ = static_cast<int>(std::unique(residues_, residues_ + m_) - residues_);
  for (int i = 0; i <= residueCount_; ++i) {
    owner_[i] = -1;
    residueTree_[i] = 0;
  }
  occupied_ = 0;
  residueTop_ = 1;
  while (residueTop_ * 2 <= residueCount_) residueTop_ *= 2;

  int a = m_;
  int u = m_ - 1;
  for (int p = n_ - 1; p >= 0; --p) {
    const Task* t = byRelease_[p];
    const int k = t->deadline_index;
    countAdd(k);
    int root = findBlock(k);
    a = std::min(a, root);
    const long long sRoot = latestStart(root, D);
    for (int j = left_[root]; j >= 0 && latestStart(j, D) > sRoot; j = left_[root]) {
      blockParent_[j] = root;
      if (j == a) a = root;
      left_[root] = left_[j];
    }
    if (p > 0 && byRelease_[p - 1]->release == t->release) continue;

    const long long r = t->release;
    const long long sa = latestStart(a, D);
    if (sa < r) return false;
    if (sa - D + 1 >= r) continue;
    // Starts sa-D+1 .. r-1 are forbidden: activate the deadlines whose packed
    // starts can reach that region, then fold it into the residue classes.
    for (; u >= 0 && deadlines_[u] + D >= sa; --u) {
      classParent_[u] = u;
      classSize_[u] = 1;
      classShift_[u] = 0;
      const int pos = residuePosition(nonneg_mod(deadlines_[u], D));
      if (owner_[pos] >= 0) {
        owner_[pos] = unite(owner_[pos], u);
      } else {
        residueAdd(pos, 1);
        ++occupied_;
        owner_[pos] = u;
      }
    }
    const long long lo = nonneg_mod(sa - D, D);
    const long long hr = nonneg_mod(r, D);
    const int A = residuePosition(lo);
    int F = nextOccupied(A < residueCount_ && residues_[A] == lo ? A : A - 1);
    merge_residue_range(F, lo < hr ? hr : D, A, Di);
    if (lo >= hr) {
      F = nextOccupied(-1);
      merge_residue_range(F, hr, A, Di);
    }
  }
  return true;
}

inline void Feasibility::merge_residue_range(int F, long long limit, int A, int Di) {
  const long long D = Di;
  int target = owner_[A];
  const bool wasOccupied = target >= 0;
  for (int pos = F; pos < residueCount_ && residues_[pos] < limit;) {
    const int w = owner_[pos];
    classShift_[w] += nonneg_mod(residues_[pos] - residues_[A], D);
    target = target < 0 ? w : unite(target, w);
    owner_[pos] = -1;
    residueAdd(pos, -1);
    --occupied_;
    const int c = residuesUpTo(pos);
    if (c == occupied_) break;
    pos = occupiedAt(c + 1);
  }
  if (target < 0) return;
  owner_[A] = target;
  if (!wasOccupied) {
    residueAdd(A, 1);
    ++occupied_;
  }
}

}  // namespace
}  // namespace Tarvane::Int::InterDistance

namespace Tarvane::Int::InterDistance {
namespace {

/// Smallest difference between neighbouring values of the (assigned) views
/// of x; 2^63 - 1 with fewer than two views.
template <class Array>
long long assigned_distance(Region& r, const Array& x) {
  const int n = static_cast<int>(x.size());
  if (n < 2) return INT64_MAX;
  long long* v = r.alloc<long long>(n);
  for (int i = 0; i < n; ++i) v[i] = x[i].min();
  std::sort(v, v + n);
  long long best = INT64_MAX;
  for (int i = 1; i < n; ++i) best = std::min(best, v[i] - v[i - 1]);
  return best;
}

/// Largest distance in [lo, hi] for which the tasks of x are feasible, or -1
/// when lo already is infeasible. Relies on feasibility being monotone in the
/// distance.
template <class Array>
int maximum_feasible_distance(Region& r, const Array& x, int lo, int hi) {
  Feasibility f(r, x);
  if (!f.check(lo)) return -1;
  if (lo == hi || f.check(hi)) return hi;
  if (hi - lo < 2) return lo;
  int lower = lo, upper = hi;
  while (upper - lower > 1) {
    const int mid = lower + static_cast<int>(static_cast<unsigned int>(upper - lower) / 2u);
    if (f.check(mid))
      lower = mid;
    else
      upper = mid;
  }
  return lower;
}

}  // namespace
}  // namespace Tarvane::Int::InterDistance
