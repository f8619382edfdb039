// A propagator test program built outside the tree on the installed test
// runner and integer harness: x0 < x1 on small domains, plain and reified.
#include "harness/int.h"
#include "harness/test.h"

namespace {

class Less : public Test::Int::Test {
public:
  Less() : Test("Outside::Less", 2, -2, 2, true) {}
  bool is_solution(const ::Test::Int::Assignment& x) const override { return x[0] < x[1]; }
  void post(Tarvane::Space& home, Tarvane::IntVarArray& x) override {
    Tarvane::rel(home, x[0], Tarvane::IRT_LE, x[1]);
  }
  void post(Tarvane::Space& home, Tarvane::IntVarArray& x, Tarvane::Reify r) override {
    Tarvane::rel(home, x[0], Tarvane::IRT_LE, x[1], r);
  }
} less;

}  // namespace

int main(int argc, char** argv) { return Test::run_registered_tests(argc, argv); }
