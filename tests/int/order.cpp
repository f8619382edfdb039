// Harness tests of the two-task order: x0 and x1 are the starts, x2 the
// Boolean telling which task comes first (channelled to a BoolVar).
#include <string>

#include "harness/int.h"
#include "int/order.h"

namespace {

using namespace Tarvane;
using Test::Int::Assignment;

class Order : public Test::Int::Test {
  int p0, p1;

public:
  Order(int p0, int p1, ::Test::TestTags tags)
      : Test("Order::" + std::to_string(p0) + "::" + std::to_string(p1), 3, -1, 4, false, IPL_DEF, tags),
        p0(p0),
        p1(p1) {}
  bool is_solution(const Assignment& x) const override {
    return (x[2] == 0 && x[0] + p0 <= x[1]) || (x[2] == 1 && x[1] + p1 <= x[0]);
  }
  void post(Space& home, IntVarArray& x) override {
    BoolVar b(home, 0, 1);
    channel(home, b, x[2]);
    order(home, x[0], p0, x[1], p1, b);
  }
};

struct Create {
  Create() {
    new Order(0, 0, ::Test::TestTags::STANDARD);
    new Order(2, 1, ::Test::TestTags::STANDARD);
    new Order(3, 3, ::Test::TestTags::STANDARD);
    new Order(5, 2, ::Test::TestTags::SWEEP);
  }
} create;

}  // namespace
