// The registry calls the set and float registrations and maps the
// cumulative names to post_cumulatives once a module defines them; here the
// program itself defines all three, each registering a probe that posts a
// plain integer relation, and a model using the probes solves.
#include <sstream>

#include <gtest/gtest.h>

#include "flatzinc/space.h"

using namespace Tarvane;
using namespace Tarvane::FlatZinc;

namespace {

/// x < y for the first two arguments.
void probe(FlatZincSpace& s, const ConExpr& ce, AST::Node*) {
  rel(s, s.arg2IntVar(ce[0]), IRT_LE, s.arg2IntVar(ce[1]));
}

int setCalls = 0, floatCalls = 0;

}  // namespace

namespace Tarvane::FlatZinc::RegistryDetail {
void register_set(Registry& r) {
  ++setCalls;
  r.add("probe_set", probe);
}
void register_float(Registry& r) {
  ++floatCalls;
  r.add("probe_float", probe);
}
void post_cumulatives(FlatZincSpace& s, const ConExpr& ce, AST::Node* ann) { probe(s, ce, ann); }
}  // namespace Tarvane::FlatZinc::RegistryDetail

namespace {

TEST(FlatZincHooks, DefinedRegistrationsArePluggedIn) {
  const Registry& r = registry();
  EXPECT_EQ(setCalls, 1);
  EXPECT_EQ(floatCalls, 1);
  for (const char* name : {"probe_set", "probe_float", "fzn_cumulative", "fzn_cumulatives", "int_lin_eq"})
    EXPECT_NE(r.find(name), nullptr) << name;
  auto m = std::make_shared<Model>();
  parse("var 1..3: a :: output_var;\nvar 1..3: b :: output_var;\nvar 1..3: c :: output_var;\n"
        "constraint probe_set(a, b);\nconstraint probe_float(b, c);\nconstraint fzn_cumulative(a, c);\n"
        "solve satisfy;\n",
        *m);
  auto* s = new FlatZincSpace(m);
  s->build(r);
  DFS<FlatZincSpace> e(s);
  delete s;
  FlatZincSpace* sol = e.next();
  ASSERT_NE(sol, nullptr);
  std::ostringstream out;
  sol->print(out);
  EXPECT_EQ(out.str(), "a = 1;\nb = 2;\nc = 3;\n");
  delete sol;
  EXPECT_EQ(e.next(), nullptr);
}

}  // namespace
