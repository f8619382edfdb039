// Harness tests of the inverse channel: with and without index offsets, on
// domains wider than the indices and with holes, at each propagation level.
#include <string>
#include <vector>

#include "harness/int.h"
#include "kernel/int/channel.h"

namespace {

using namespace Tarvane;
using Test::Int::Assignment;

class Inverse : public Test::Int::Test {
public:
  /// x is the first n variables, y the last n.
  Inverse(const std::string& label, int n, const IntSet& d, int xoff, int yoff, IntPropLevel ipl,
          ::Test::TestTags tags = ::Test::TestTags::STANDARD)
      : Test("Channel::Inverse::" + label + "::" + str(ipl), 2 * n, d, false, ipl, tags),
        n_(n), xoff_(xoff), yoff_(yoff) {
    for (int j = 0; j < n; ++j) ys_.push_back(n + j);
  }
  bool is_solution(const Assignment& a) const override {
    for (int i = 0; i < n_; ++i)
      for (int j = 0; j < n_; ++j)
        if ((a[i] == yoff_ + j) != (a[ys_[static_cast<std::size_t>(j)]] == xoff_ + i)) return false;
    for (int i = 0; i < n_; ++i) {
      if (a[i] < yoff_ || a[i] >= yoff_ + n_) return false;
      int yv = a[ys_[static_cast<std::size_t>(i)]];
      if (yv < xoff_ || yv >= xoff_ + n_) return false;
    }
    return true;
  }
  void post(Space& home, IntVarArray& a) override {
    IntVarArgs x, y;
    for (int i = 0; i < n_; ++i) x << a[i];
    for (int j : ys_) y << a[j];
    channel(home, x, xoff_, y, yoff_, prop_level);
  }

private:
  int n_, xoff_, yoff_;
  std::vector<int> ys_;
};

struct Create {
  Create() {
    for (IntPropLevel ipl : Test::Int::IntPropLevels::ipls) {
      new Inverse("Plain", 3, IntSet(0, 2), 0, 0, ipl);
      // Wider than the indices: the channel restricts the domains.
      new Inverse("Offsets", 2, IntSet(-1, 2), 1, -1, ipl);
      new Inverse("Wide", 3, IntSet(-1, 3), 0, 0, ipl, ::Test::TestTags::SWEEP);
    }
    new Inverse("Wide", 3, IntSet(-1, 3), 0, 0, Tarvane::IPL_DEF);
    new Inverse("Holes", 3, IntSet({0, 2, 3}), 0, 0, Tarvane::IPL_DOM);
    new Inverse("Four", 4, IntSet(0, 3), 0, 0, Tarvane::IPL_DEF, ::Test::TestTags::SWEEP);
  }
} create;

}  // namespace
