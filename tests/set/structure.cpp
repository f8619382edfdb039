// Harness families of the structural set constraints: element, channels,
// weights, convexity, sequence, precedence, if-then-else, at most one
// common element, and the smallest and largest element.
#include "common.h"

namespace {

using namespace SetTests;
using Test::Set::SetAssignment;
using Test::Set::SetTest;

/// z = x_y over set variables, and over constant sets.
class ElementVar : public SetTest {
public:
  // The trailing 1 matches the single integer variable read through a.ints(0) in is_solution and
  // y[0] in post.
  ElementVar() : SetTest("Element::Var", 3, IntSet(0, 1), false, 1) {}
  bool is_solution(const SetAssignment& a) const override {
    const int y = a.ints(0);
    // y is range-checked first because it then indexes a[y]; a[2] is the result variable z.
    return y >= 0 && y < 2 && same(a[y], a[2]);
  }
  void post(Space& home, SetVarArray& x, IntVarArray& y) override {
    element(home, SetVarArgs{x[0], x[1]}, y[0], x[2]);
  }
};
class ElementConst : public SetTest {
public:
  ElementConst() : SetTest("Element::Const", 1, IntSet(-1, 2), false, 1) {}
  // Table indexed by y; entry 1 is the empty set, and any y outside 0..3 has no solution.
  IntSetArgs c{IntSet{0, 1}, IntSet(), IntSet{-1, 2}, IntSet{1}};
  bool is_solution(const SetAssignment& a) const override {
    const int y = a.ints(0);
    return y >= 0 && y < 4 && same(c[y], a[0]);
  }
  void post(Space& home, SetVarArray& x, IntVarArray& y) override { element(home, c, y[0], x[0]); }
};

/// z = a[y0 + 2 * y1] over a 2 x 2 matrix of set variables.
class ElementMatrix : public SetTest {
public:
  ElementMatrix() : SetTest("Element::Matrix", 2, IntSet(0, 1), false, 2) {}
  bool is_solution(const SetAssignment& a) const override {
    // Row-major index with width 2, e.g. y0 = 0 and y1 = 1 give k = 2, which selects the one
    // variable cell a[0].
    const int k = a.ints(0) + 2 * a.ints(1);
    const IntSet cell[4] = {IntSet{0}, IntSet(), a[0], IntSet{0, 1}};
    return same(cell[k], a[1]);
  }
  void post(Space& home, SetVarArray& x, IntVarArray& y) override {
    // Cells 0, 1 and 3 are SetVars whose lower and upper bounds are equal, so they are fixed to
    // the same constants as cell[] in is_solution.
    SetVarArgs m{SetVar(home, IntSet{0}, IntSet{0}), SetVar(home, IntSet(), IntSet()), x[0],
                 SetVar(home, IntSet{0, 1}, IntSet{0, 1})};
    element(home, m, y[0], 2, y[1], 2, x[1]);
  }
};

/// z = op over x_k for k in y.
class ElementOp : public SetTest {
public:
  explicit ElementOp(SetOpType op) : SetTest("Element::Op::" + str(op), 4, IntSet(0, 1)), op_(op) {}
  bool is_solution(const SetAssignment& a) const override {
    const IntSet sel = a[2];
    // Intersection starts from the whole universe {0,1}, the same universe passed to element in
    // post, and union from the empty set; so an empty selector a[2] requires a[3] to be {0,1} or
    // empty respectively.
    IntSet acc = op_ == SOT_INTER ? IntSet(0, 1) : IntSet();
    for (int k : elems(sel)) {
      // A disjoint union over selected sets that share an element has no value, so that assignment
      // is no solution.
      if (!defined(acc, op_, a[k])) return false;
      acc = apply(acc, op_, a[k]);
    }
    return same(acc, a[3]);
  }
  void post(Space& home, SetVarArray& x, IntVarArray&) override {
    element(home, op_, SetVarArgs{x[0], x[1]}, x[2], x[3], IntSet(0, 1));
  }

private:
  SetOpType op_;
};

/// b_i <=> i in x.
class ChannelBool : public SetTest {
public:
  ChannelBool() : SetTest("Channel::Bool", 1, IntSet(0, 2), false, 3) {}
  bool is_solution(const SetAssignment& a) const override {
    for (int i = 0; i < 3; ++i) {
      const int b = a.ints(i);
      // Each b must be 0 or 1 and agree with membership of i, e.g. x = {0,2} accepts only b = 1,
      // 0, 1.
      if (b < 0 || b > 1 || (b == 1) != a[0].in(i)) return false;
    }
    return true;
  }
  void post(Space& home, SetVarArray& x, IntVarArray& y) override {
    BoolVarArgs b;
    for (int i = 0; i < 3; ++i) {
      // Each integer y[i] is tied to a fresh BoolVar so the Boolean channel can be posted while
      // the harness enumerates integer values.
      BoolVar v(home, 0, 1);
      channel(home, v, y[i]);
      b << v;
    }
    channel(home, b, x[0]);
  }
};

/// x_i = j <=> i in y_j.
class ChannelInt : public SetTest {
public:
  ChannelInt() : SetTest("Channel::Int", 2, IntSet(0, 1), false, 2) {}
  bool is_solution(const SetAssignment& a) const override {
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j)
        if ((a.ints(i) == j) != a[j].in(i)) return false;
    return true;
  }
  void post(Space& home, SetVarArray& x, IntVarArray& y) override {
    channel(home, IntVarArgs{y[0], y[1]}, SetVarArgs{x[0], x[1]});
  }
};

