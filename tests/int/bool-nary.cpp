// Harness tests of the n-ary Boolean operations exclusive or, equivalence
// chain and implication chain, equal to a Boolean or to a constant. The
// harness works on integer variables over 0..1, channelled to Booleans.
#include <string>

#include "harness/int.h"
#include "kernel/int/bool-ops.h"

namespace {

using namespace Tarvane;
using Test::Int::Assignment;

BoolVar boolean(Space& home, IntVar x) {
  BoolVar b(home, 0, 1);
  channel(home, b, x);
  return b;
}

/// Value of op over x[0 .. n): xor, ((x0 <=> x1) <=> ...) or x0 -> (x1 -> ...).
bool eval(BoolOpType op, const Assignment& x, int n) {
  if (n == 0) return op != BOT_XOR;
  if (op == BOT_IMP) {
    bool v = x[n - 1] == 1;
    for (int i = n - 1; i-- > 0;) v = x[i] == 0 || v;
    return v;
  }
  bool v = x[0] == 1;
  for (int i = 1; i < n; ++i) v = op == BOT_XOR ? v != (x[i] == 1) : v == (x[i] == 1);
  return v;
}

const char* op_name(BoolOpType op) { return op == BOT_XOR ? "Xor" : op == BOT_EQV ? "Eqv" : "Imp"; }

/// op over x0 .. x(n-1) = x(n), or = c when c is 0 or 1.
class Nary : public Test::Int::Test {
public:
  Nary(BoolOpType op, int n, int c)
      : Test(std::string("Bool::Nary::") + op_name(op) + "::" + std::to_string(n) + (c < 0 ? "" : "::" + std::to_string(c)),
             c < 0 ? n + 1 : n, 0, 1),
        op_(op), n_(n), c_(c) {
    consistency = DOMAIN;
  }
  bool is_solution(const Assignment& x) const override {
    bool v = eval(op_, x, n_);
    return c_ < 0 ? v == (x[n_] == 1) : v == (c_ == 1);
  }
  void post(Space& home, IntVarArray& x) override {
    BoolVarArgs b;
    for (int i = 0; i < n_; ++i) b << boolean(home, x[i]);
    if (c_ < 0)
      Int::Bool::nary(home, op_, b, boolean(home, x[n_]));
    else
      Int::Bool::nary(home, op_, b, c_);
  }

private:
  BoolOpType op_;
  int n_;
  int c_;
};

struct Create {
  Create() {
    for (BoolOpType op : {BOT_XOR, BOT_EQV, BOT_IMP})
      for (int n : {1, 2, 4}) {
        new Nary(op, n, -1);
        new Nary(op, n, 1);
      }
    new Nary(BOT_XOR, 3, 0);
  }
} create;

}  // namespace
