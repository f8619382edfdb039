// Harness families of the binary set relations (plain and reified), the
// domain constraints with constants, cardinality, and membership of an
// integer.
#include "common.h"

namespace {

using namespace SetTests;
using Test::Set::SetAssignment;
using Test::Set::SetTest;

/// x r y over two set variables (on four elements: long enough lists for
/// the set order and != to prune before the sets are decided).
class RelVar : public SetTest {
public:
  explicit RelVar(SetRelType r, const char* kind = "Var", const IntSet& d = IntSet(-1, 1))
      : SetTest(std::string("Rel::") + kind + "::" + str(r), 2, d, true), r_(r) {}
  bool is_solution(const SetAssignment& a) const override { return holds(a[0], r_, a[1]); }
  void post(Space& home, SetVarArray& x, IntVarArray&) override { rel(home, x[0], r_, x[1]); }
  void post(Space& home, SetVarArray& x, IntVarArray&, Reify r) override { rel(home, x[0], r_, x[1], r); }

private:
  SetRelType r_;
};

/// x r x: the same variable on both sides.
class RelShared : public SetTest {
public:
  explicit RelShared(SetRelType r) : SetTest("Rel::Shared::" + str(r), 1, IntSet(-1, 1), false), r_(r) {}
  bool is_solution(const SetAssignment& a) const override { return holds(a[0], r_, a[0]); }
  void post(Space& home, SetVarArray& x, IntVarArray&) override { rel(home, x[0], r_, x[0]); }

private:
  SetRelType r_;
};

/// dom(x, r, s) for a constant set, plain and reified.
class Dom : public SetTest {
public:
  Dom(SetRelType r, const IntSet& s, const char* label)
      : SetTest(std::string("Dom::") + label + "::" + str(r), 1, IntSet(-2, 2), true), r_(r), s_(s) {}
  bool is_solution(const SetAssignment& a) const override { return holds(a[0], r_, s_); }
  void post(Space& home, SetVarArray& x, IntVarArray&) override { dom(home, x[0], r_, s_); }
  void post(Space& home, SetVarArray& x, IntVarArray&, Reify r) override { dom(home, x[0], r_, s_, r); }

private:
  SetRelType r_;
  IntSet s_;
};

/// |x| = y, and lo <= |x| <= hi.
class Card : public SetTest {
public:
  Card() : SetTest("Card::Var", 1, IntSet(0, 3), false, 1) {}
  bool is_solution(const SetAssignment& a) const override {
    return static_cast<int>(a[0].size()) == a.ints(0);
  }
  void post(Space& home, SetVarArray& x, IntVarArray& y) override { cardinality(home, x[0], y[0]); }
};
class CardConst : public SetTest {
public:
  CardConst(unsigned int lo, unsigned int hi)
      : SetTest("Card::Const::" + std::to_string(lo) + "::" + std::to_string(hi), 1, IntSet(0, 3)), lo_(lo), hi_(hi) {}
  bool is_solution(const SetAssignment& a) const override { return a[0].size() >= lo_ && a[0].size() <= hi_; }
  void post(Space& home, SetVarArray& x, IntVarArray&) override { cardinality(home, x[0], lo_, hi_); }

private:
  unsigned int lo_, hi_;
};

/// x r {y} for an integer y (membership for superset, non-membership for
/// disjointness), plain and reified.
class RelInt : public SetTest {
public:
  explicit RelInt(SetRelType r) : SetTest("Rel::Int::" + str(r), 1, IntSet(-1, 1), true, 1), r_(r) {}
  bool is_solution(const SetAssignment& a) const override {
    return holds(a[0], r_, IntSet(a.ints(0), a.ints(0)));
  }
  void post(Space& home, SetVarArray& x, IntVarArray& y) override { rel(home, x[0], r_, y[0]); }
  void post(Space& home, SetVarArray& x, IntVarArray& y, Reify r) override { rel(home, x[0], r_, y[0], r); }

private:
  SetRelType r_;
};

struct Families {
  Families() {
    for (int r = SRT_EQ; r <= SRT_GR; ++r) {
      if (r == SRT_CMPL) continue;
      new RelVar(static_cast<SetRelType>(r));
      new RelShared(static_cast<SetRelType>(r));
      new Dom(static_cast<SetRelType>(r), IntSet{-1, 1}, "Set");
      new Dom(static_cast<SetRelType>(r), IntSet(), "Empty");
    }
    for (SetRelType r : {SRT_NQ, SRT_SUB, SRT_DISJ, SRT_LQ, SRT_LE, SRT_GQ, SRT_GR}) new RelVar(r, "Long", IntSet(-1, 2));
    new RelVar(SRT_CMPL);
    new Dom(SRT_CMPL, IntSet{0}, "Set");
    new Card();
    new CardConst(1, 2);
    new CardConst(0, 0);
    new CardConst(3, Set::Limits::card);
    for (SetRelType r : {SRT_SUP, SRT_DISJ, SRT_EQ, SRT_SUB, SRT_NQ}) new RelInt(r);
  }
} families;

}  // namespace
