// A complete propagator test program on the randomised test runner and the
// integer harness: the relation x0 < x1, plain and reified.
#include "harness/int.h"
#include "harness/test.h"

class Less : public Test::Int::Test {
public:
  Less() : Test("Rel::Less", 2, -2, 2, /*reifiable*/ true) {}
  bool is_solution(const ::Test::Int::Assignment& x) const override { return x[0] < x[1]; }
  void post(Tarvane::Space& home, Tarvane::IntVarArray& x) override {
    Tarvane::rel(home, x[0], Tarvane::IRT_LE, x[1]);
  }
  void post(Tarvane::Space& home, Tarvane::IntVarArray& x, Tarvane::Reify r) override {
    Tarvane::rel(home, x[0], Tarvane::IRT_LE, x[1], r);
  }
} less;

int main(int argc, char** argv) { return Test::run_registered_tests(argc, argv); }
