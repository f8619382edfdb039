// Harness tests of element over constant arrays (domain consistent) and
// over variable arrays, including index and result sharing a variable.
#include <string>
#include <vector>

#include "harness/int.h"
#include "kernel/int/element.h"

namespace {

using namespace Tarvane;
using Test::Int::Assignment;

/// c[x0] = x1.
class IntArray : public Test::Int::Test {
public:
  IntArray(const std::string& label, const std::vector<int>& c, const IntSet& d)
      : Test("Element::Int::" + label, 2, d), c_(c) {
    consistency = DOMAIN;
  }
  bool is_solution(const Assignment& x) const override {
    return x[0] >= 0 && x[0] < static_cast<int>(c_.size()) && c_[static_cast<std::size_t>(x[0])] == x[1];
  }
  void post(Space& home, IntVarArray& x) override { element(home, IntArgs(c_), x[0], x[1]); }

private:
  std::vector<int> c_;
};

/// c[x0] = x0.
class IntShared : public Test::Int::Test {
public:
  IntShared() : Test("Element::Int::Shared", 1, -1, 4) { consistency = DOMAIN; }
  bool is_solution(const Assignment& x) const override {
    const int c[4] = {2, 1, 0, 3};
    return x[0] >= 0 && x[0] < 4 && c[x[0]] == x[0];
  }
  void post(Space& home, IntVarArray& x) override { element(home, IntArgs{2, 1, 0, 3}, x[0], x[0]); }
};

/// (x2, x3, x4)[x0] = x1.
class VarArray : public Test::Int::Test {
public:
  explicit VarArray(const IntSet& d, const char* label) : Test(std::string("Element::Var::") + label, 5, d) {}
  bool is_solution(const Assignment& x) const override { return x[0] >= 0 && x[0] < 3 && x[2 + x[0]] == x[1]; }
  void post(Space& home, IntVarArray& x) override { element(home, IntVarArgs{x[2], x[3], x[4]}, x[0], x[1]); }
};

/// (x1, x0, x2)[x0] = x2: the index also sits in the array and the result too.
class VarShared : public Test::Int::Test {
public:
  VarShared() : Test("Element::Var::Shared", 3, 0, 2) {}
  bool is_solution(const Assignment& x) const override {
    const int a[3] = {x[1], x[0], x[2]};
    return a[x[0]] == x[2];
  }
  void post(Space& home, IntVarArray& x) override { element(home, IntVarArgs{x[1], x[0], x[2]}, x[0], x[2]); }
};

/// (x2, x3, x2)[x0] = x1: one variable twice in the array.
class VarRepeated : public Test::Int::Test {
public:
  VarRepeated() : Test("Element::Var::Repeated", 4, -1, 2) {}
  bool is_solution(const Assignment& x) const override {
    const int a[3] = {x[2], x[3], x[2]};
    return x[0] >= 0 && x[0] < 3 && a[x[0]] == x[1];
  }
  void post(Space& home, IntVarArray& x) override { element(home, IntVarArgs{x[2], x[3], x[2]}, x[0], x[1]); }
};

struct Create {
  Create() {
    new IntArray("Small", {3, -1, 3, 0, 2, -1}, IntSet(-2, 6));
    new IntArray("Holes", {5, -3, 2, 0, -1}, IntSet({-3, -1, 0, 2, 5}));
    new IntShared();
    new VarArray(IntSet(-1, 2), "Small");
    new VarArray(IntSet({-1, 0, 2}), "Holes");
    new VarShared();
    new VarRepeated();
  }
} create;

}  // namespace
