// Harness tests of global cardinality: cardinality variables and fixed
// cardinality sets, closed (every variable takes a listed value) and open,
// with value counting only and with the flow-based filter.
#include <algorithm>
#include <string>
#include <vector>

#include "harness/int.h"
#include "kernel/int/gcc.h"

namespace {

using namespace Tarvane;
using Test::Int::Assignment;

/// The first n variables are counted; the values v are counted by the
/// following variables (when sets is empty) or must occur a number of times
/// in the given sets.
class Cardinality : public Test::Int::Test {
public:
  Cardinality(const std::string& label, int n, const IntSet& d, std::vector<int> v, std::vector<IntSet> sets,
              bool closed, IntPropLevel ipl, ::Test::TestTags tags = ::Test::TestTags::STANDARD)
      : Test(std::string("GCC::") + (closed ? "Closed::" : "Open::") + label + "::" + str(ipl),
             n + (sets.empty() ? static_cast<int>(v.size()) : 0), d, false, ipl, tags),
        n_(n), v_(std::move(v)), sets_(std::move(sets)), closed_(closed) {
    // With fixed interval bounds the flow filter is domain consistent on x.
    bool intervals = !sets_.empty();
    for (const IntSet& s : sets_) intervals = intervals && s.ranges() == 1;
    if (intervals && ipl == Tarvane::IPL_DOM) consistency = DOMAIN;
  }
  bool is_solution(const Assignment& a) const override {
    for (std::size_t j = 0; j < v_.size(); ++j) {
      int k = 0;
      for (int i = 0; i < n_; ++i) k += a[i] == v_[j] ? 1 : 0;
      if (sets_.empty() ? k != a[n_ + static_cast<int>(j)] : !sets_[j].in(k)) return false;
    }
    if (closed_)
      for (int i = 0; i < n_; ++i)
        if (std::find(v_.begin(), v_.end(), a[i]) == v_.end()) return false;
    return true;
  }
  void post(Space& home, IntVarArray& a) override {
    IntVarArgs x;
    for (int i = 0; i < n_; ++i) x << a[i];
    IntArgs v(static_cast<int>(v_.size()), v_.data());
    if (sets_.empty()) {
      IntVarArgs c;
      for (int j = n_; j < a.size(); ++j) c << a[j];
      Int::GCC::post(home, x, c, v, closed_, prop_level);
    } else {
      IntSetArgs c(static_cast<int>(sets_.size()));
      for (std::size_t j = 0; j < sets_.size(); ++j) c[static_cast<int>(j)] = sets_[j];
      Int::GCC::post(home, x, c, v, closed_, prop_level);
    }
  }

private:
  int n_;
  std::vector<int> v_;
  std::vector<IntSet> sets_;
  bool closed_;
};

struct Create {
  Create() {
    for (IntPropLevel ipl : {Tarvane::IPL_DEF, Tarvane::IPL_VAL, Tarvane::IPL_DOM})
      for (bool closed : {true, false}) {
        new Cardinality("Vars", 3, IntSet(0, 2), {2, 0}, {}, closed, ipl);
        new Cardinality("Sets", 4, IntSet(0, 3), {0, 1, 3}, {IntSet(0, 1), IntSet(1, 2), IntSet(1, 1)}, closed, ipl);
        new Cardinality("SetHoles", 4, IntSet(0, 2), {0, 2}, {IntSet({0, 2}), IntSet({1, 3})}, closed, ipl);
        new Cardinality("Tight", 5, IntSet(0, 2), {0, 1, 2}, {IntSet(2, 2), IntSet(1, 2), IntSet(1, 1)}, closed, ipl);
      }
  }
} create;

}  // namespace
