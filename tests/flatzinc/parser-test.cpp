// Parser: every construct of the language on small fixtures, the errors as
// a table of (text, line, message), and every shared data file.
#include <filesystem>

#include <gtest/gtest.h>

#include "flatzinc/model.h"
#include "tests/flatzinc/fzn-text.h"

using namespace Tarvane::FlatZinc;

namespace {

// Parses into a fresh Model; parse errors propagate as the Error exceptions that the error table
// below catches.
std::unique_ptr<Model> parse_text(const std::string& text) {
  auto m = std::make_unique<Model>();
  parse(text, *m);
  return m;
}

// Renders a node with its stream operator, the form the expectations compare against: a decision
// variable prints as int# with its index in intVars, a set literal in ascending order.
std::string str(const AST::Node* n) {
  std::ostringstream os;
  os << *n;
  return os.str();
}

TEST(FlatZincParser, PredicatesOfEveryParameterType) {
  auto mp = parse_text(
      "predicate fzn_all_different_int(array [int] of var int: x);\n"
      "predicate p(var 1..3: a, set of int: s, array [int, int] of int: t, var set of {1, 2}: u,\n"
      "            float: f, 1.0..2.0: r, array [1..2] of var bool: b, {1, 5}: c, var set of 1..4: d);\n"
      "predicate q();\n"
      "solve satisfy;");
  Model& m = *mp;
  ASSERT_EQ(m.predicates.size(), 3u);
  EXPECT_EQ(m.predicates[0].name, "fzn_all_different_int");
  EXPECT_EQ(m.predicates[0].arity, 1);
  EXPECT_EQ(m.predicates[1].arity, 9);
  EXPECT_EQ(m.predicates[1].line, 2);
  EXPECT_EQ(m.predicates[2].arity, 0);
}

// Named parameters are replaced by their literal values in constraint arguments. 0x1F is 31, -0o17
// is -15, 2E2 is 200, a[2] is -2 since arrays index from 1, and the integer 2 in fs becomes 2.0.
TEST(FlatZincParser, ParameterLiteralsAreSubstitutedWhereUsed) {
  auto mp = parse_text(
      "int: n = -9223372036854775808;\nint: h = 0x1F;\nint: o = -0o17;\nbool: t = true;\n"
      "float: f = -1.5e-3;\nfloat: g = 2E2;\nset of int: s = {5, 1, 3, 2};\nset of int: r = 1..10;\n"
      "set of int: e = {};\narray [1..3] of int: a = [1, -2, 3];\narray [1..0] of int: z = [];\n"
      "array [1..2] of set of int: ss = [{1, 2}, 3..5];\narray [1..2] of float: fs = [1.0, 2];\n"
      "constraint c(n, h, o, t, f, g, s, r, e, a, z, ss, fs, a[2], {1.5, 2.5}, 0.5..1.0);\n"
      "solve satisfy;");
  Model& m = *mp;
  ASSERT_EQ(m.constraints.size(), 1u);
  const Constraint& c = m.constraints[0];
  EXPECT_EQ(c.args->size(), 16);
  // n holds the smallest long long, reachable through getLong but not getInt.
  EXPECT_EQ((*c.args)[0]->getLong(), std::numeric_limits<long long>::min());
  EXPECT_EQ((*c.args)[1]->getInt(), 31);
  EXPECT_EQ((*c.args)[2]->getInt(), -15);
  EXPECT_TRUE((*c.args)[3]->getBool());
  EXPECT_DOUBLE_EQ((*c.args)[4]->getFloat(), -1.5e-3);
  EXPECT_DOUBLE_EQ((*c.args)[5]->getFloat(), 200.0);
  EXPECT_EQ(str((*c.args)[6]), "{1, 2, 3, 5}");
  EXPECT_EQ(str((*c.args)[7]), "1..10");
  EXPECT_TRUE((*c.args)[8]->getSet()->empty());
  EXPECT_EQ(str((*c.args)[9]), "[1, -2, 3]");
  EXPECT_EQ((*c.args)[10]->getArray()->size(), 0);
  EXPECT_EQ(str((*c.args)[11]), "[{1, 2}, 3..5]");
  EXPECT_DOUBLE_EQ((*(*c.args)[12]->getArray())[1]->getFloat(), 2.0);
  EXPECT_EQ((*c.args)[13]->getInt(), -2);
  EXPECT_TRUE((*c.args)[14]->isFloatSet());
  EXPECT_TRUE((*c.args)[15]->isFloatSet());
  // getInt refuses a value beyond int, and the wrong kinds.
  EXPECT_THROW((*c.args)[0]->getInt(), AST::TypeError);
  EXPECT_THROW((*c.args)[3]->getInt(), AST::TypeError);
  EXPECT_THROW((*c.args)[1]->getBool(), AST::TypeError);
  EXPECT_THROW((*c.args)[6]->getFloat(), AST::TypeError);
}

// Variables are stored per kind in declaration order. Array elements given as existing variables
// or literals add none, while fresh, with no right-hand side, adds fresh[1] and fresh[2].
TEST(FlatZincParser, VariablesOfEveryKindWithDomainsAliasesAndArrays) {
  auto mp = parse_text(
      "int: n = 3;\n"
      "var bool: b;\nvar int: i;\nvar 0..5: r;\nvar {3, 5, 10}: s;\nvar 1..5: fixed = 5;\nvar 1..5: pn = n;\n"
      "var int: alias = r;\nvar bool: bt = true;\nvar float: f;\nvar 0.0..1.5: fr;\n"
      "var set of 1..3: sv;\nvar set of {1, 7}: sw;\nvar set of int: su;\n"
      "array [1..3] of var int: a :: output_array([1..3]) = [i, 3, r];\n"
      "array [1..2] of var 0..1: fresh;\n"
      "solve satisfy;");
  Model& m = *mp;
  ASSERT_EQ(m.intVars.size(), 8u);  // i r s fixed par alias fresh[1] fresh[2]
  EXPECT_EQ(m.boolVars.size(), 2u);
  EXPECT_EQ(m.floatVars.size(), 2u);
  EXPECT_EQ(m.setVars.size(), 3u);
  EXPECT_EQ(m.intVars[0].domain, nullptr);
  EXPECT_EQ(str(m.intVars[1].domain), "0..5");
  EXPECT_EQ(str(m.intVars[2].domain), "{3, 5, 10}");
  EXPECT_EQ(m.intVars[3].rhs->getInt(), 5);
  // pn = n stores the parameter's value 3 as the right-hand side.
  EXPECT_EQ(m.intVars[4].rhs->getInt(), 3);
  // alias refers to r, which is intVars index 1.
  EXPECT_EQ(m.intVars[5].rhs->getIntVar(), 1);
  EXPECT_TRUE(m.boolVars[1].rhs->getBool());
  EXPECT_EQ(m.floatVars[1].domain->getFloatSet()->ranges[0].second, 1.5);
  EXPECT_EQ(str(m.setVars[1].domain), "{1, 7}");
  EXPECT_EQ(m.setVars[2].domain, nullptr);
  EXPECT_EQ(m.intVars[6].name, "fresh[1]");
  ASSERT_EQ(m.output.size(), 1u);
  // Only a carries an output annotation; its elements print as i (int#0), the literal 3 and r
  // (int#1).
  EXPECT_EQ(str(m.output[0].value), "[int#0, 3, int#1]");
}

TEST(FlatZincParser, AnnotationsWithNestedCallsArraysAndStrings) {
  auto mp = parse_text(
      "var 1..3: x :: output_var :: is_defined_var :: mzn_path(\"a\\\"b\\\\c\\n\");\n"
      "array [1..4] of var int: grid :: output_array([1..2, 0..1]) = [x, x, x, x];\n"
      "constraint int_le(x, 2) :: defines_var(x) :: foo(bar(1, [2, 3]), \"s\", [baz, qux(x)]) :: domain;\n"
      "solve :: seq_search([int_search(grid, first_fail, indomain_min, complete),\n"
      "                     int_search([x], input_order, indomain_split)]) :: restart_luby(100) satisfy;");
  Model& m = *mp;
  // The escapes in the source decode to a quote, a backslash and a newline.
  EXPECT_EQ(m.intVars[0].ann->findAnnotation("mzn_path")->getCall()->arg(0)->getString(), "a\"b\\c\n");
  ASSERT_EQ(m.output.size(), 2u);
  EXPECT_EQ(m.output[0].name, "x");
  EXPECT_FALSE(m.output[0].isArray);
  // output_var and output_array each add an output entry in declaration order, the latter with its
  // index ranges as dims.
  EXPECT_EQ(m.output[1].dims, (std::vector<std::pair<long long, long long>>{{1, 2}, {0, 1}}));
  const Constraint& c = m.constraints[0];
  // Constraint annotations keep their nesting, and x appears as int#0 wherever it is used.
  EXPECT_EQ(str(c.ann), "[defines_var(int#0), foo(bar(1, [2, 3]), \"s\", [baz, qux(int#0)]), domain]");
  EXPECT_EQ(m.solve.kind, SolveKind::Satisfy);
  ASSERT_EQ(m.solve.ann->size(), 2);
  EXPECT_EQ(str((*m.solve.ann)[0]),
            "seq_search([int_search([int#0, int#0, int#0, int#0], first_fail, indomain_min, complete), "
            "int_search([int#0], input_order, indomain_split)])");
}

// Whitespace, CRLF line ends, % comments and a missing final newline leave the parse unchanged; a
// constant objective is kept as the number 3.
TEST(FlatZincParser, SolveItemsCommentsAndLayout) {
  struct Case {
    const char* text;
    SolveKind kind;
    const char* objective;
  };
  const Case cases[] = {
      {"var 1..3: x;\nsolve minimize x;", SolveKind::Minimize, "int#0"},
      {"var 1..3: x;solve  maximize   x ;", SolveKind::Maximize, "int#0"},
      {"% comment\r\nvar 1..3: x; % trailing\r\nsolve minimize 3;", SolveKind::Minimize, "3"},
      {"solve satisfy;%no final newline", SolveKind::Satisfy, nullptr},
  };
  for (const Case& c : cases) {
    auto mp = parse_text(c.text);
  Model& m = *mp;
    EXPECT_EQ(m.solve.kind, c.kind) << c.text;
    // satisfy has no objective, so only the kind is checked there.
    if (c.objective) {
      EXPECT_EQ(str(m.solve.objective), c.objective) << c.text;
    }
  }
}

TEST(FlatZincParser, ErrorsNameTheLineAndTheFault) {
  struct Case {
    const char* text;
    int line;
    const char* message;
  };
  // Builds 'solve :: a(a(...a(1)...)) satisfy;' with 300 levels, which must be refused as nested
  // too deeply.
  std::string deep = "solve :: ";
  for (int i = 0; i < 300; ++i) deep += "a(";
  deep += "1" + std::string(300, ')') + " satisfy;";
  const Case cases[] = {
      {"var 1..3: x;\nsolve satisfy", 2, "expected ';', found end of file"},
      {"constraint int_eq(x, 1);\nsolve satisfy;", 1, "undefined identifier 'x'"},
      {"var 1..3: x;\nvar 1..3: x;\nsolve satisfy;", 2, "'x' is already declared"},
      {"solve satisfy;\nvar bool: b;", 2, "unexpected 'var' after the solve item"},
      {"var 1..3: x;\n", 2, "missing solve item"},
      {"int: n = 99999999999999999999;\nsolve satisfy;", 1, "integer 99999999999999999999 out of range"},
      {"array [1..3] of int: a = [1, 2];\nsolve satisfy;", 1, "array 'a' has 2 elements, its index set 3"},
      {"\nint: n = true;\nsolve satisfy;", 2, "the value of 'n' has the wrong type"},
      {"var int: x = true;\nsolve satisfy;", 1, "'x' has the wrong type"},
      {"var bool: p;\narray [1..1] of var int: a = [p];\nsolve satisfy;", 2, "element 1 of 'a' has the wrong type"},
      {"solve :: f(\"open\n) satisfy;", 1, "unterminated string"},
      {"solve :: f(\"\\q\") satisfy;", 1, "unknown escape '\\q' in string"},
      {"var 1..3: x @;", 1, "unexpected character '@'"},
      {"var 1..3: x;\nsolve satisfy;\n\xc3\xa9", 3, "unexpected byte 195 outside a string"},
      {"int: n = 12abc;", 1, "malformed number '12abc'"},
      {"var 1..3: var;", 1, "'var' is a reserved word"},
      {"array [0..2] of int: a = [1, 2, 3];", 1, "array index sets must start at 1"},
      {"constraint c([[1]]);", 1, "arrays cannot be nested"},
      {"constraint c(\"s\");", 1, "a string is only allowed in an annotation"},
      {"var 1..3: x;\nsolve minimize {1};", 2, "the objective must be a variable or a number"},
      {"array [1..2] of var 1..2: a :: output_array([1..3]) = [1, 2];", 1,
       "output_array of 'a' does not match its 2 elements"},
      {"int: n = 1;\nconstraint c(n[1]);", 2, "'n' is not an array"},
      {"array [1..1] of int: a = [1];\nconstraint c(a[2]);", 2, "index 2 out of range for 'a'"},
      {deep.c_str(), 1, "annotation nested too deeply"},
  };
  for (const Case& c : cases) {
    Model m;
    try {
      parse(c.text, m);
      // Reached only if parse returns without throwing.
      ADD_FAILURE() << "no error for: " << c.text;
    } catch (const Error& e) {
      EXPECT_EQ(e.line(), c.line) << c.text;
      EXPECT_EQ(e.message(), c.message) << c.text;
    }
  }
}

// The data directory lies one level above the source directory, and the test is skipped when it is
// absent. Only .fzn files count; each must parse without throwing and record a solve item. A
// present directory with none fails the final check.
TEST(FlatZincParser, EverySharedDataFileParses) {
  std::filesystem::path dir = std::filesystem::path(TARVANE_SOURCE_DIR) / ".." / "shared" / "data" / "flatzinc";
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no " << dir;
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().extension() != ".fzn") continue;
    ++files;
    Model m;
    EXPECT_NO_THROW(parse_file(e.path().string(), m)) << e.path();
    EXPECT_TRUE(m.hasSolve) << e.path();
  }
  EXPECT_GT(files, 0);
}

}  // namespace
