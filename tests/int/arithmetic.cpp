// Harness tests of the arithmetic constraints: absolute value, minimum and
// maximum (binary, n-ary and with shared variables), product, square,
// truncating division and remainder.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "harness/int.h"
#include "kernel/int/arithmetic.h"

namespace {

using namespace Tarvane;
using Test::Int::Assignment;

// Each value picks both the reference check in is_solution and the constraint posted; Abs and Sqr
// take one operand, all others two.
enum class Op { Abs, Min, Max, Mult, Sqr, Div, Mod };

const char* op_label(Op op) {
  switch (op) {
    case Op::Abs: return "Abs";
    case Op::Min: return "Min";
    case Op::Max: return "Max";
    case Op::Mult: return "Mult";
    case Op::Sqr: return "Sqr";
    case Op::Div: return "Div";
    case Op::Mod: return "Mod";
  }
  return "?";
}

/// Unary and binary operations: op(x0[, x1]) = last variable.
class Arith : public Test::Int::Test {
public:
  // Uses 2 variables (operand, result) for the unary operations and 3 otherwise, so a name such as
  // "Arithmetic::Div::Holes" runs over x0 / x1 = x2.
  Arith(Op op, const char* label, const IntSet& d, ::Test::TestTags tags = ::Test::TestTags(::Test::TestTags::STANDARD))
      : Test(std::string("Arithmetic::") + op_label(op) + "::" + label, unary(op) ? 2 : 3, d, false, IPL_DEF, tags),
        op_(op) {}
  bool is_solution(const Assignment& x) const override {
    // Values are widened to long long so that products and squares are compared in 64-bit
    // arithmetic.
    long long a = x[0], b = x[1];
    switch (op_) {
      case Op::Abs: return std::llabs(a) == b;
      case Op::Sqr: return a * a == b;
      case Op::Min: return std::min(a, b) == x[2];
      case Op::Max: return std::max(a, b) == x[2];
      case Op::Mult: return a * b == x[2];
      // A zero divisor has no solution, and the b != 0 test also keeps the C++ division defined;
      // C++ truncates toward zero, e.g. -5 / 2 = -2 and -5 % 2 = -1, which is the meaning checked
      // here.
      case Op::Div: return b != 0 && a / b == x[2];
      case Op::Mod: return b != 0 && a % b == x[2];
    }
    return false;
  }
  void post(Space& home, IntVarArray& x) override {
    switch (op_) {
      case Op::Abs: abs(home, x[0], x[1]); break;
      case Op::Sqr: sqr(home, x[0], x[1]); break;
      case Op::Min: min(home, x[0], x[1], x[2]); break;
      case Op::Max: max(home, x[0], x[1], x[2]); break;
      case Op::Mult: mult(home, x[0], x[1], x[2]); break;
      case Op::Div: div(home, x[0], x[1], x[2]); break;
      case Op::Mod: mod(home, x[0], x[1], x[2]); break;
    }
  }

private:
  // Decides the variable count in the constructor.
  static bool unary(Op op) { return op == Op::Abs || op == Op::Sqr; }
  Op op_;
};

/// op(x0, x1) = x0: the result shares a variable with an operand.
class ArithShared : public Test::Int::Test {
public:
  // Two variables over -3..3; the result argument is x0 itself, so the propagator sees one
  // variable in two roles.
  explicit ArithShared(Op op) : Test(std::string("Arithmetic::") + op_label(op) + "::Shared", 2, -3, 3), op_(op) {}
  bool is_solution(const Assignment& x) const override {
    long long a = x[0], b = x[1];
    switch (op_) {
      case Op::Min: return std::min(a, b) == a;
      case Op::Max: return std::max(a, b) == a;
      // Holds when a is 0 for any b, or when b is 1, e.g. (0, -3) and (2, 1).
      case Op::Mult: return a * b == a;
      // Holds for b = 1, or a = 0 with b nonzero; e.g. (2, -1) gives -2 and is rejected.
      case Op::Div: return b != 0 && a / b == a;
      // Under truncation a % b == a exactly when |a| < |b|, e.g. (-2, 3) gives -2.
      case Op::Mod: return b != 0 && a % b == a;
      // Create only builds this class for the binary operations.
      default: return false;
    }
  }
  void post(Space& home, IntVarArray& x) override {
    switch (op_) {
      case Op::Min: min(home, x[0], x[1], x[0]); break;
      case Op::Max: max(home, x[0], x[1], x[0]); break;
      case Op::Mult: mult(home, x[0], x[1], x[0]); break;
      case Op::Div: div(home, x[0], x[1], x[0]); break;
      case Op::Mod: mod(home, x[0], x[1], x[0]); break;
      default: break;
    }
  }

private:
  Op op_;
};

/// min / max over x0 .. x(n-1) = x(n).
class Nary : public Test::Int::Test {
public:
  // n operands plus one result over -2..2, named e.g. "Arithmetic::NaryMax::3"; n = 1 makes the
  // result equal to the single operand.
  Nary(bool isMax, int n)
      : Test(std::string("Arithmetic::Nary") + (isMax ? "Max::" : "Min::") + std::to_string(n), n + 1, -2, 2),
        isMax_(isMax) {}
  bool is_solution(const Assignment& x) const override {
    int m = x[0];
    // Stops before the last index, which holds the result.
    for (int i = 1; i + 1 < x.size(); ++i) m = isMax_ ? std::max(m, x[i]) : std::min(m, x[i]);
    return m == x[x.size() - 1];
  }
  void post(Space& home, IntVarArray& x) override {
    IntVarArgs a;
    for (int i = 0; i + 1 < x.size(); ++i) a << x[i];
    if (isMax_)
      max(home, a, x[x.size() - 1]);
    else
      min(home, a, x[x.size() - 1]);
  }

private:
  bool isMax_;
};

/// x0 * x0 = x1 posted as a product of one variable with itself.
class MultSame : public Test::Int::Test {
public:
  // The range -4..9 holds every square of -3..3 and also values no square can take, which the
  // propagator must remove.
  MultSame() : Test("Arithmetic::Mult::SameFactor", 2, -4, 9) {}
  bool is_solution(const Assignment& x) const override { return x[0] * x[0] == x[1]; }
  // Passes the same variable as both factors.
  void post(Space& home, IntVarArray& x) override { mult(home, x[0], x[0], x[1]); }
};

// The constructor runs at static initialisation through the create object below and builds every
// test.
struct Create {
  Create() {
    // The holes domain has gaps between -4, -1, 0, 2 and 5.
    const IntSet small(-3, 3), holes({-4, -1, 0, 2, 5});
    for (Op op : {Op::Abs, Op::Sqr, Op::Min, Op::Max, Op::Mult, Op::Div, Op::Mod}) {
      new Arith(op, "Small", small);
      new Arith(op, "Holes", holes);
      // The wider domain carries only the SWEEP tag.
      new Arith(op, "Wide", IntSet(-6, 6), ::Test::TestTags::SWEEP);
    }
    // Shared results are only built for the binary operations.
    for (Op op : {Op::Min, Op::Max, Op::Mult, Op::Div, Op::Mod}) new ArithShared(op);
    for (bool isMax : {false, true}) {
      new Nary(isMax, 1);
      new Nary(isMax, 3);
    }
    new MultSame();
  }
} create;

}  // namespace