/// j in x_i <=> i in y_j.
class ChannelSet : public SetTest {
public:
  ChannelSet() : SetTest("Channel::Set", 4, IntSet(0, 1)) {}
  bool is_solution(const SetAssignment& a) const override {
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j)
        if (a[i].in(j) != a[2 + j].in(i)) return false;
    return true;
  }
  void post(Space& home, SetVarArray& x, IntVarArray&) override {
    channel(home, SetVarArgs{x[0], x[1]}, SetVarArgs{x[2], x[3]});
  }
};

/// y_0 < y_1 < y_2 and x = {y_0, y_1, y_2}.
class ChannelSorted : public SetTest {
public:
  ChannelSorted() : SetTest("ChannelSorted", 1, IntSet(-1, 2), false, 2) {}
  bool is_solution(const SetAssignment& a) const override {
    // With two integers this requires y0 < y1 and x = {y0, y1}, so x has exactly two elements,
    // e.g. y = (-1, 2) needs x = {-1, 2}.
    return a.ints(0) < a.ints(1) && same(a[0], IntSet{a.ints(0), a.ints(1)});
  }
  void post(Space& home, SetVarArray& x, IntVarArray& y) override {
    channelSorted(home, IntVarArgs{y[0], y[1]}, x[0]);
  }
};

/// y = sum of the weights of the elements of x.
class Weights : public SetTest {
public:
  Weights() : SetTest("Weights", 1, IntSet(-1, 3), false, 1) {}
  bool is_solution(const SetAssignment& a) const override {
    int s = 0;
    for (int v : elems(a[0])) {
      // Negative elements have no entry in w, so a set containing -1 is rejected; e.g. x = {0,3}
      // sums 2 + 3 = 5 and x = {1,2} sums -1 + 1 = 0.
      if (v < 0) return false;
      s += w[v];
    }
    return s == a.ints(0);
  }
  void post(Space& home, SetVarArray& x, IntVarArray& y) override {
    const int e[] = {0, 1, 2, 3};
    // Elements 0..3 are paired position by position with the weights in w, the table is_solution
    // also uses.
    weights(home, SharedArray<int>(4, e), SharedArray<int>(4, w), x[0], y[0]);
  }
  // Weight of element v is w[v]; post and is_solution both read this array.
  const int w[4] = {2, -1, 1, 3};
};

// A set is convex when it has at most one range, so the empty set with zero ranges counts as
// convex.
bool convex_set(const IntSet& s) { return s.ranges() <= 1; }

class Convex : public SetTest {
public:
  Convex() : SetTest("Convex::Single", 1, IntSet(-2, 2)) {}
  bool is_solution(const SetAssignment& a) const override { return convex_set(a[0]); }
  void post(Space& home, SetVarArray& x, IntVarArray&) override { convex(home, x[0]); }
};
class ConvexHull : public SetTest {
public:
  ConvexHull() : SetTest("Convex::Hull", 2, IntSet(-1, 2)) {}
  bool is_solution(const SetAssignment& a) const override {
    const IntSet x = a[0];
    // Empty x forces an empty hull; otherwise y is the whole interval, e.g. x = {-1,2} needs y =
    // {-1,0,1,2}.
    return x.empty() ? a[1].empty() : same(a[1], IntSet(x.min(), x.max()));
  }
  void post(Space& home, SetVarArray& x, IntVarArray&) override { convex(home, x[0], x[1]); }
};

