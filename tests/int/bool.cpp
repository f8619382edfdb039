// Harness tests of Boolean constraints: binary and ternary Boolean
// operations and clauses. The harness works on integer variables over 0..1;
// each test channels them to Boolean variables before posting.
#include <string>

#include "harness/int.h"

namespace {

using namespace Tarvane;
using Test::Int::Assignment;

// Makes a fresh Boolean over 0..1 channelled to x, so fixing the integer fixes it; each call makes
// a new Boolean, even for the same x.
BoolVar boolean(Space& home, IntVar x) {
  BoolVar b(home, 0, 1);
  channel(home, b, x);
  return b;
}

// Reference truth table for 0/1 operands, e.g. Imp(1, 0) is false and Xor(1, 1) is false.
bool apply(BoolOpType op, int a, int b) {
  switch (op) {
    case BOT_AND: return a && b;
    case BOT_OR: return a || b;
    case BOT_IMP: return !a || b;
    case BOT_EQV: return a == b;
    case BOT_XOR: return a != b;
  }
  return false;
}

const char* op_name(BoolOpType op) {
  switch (op) {
    case BOT_AND: return "And";
    case BOT_OR: return "Or";
    case BOT_IMP: return "Imp";
    case BOT_EQV: return "Eqv";
    case BOT_XOR: return "Xor";
  }
  return "?";
}

/// x0 op x1 = x2.
class BinOp : public Test::Int::Test {
public:
  // Three 0..1 variables; domain consistency is claimed.
  explicit BinOp(BoolOpType op) : Test(std::string("Bool::BinOp::") + op_name(op), 3, 0, 1), op_(op) {
    consistency = DOMAIN;
  }
  // The result variable stands for true exactly when it is 1.
  bool is_solution(const Assignment& x) const override { return apply(op_, x[0], x[1]) == (x[2] == 1); }
  void post(Space& home, IntVarArray& x) override {
    rel(home, boolean(home, x[0]), op_, boolean(home, x[1]), boolean(home, x[2]));
  }

private:
  BoolOpType op_;
};

/// x0 op x1 = c for a constant c.
class BinOpConst : public Test::Int::Test {
public:
  // Two 0..1 variables; c, which is 0 or 1 in Create, fixes the result.
  BinOpConst(BoolOpType op, int c)
      : Test(std::string("Bool::BinOpConst::") + op_name(op) + "::" + std::to_string(c), 2, 0, 1), op_(op), c_(c) {
    consistency = DOMAIN;
  }
  // With c = 0 the operation must fail, e.g. And::0 accepts every pair but (1, 1).
  bool is_solution(const Assignment& x) const override { return apply(op_, x[0], x[1]) == (c_ == 1); }
  void post(Space& home, IntVarArray& x) override {
    rel(home, boolean(home, x[0]), op_, boolean(home, x[1]), c_);
  }

private:
  BoolOpType op_;
  int c_;
};

/// clause over the first n positives and the remaining negatives, equal to z
/// (the last variable).
class Clause : public Test::Int::Test {
public:
  // Uses pos + neg literals plus the result z; no consistency is claimed.
  Clause(BoolOpType op, int pos, int neg)
      : Test(std::string("Bool::Clause::") + op_name(op) + "::" + std::to_string(pos) + "::" + std::to_string(neg),
             pos + neg + 1, 0, 1),
        op_(op), pos_(pos) {}
  bool is_solution(const Assignment& x) const override {
    const int n = x.size() - 1;
    // Starts from the neutral value, true for And and false for Or.
    bool r = op_ == BOT_AND;
    for (int i = 0; i < n; i++) {
      // A positive literal holds when the variable is 1, a negative one when it is 0; e.g.
      // Clause(Or, 0, 3) is !x0 || !x1 || !x2.
      const bool lit = i < pos_ ? x[i] == 1 : x[i] == 0;
      r = op_ == BOT_AND ? (r && lit) : (r || lit);
    }
    return r == (x[n] == 1);
  }
  void post(Space& home, IntVarArray& x) override {
    const int n = x.size() - 1;
    // The first pos_ variables go to p, the rest to q at index i - pos_.
    BoolVarArgs p(pos_), q(n - pos_);
    for (int i = 0; i < n; i++) (i < pos_ ? p[i] : q[i - pos_]) = boolean(home, x[i]);
    clause(home, op_, p, q, boolean(home, x[n]));
  }

private:
  BoolOpType op_;
  int pos_;
};

/// op over x0 .. x(n-1) = x(n), for and and or.
class NaryOp : public Test::Int::Test {
public:
  NaryOp(BoolOpType op, int n)
      : Test(std::string("Bool::NaryOp::") + op_name(op) + "::" + std::to_string(n), n + 1, 0, 1), op_(op) {}
  bool is_solution(const Assignment& x) const override {
    const int n = x.size() - 1;
    // Same neutral start as in Clause.
    bool r = op_ == BOT_AND;
    for (int i = 0; i < n; i++) r = op_ == BOT_AND ? (r && x[i] == 1) : (r || x[i] == 1);
    return r == (x[n] == 1);
  }
  void post(Space& home, IntVarArray& x) override {
    const int n = x.size() - 1;
    BoolVarArgs b(n);
    for (int i = 0; i < n; i++) b[i] = boolean(home, x[i]);
    rel(home, op_, b, boolean(home, x[n]));
  }

private:
  BoolOpType op_;
};

struct Create {
  Create() {
    // Covers each operation in the harness list, with a variable result and both constant results.
    for (BoolOpType op : Test::Int::BoolOpTypes::bots) {
      new BinOp(op);
      new BinOpConst(op, 0);
      new BinOpConst(op, 1);
    }
    for (BoolOpType op : {BOT_AND, BOT_OR}) {
      // Clauses with mixed, all-negative and all-positive literals; n-ary over 1 and 4 operands.
      new Clause(op, 2, 1);
      new Clause(op, 0, 3);
      new Clause(op, 3, 0);
      new NaryOp(op, 1);
      new NaryOp(op, 4);
    }
  }
} create;

}  // namespace
