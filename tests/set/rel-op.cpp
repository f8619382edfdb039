// Harness families of (x op y) r z over three variables and with a constant
// in the first or the last position, and of the n-ary operations.
#include "common.h"

namespace {

using namespace SetTests;
using Test::Set::SetAssignment;
using Test::Set::SetTest;

/// (x op y) r z, all variables.
class RelOpVar : public SetTest {
public:
  RelOpVar(SetOpType op, SetRelType r)
      : SetTest("RelOp::Var::" + str(op) + "::" + str(r), 3, IntSet(0, 1)), op_(op), r_(r) {}
  bool is_solution(const SetAssignment& a) const override {
    return defined(a[0], op_, a[1]) && holds(apply(a[0], op_, a[1]), r_, a[2]);
  }
  void post(Space& home, SetVarArray& x, IntVarArray&) override { rel(home, x[0], op_, x[1], r_, x[2]); }

private:
  SetOpType op_;
  SetRelType r_;
};

/// (c op x) r y and (x op y) r c for a constant c.
class RelOpConst : public SetTest {
public:
  RelOpConst(SetOpType op, SetRelType r, bool first, const IntSet& c)
      : SetTest(std::string("RelOp::Const") + (first ? "First::" : "Last::") + str(op) + "::" + str(r), 2,
                IntSet(-1, 1)),
        op_(op), r_(r), first_(first), c_(c) {}
  bool is_solution(const SetAssignment& a) const override {
    if (first_) return defined(c_, op_, a[0]) && holds(apply(c_, op_, a[0]), r_, a[1]);
    return defined(a[0], op_, a[1]) && holds(apply(a[0], op_, a[1]), r_, c_);
  }
  void post(Space& home, SetVarArray& x, IntVarArray&) override {
    if (first_) rel(home, c_, op_, x[0], r_, x[1]);
    else rel(home, x[0], op_, x[1], r_, c_);
  }

private:
  SetOpType op_;
  SetRelType r_;
  bool first_;
  IntSet c_;
};

/// y = op over x_0 .. x_{n-1}.
class RelOpN : public SetTest {
public:
  RelOpN(SetOpType op, int n)
      : SetTest("RelOp::N::" + str(op) + "::" + std::to_string(n), n + 1, IntSet(0, 1)), op_(op), n_(n) {}
  bool is_solution(const SetAssignment& a) const override {
    if (n_ == 0) return op_ == SOT_INTER ? false : a[0].size() == 0;
    IntSet acc = a[0];
    for (int i = 1; i < n_; ++i) {
      if (!defined(acc, op_, a[i])) return false;
      acc = apply(acc, op_, a[i]);
    }
    return same(acc, a[n_]);
  }
  void post(Space& home, SetVarArray& x, IntVarArray&) override {
    SetVarArgs xs;
    for (int i = 0; i < n_; ++i) xs << x[i];
    rel(home, op_, xs, x[n_]);
  }

private:
  SetOpType op_;
  int n_;
};

struct Families {
  Families() {
    for (SetOpType op : Test::Set::SetOpTypes::sots) {
      for (SetRelType r : Test::Set::SetRelTypes::srts) {
        new RelOpVar(op, r);
        new RelOpConst(op, r, true, IntSet{0, 1});
        new RelOpConst(op, r, false, IntSet{-1, 0});
      }
      for (SetRelType r : {SRT_LQ, SRT_LE}) new RelOpVar(op, r);
    }
    for (SetOpType op : {SOT_UNION, SOT_DUNION, SOT_INTER})
      for (int n : {0, 1, 3}) new RelOpN(op, n);
  }
} families;

}  // namespace