bool ordered(const SetAssignment& a, int n) {
  // last starts below every domain value so the first nonempty set always passes; empty sets are
  // skipped without resetting last, e.g. {0}, {}, {1,2} passes and {0,1}, {1} fails.
  long long last = -1000;
  for (int i = 0; i < n; ++i) {
    const std::vector<int> v = elems(a[i]);
    if (v.empty()) continue;
    if (v.front() <= last) return false;
    last = v.back();
  }
  return true;
}
class Sequence : public SetTest {
public:
  Sequence() : SetTest("Sequence::Plain", 3, IntSet(0, 2)) {}
  bool is_solution(const SetAssignment& a) const override { return ordered(a, 3); }
  void post(Space& home, SetVarArray& x, IntVarArray&) override { sequence(home, SetVarArgs(x)); }
};
class SequenceUnion : public SetTest {
public:
  SequenceUnion() : SetTest("Sequence::Union", 3, IntSet(0, 2)) {}
  bool is_solution(const SetAssignment& a) const override {
    // Only the first two sets are ordered; the third must be their union.
    return ordered(a, 2) && same(apply(a[0], SOT_UNION, a[1]), a[2]);
  }
  void post(Space& home, SetVarArray& x, IntVarArray&) override { sequence(home, SetVarArgs{x[0], x[1]}, x[2]); }
};

/// Value precedence of 0 before 1 over three sets.
class Precede : public SetTest {
public:
  Precede() : SetTest("Precede", 3, IntSet(0, 1)) {}
  bool is_solution(const SetAssignment& a) const override {
    for (int j = 0; j < 3; ++j) {
      const IntSet x = a[j];
      // The first set that separates 0 from 1 decides: it must hold 0; e.g. {}, {1}, {0} fails at
      // j = 1, and if no set separates them precedence holds.
      if (x.in(0) != x.in(1)) return x.in(0);
    }
    return true;
  }
  void post(Space& home, SetVarArray& x, IntVarArray&) override { precede(home, SetVarArgs(x), 0, 1); }
};

class Ite : public SetTest {
public:
  Ite() : SetTest("Ite", 3, IntSet(0, 1), false, 1) {}
  bool is_solution(const SetAssignment& a) const override {
    const int b = a.ints(0);
    // An integer value outside 0..1 fails both cases, so only assignments with b in 0..1 can be
    // solutions.
    return (b == 1 && same(a[2], a[0])) || (b == 0 && same(a[2], a[1]));
  }
  void post(Space& home, SetVarArray& x, IntVarArray& y) override {
    BoolVar b(home, 0, 1);
    channel(home, b, y[0]);
    ite(home, b, x[0], x[1], x[2]);
  }
};

/// n sets of k elements, any two sharing at most one (on four elements the
/// counting over the sets holding an element has room to act).
class AtmostOne : public SetTest {
public:
  AtmostOne(const char* name, int n, const IntSet& d, unsigned int k) : SetTest(name, n, d), n_(n), k_(k) {}
  bool is_solution(const SetAssignment& a) const override {
    for (int i = 0; i < n_; ++i) {
      // Every set must have exactly k_ elements, and each pair may share at most one element.
      if (a[i].size() != k_) return false;
      for (int j = i + 1; j < n_; ++j)
        if (apply(a[i], SOT_INTER, a[j]).size() > 1) return false;
    }
    return true;
  }
  void post(Space& home, SetVarArray& x, IntVarArray&) override { atmostOne(home, SetVarArgs(x), k_); }

private:
  int n_;
  unsigned int k_;
};

/// y = min(x) or y = max(x), plain and reified.
class MinMax : public SetTest {
public:
  explicit MinMax(bool max) : SetTest(max ? "Max" : "Min", 1, IntSet(-1, 2), true, 1), max_(max) {}
  bool is_solution(const SetAssignment& a) const override {
    const IntSet x = a[0];
    // An empty set has no smallest or largest element, so it is no solution for any y.
    return !x.empty() && (max_ ? x.max() : x.min()) == a.ints(0);
  }
  void post(Space& home, SetVarArray& x, IntVarArray& y) override {
    if (max_) max(home, x[0], y[0]);
    else min(home, x[0], y[0]);
  }
  void post(Space& home, SetVarArray& x, IntVarArray& y, Reify r) override {
    if (max_) max(home, x[0], y[0], r);
    else min(home, x[0], y[0], r);
  }

private:
  bool max_;
};

struct Families {
  Families() {
    new ElementVar();
    new ElementConst();
    new ElementMatrix();
    for (SetOpType op : {SOT_UNION, SOT_DUNION, SOT_INTER}) new ElementOp(op);
    new ChannelBool();
    new ChannelInt();
    new ChannelSet();
    new ChannelSorted();
    new Weights();
    new Convex();
    new ConvexHull();
    new Sequence();
    new SequenceUnion();
    new Precede();
    new Ite();
    new AtmostOne("AtmostOne", 3, IntSet(0, 2), 2);
    // Same three sets of two elements, with the domain widened to four elements.
    new AtmostOne("AtmostOne::Count", 3, IntSet(0, 3), 2);
    new MinMax(false);
    new MinMax(true);
  }
} families;

}  // namespace
