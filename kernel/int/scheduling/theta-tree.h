// Theta-Lambda tree: a balanced binary tree over the tasks, with leaves in
// ascending order of earliest start, that answers in O(1) the earliest
// completion of the tasks in Theta and, with one gray (Lambda) task added,
// the largest such completion and the gray task responsible for it. Insertion
// and removal are O(log n).
//
// The same tree computes energy envelopes for cumulative resources: a leaf's
// "base" is then C * est and its weight the task's energy, so the root value
// is max over left cuts of C * est + energy.
#pragma once

#include <algorithm>
#include <vector>

namespace Tarvane::Int::Scheduling {

class ThetaLambdaTree {
public:
  /// Smaller than any completion time or envelope the rules compute.
  static constexpr long long minusInf = -(1LL << 60);
  /// Larger than any time of a task (times are within the integer limits).
  static constexpr long long maxTime = 1LL << 40;

  /// Leaves for n tasks; order[k] is the task at leaf k (ascending start).
  explicit ThetaLambdaTree(const std::vector<int>& order) {
    const int n = static_cast<int>(order.size());
    size_ = 1;
    while (size_ < n) size_ <<= 1;
    node_.assign(2 * static_cast<std::size_t>(size_), Node{});
    leaf_.assign(static_cast<std::size_t>(n), 0);
    for (int k = 0; k < n; ++k) leaf_[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])] = k;
  }

  /// Puts task i into Theta with weight w and envelope base + w.
  void insertTheta(int i, long long base, long long w) {
    Node& l = leaf(i);
    l = Node{w, base + w, w, base + w, -1, -1};
    update(i);
  }
  /// Moves task i from Theta to Lambda (gray).
  void insertLambda(int i, long long base, long long w) {
    Node& l = leaf(i);
    l = Node{0, minusInf, w, base + w, i, i};
    update(i);
  }
  void remove(int i) {
    leaf(i) = Node{};
    update(i);
  }
  long long sum() const { return node_[1].sum; }
  long long env() const { return node_[1].env; }
  long long lambdaEnv() const { return node_[1].lenv; }
  /// The gray task responsible for lambdaEnv(), -1 when none.
  int responsible() const { return node_[1].renv; }

private:
  struct Node {
    long long sum = 0;
    long long env = minusInf;
    long long lsum = 0;
    long long lenv = minusInf;
    int rsum = -1;
    int renv = -1;
  };

  Node& leaf(int i) { return node_[static_cast<std::size_t>(size_ + leaf_[static_cast<std::size_t>(i)])]; }

  // Picks the larger candidate; on a tie the one that names a gray task, so
  // that a value reached through a gray task always reports it.
  static void pick(long long& v, int& r, long long cv, int cr) {
    if (cv > v || (cv == v && r < 0 && cr >= 0)) {
      v = cv;
      r = cr;
    }
  }

  void update(int i) {
    std::size_t k = static_cast<std::size_t>(size_ + leaf_[static_cast<std::size_t>(i)]) >> 1;
    while (k >= 1) {
      const Node& l = node_[2 * k];
      const Node& r = node_[2 * k + 1];
      Node& t = node_[k];
      t.sum = l.sum + r.sum;
      t.env = std::max(r.env, l.env + r.sum);
      t.lsum = l.lsum + r.sum;
      t.rsum = l.rsum;
      pick(t.lsum, t.rsum, l.sum + r.lsum, r.rsum);
      t.lenv = r.lenv;
      t.renv = r.renv;
      pick(t.lenv, t.renv, l.env + r.lsum, r.rsum);
      pick(t.lenv, t.renv, l.lenv + r.sum, l.renv);
      k >>= 1;
    }
  }

  int size_ = 1;
  std::vector<Node> node_;
  std::vector<int> leaf_;
};

}  // namespace Tarvane::Int::Scheduling
