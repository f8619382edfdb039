// Harness tests of linear relations over integer and Boolean variables: with a
// constant right-hand side and with a variable one, plain and reified.
#include <string>
#include <utility>
#include <vector>

#include "harness/int.h"
#include "kernel/int/reify.h"

namespace {

using namespace Tarvane;
using Test::Int::Assignment;

std::string coefficients(const std::vector<int>& a) {
  std::string s;
  for (int c : a) {
    if (!s.empty()) s += ",";
    s += std::to_string(c);
  }
  return s;
}

/// sum a_i x_i irt c.
class LinearInt : public Test::Int::Test {
public:
  LinearInt(const std::vector<int>& a, IntRelType irt, int c, IntPropLevel ipl, const IntSet& d,
            ::Test::TestTags tags)
      : Test("Linear::Int::" + coefficients(a) + "::" + str(irt) + "::" + std::to_string(c) + "::" + str(ipl),
             static_cast<int>(a.size()), d, true, ipl, tags),
        a_(a), irt_(irt), c_(c) {}
  bool is_solution(const Assignment& x) const override {
    long long s = 0;
    for (int i = 0; i < x.size(); i++) s += static_cast<long long>(a_[i]) * x[i];
    return cmp(s, irt_, c_);
  }
  void post(Space& home, IntVarArray& x) override { linear(home, IntArgs(a_), IntVarArgs(x), irt_, c_, prop_level); }
  void post(Space& home, IntVarArray& x, Reify r) override {
    linear(home, IntArgs(a_), IntVarArgs(x), irt_, c_, r, prop_level);
  }

private:
  std::vector<int> a_;
  IntRelType irt_;
  int c_;
};

/// sum a_i x_i irt y, y being the last variable.
class LinearVar : public Test::Int::Test {
public:
  LinearVar(const std::vector<int>& a, IntRelType irt, IntPropLevel ipl)
      : Test("Linear::Var::" + coefficients(a) + "::" + str(irt) + "::" + str(ipl),
             static_cast<int>(a.size()) + 1, -2, 2, true, ipl),
        a_(a), irt_(irt) {}
  bool is_solution(const Assignment& x) const override {
    long long s = 0;
    for (int i = 0; i + 1 < x.size(); i++) s += static_cast<long long>(a_[i]) * x[i];
    return cmp(s, irt_, x[x.size() - 1]);
  }
  void post(Space& home, IntVarArray& x) override {
    linear(home, IntArgs(a_), front(x), irt_, x[x.size() - 1], prop_level);
  }
  void post(Space& home, IntVarArray& x, Reify r) override {
    linear(home, IntArgs(a_), front(x), irt_, x[x.size() - 1], r, prop_level);
  }

private:
  static IntVarArgs front(IntVarArray& x) {
    IntVarArgs f(x.size() - 1);
    for (int i = 0; i + 1 < x.size(); i++) f[i] = x[i];
    return f;
  }
  std::vector<int> a_;
  IntRelType irt_;
};

/// sum a_i b_i irt c over Booleans channelled from the harness's 0..1
/// integer variables; with rhs_var, the right-hand side is the last variable
/// (also over 0..1: the harness gives every variable the same domain, and a
/// channel must never fail on its own under reification) instead of c.
class LinearBool : public Test::Int::Test {
public:
  LinearBool(const std::vector<int>& a, IntRelType irt, int c, bool rhs_var)
      : Test("Linear::Bool::" + coefficients(a) + "::" + str(irt) + "::" + (rhs_var ? "Var" : std::to_string(c)),
             static_cast<int>(a.size()) + (rhs_var ? 1 : 0), 0, 1, true),
        a_(a), irt_(irt), c_(c), var_(rhs_var) {}
  bool is_solution(const Assignment& x) const override {
    long long s = 0;
    for (std::size_t i = 0; i < a_.size(); i++) s += static_cast<long long>(a_[i]) * x[static_cast<int>(i)];
    return cmp(s, irt_, var_ ? x[x.size() - 1] : c_);
  }
  void post(Space& home, IntVarArray& x) override {
    BoolVarArgs b = booleans(home, x);
    if (var_)
      linear(home, IntArgs(a_), b, irt_, x[x.size() - 1]);
    else
      linear(home, IntArgs(a_), b, irt_, c_);
  }
  void post(Space& home, IntVarArray& x, Reify r) override {
    BoolVarArgs b = booleans(home, x);
    if (var_)
      linear(home, IntArgs(a_), b, irt_, x[x.size() - 1], r);
    else
      linear(home, IntArgs(a_), b, irt_, c_, r);
  }

private:
  /// Booleans equal to the first a_.size() variables.
  BoolVarArgs booleans(Space& home, IntVarArray& x) const {
    BoolVarArgs b;
    for (std::size_t i = 0; i < a_.size(); i++) {
      BoolVar v(home, 0, 1);
      channel(home, v, x[static_cast<int>(i)]);
      b << v;
    }
    return b;
  }
  std::vector<int> a_;
  IntRelType irt_;
  int c_;
  bool var_;
};

/// sum a_i x_{v_i} irt rhs with variables repeated among the terms and, when
/// rhs names a variable, on the right-hand side as well (else rhs is 0).
class LinearShared : public Test::Int::Test {
public:
  LinearShared(const char* label, std::vector<int> a, std::vector<int> v, int rhs, IntRelType irt, IntPropLevel ipl)
      : Test(std::string("Linear::Shared::") + label + "::" + str(irt) + "::" + str(ipl), 2, -2, 2, true, ipl),
        a_(std::move(a)), v_(std::move(v)), rhs_(rhs), irt_(irt) {}
  bool is_solution(const Assignment& x) const override {
    long long s = 0;
    for (std::size_t i = 0; i < a_.size(); i++) s += static_cast<long long>(a_[i]) * x[v_[i]];
    return cmp(s, irt_, rhs_ < 0 ? 0 : x[rhs_]);
  }
  void post(Space& home, IntVarArray& x) override {
    if (rhs_ < 0)
      linear(home, IntArgs(a_), terms(x), irt_, 0, prop_level);
    else
      linear(home, IntArgs(a_), terms(x), irt_, x[rhs_], prop_level);
  }
  void post(Space& home, IntVarArray& x, Reify r) override {
    if (rhs_ < 0)
      linear(home, IntArgs(a_), terms(x), irt_, 0, r, prop_level);
    else
      linear(home, IntArgs(a_), terms(x), irt_, x[rhs_], r, prop_level);
  }

private:
  IntVarArgs terms(IntVarArray& x) const {
    IntVarArgs t;
    for (int i : v_) t << x[i];
    return t;
  }
  std::vector<int> a_, v_;
  int rhs_;
  IntRelType irt_;
};

struct Create {
  Create() {
    const std::vector<std::vector<int>> coefficient_sets = {{1, 1}, {2, -3}, {1, 1, 1}, {-1, 2, 1}};
    const IntSet d(-2, 2);
    for (const std::vector<int>& a : coefficient_sets)
      for (IntRelType irt : Test::Int::IntRelTypes::irts) {
        new LinearInt(a, irt, 0, IPL_BND, d, ::Test::TestTags::STANDARD);
        new LinearInt(a, irt, 1, IPL_DOM, IntSet({-2, 0, 1, 3}), ::Test::TestTags::STANDARD);
        new LinearVar(a, irt, IPL_BND);
      }
    for (IntRelType irt : Test::Int::IntRelTypes::irts) {
      new LinearBool({1, 1, 1}, irt, 2, false);
      new LinearBool({2, -1, 3}, irt, 1, false);
      new LinearBool({1, -2}, irt, 0, true);
    }
    for (IntRelType irt : Test::Int::IntRelTypes::irts)
      for (IntPropLevel ipl : {IPL_BND, IPL_DOM}) {
        new LinearShared("Twice", {1, 2, 1}, {0, 1, 0}, -1, irt, ipl);
        new LinearShared("Cancelling", {2, 1, -2}, {0, 1, 0}, 1, irt, ipl);
      }
    // Larger sums for manual sweeps.
    for (IntRelType irt : Test::Int::IntRelTypes::irts)
      new LinearInt({3, -2, 1, 1}, irt, 2, IPL_BND, IntSet(-3, 3), ::Test::TestTags::SWEEP);
  }
} create;

}  // namespace
