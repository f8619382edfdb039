// Float constraints through the front end against brute force: integers
// i1..in over a small range are channelled to floats x1..xn (int2float), a
// few free floats y1..ym and Booleans b1..bk are declared, and one or more
// float constraints are posted. The free floats are functions of the
// integers, so the integer parts of the solutions are counted against the
// integer tuples the constraint allows, and every printed float is checked
// against the function computed here. Then the argument check, fixed
// operands, the float output format and branch and bound on floats.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "tests/flatzinc/fzn-text.h"

using FznTest::solve;
using V = std::vector<int>;
using D = std::vector<double>;

namespace {

// One model family: nInt integers over lo..hi, each channelled by int2float to a float, nFloat
// output floats with domain -100..100, nBool Booleans, then the constraint text. The test
// enumerates every integer and Boolean tuple. It keeps those for which solution returns true and
// every y it writes lies inside -100..100.
struct Case {
  const char* name;
  int nInt, lo, hi, nFloat, nBool;
  const char* constraints;
  /// Whether the integers i (and Booleans b) have a solution; y receives the
  /// values the free floats must take.
  std::function<bool(const V& i, const V& b, D& y)> solution;
};

// Relative tolerance on the expected value b, floored at an absolute 1e-6 near zero: for b = 100
// the printed value may be off by 1e-4, for b = 0.25 only by 1e-6. A NaN on either side never
// passes.
bool near(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b)); }

// Columns: name, nInt, lo, hi, nFloat, nBool, constraints, solution. A lambda that assigns y in a
// comma expression admits every tuple. One guarded by && rejects operands outside the function's
// domain and leaves y unwritten. float_exp over -3..5 admits only -3..4, since e^5 is about 148,
// beyond the bound on y1.
const Case cases[] = {
    // Order and equality, plain and reified; int2float throughout.
    {"float_eq", 2, -1, 2, 0, 0, "constraint float_eq(x1, x2);", [](const V& i, const V&, D&) { return i[0] == i[1]; }},
    {"float_le", 2, -1, 2, 0, 0, "constraint float_le(x1, x2);", [](const V& i, const V&, D&) { return i[0] <= i[1]; }},
    {"float_lt", 2, -1, 2, 0, 0, "constraint float_lt(x1, x2);", [](const V& i, const V&, D&) { return i[0] < i[1]; }},
    {"float_ne", 2, -1, 2, 0, 0, "constraint float_ne(x1, x2);", [](const V& i, const V&, D&) { return i[0] != i[1]; }},
    {"float_eq_reif", 2, 0, 2, 0, 1, "constraint float_eq_reif(x1, x2, b1);",
     [](const V& i, const V& b, D&) { return b[0] == (i[0] == i[1]); }},
    {"float_le_reif", 2, 0, 2, 0, 1, "constraint float_le_reif(x1, x2, b1);",
     [](const V& i, const V& b, D&) { return b[0] == (i[0] <= i[1]); }},
    {"float_lt_reif", 2, 0, 2, 0, 1, "constraint float_lt_reif(x1, x2, b1);",
     [](const V& i, const V& b, D&) { return b[0] == (i[0] < i[1]); }},
    {"tarvane_float_rel_imp_fzn, <= and !=", 2, 0, 2, 0, 2,
     "constraint tarvane_float_rel_imp_fzn(x1, 3, x2, b1);\nconstraint tarvane_float_rel_imp_fzn(x1, 2, x2, b2);",
     [](const V& i, const V& b, D&) { return (!b[0] || i[0] <= i[1]) && (!b[1] || i[0] != i[1]); }},
    // Linear.
    {"float_lin_eq", 2, -2, 3, 0, 0, "constraint float_lin_eq([2.0, -1.0], [x1, x2], 1.0);",
     [](const V& i, const V&, D&) { return 2 * i[0] - i[1] == 1; }},
    {"float_lin_le", 2, -2, 3, 0, 0, "constraint float_lin_le([2.0, -1.0], [x1, x2], 1.0);",
     [](const V& i, const V&, D&) { return 2 * i[0] - i[1] <= 1; }},
    {"float_lin_lt", 2, -2, 3, 0, 0, "constraint float_lin_lt([2.0, -1.0], [x1, x2], 1.0);",
     [](const V& i, const V&, D&) { return 2 * i[0] - i[1] < 1; }},
    {"float_lin_eq_reif", 2, -1, 2, 0, 1, "constraint float_lin_eq_reif([1.0, 1.0], [x1, x2], 1.0, b1);",
     [](const V& i, const V& b, D&) { return b[0] == (i[0] + i[1] == 1); }},
    {"float_lin_le_reif", 2, -1, 2, 0, 1, "constraint float_lin_le_reif([1.0, 1.0], [x1, x2], 1.0, b1);",
     [](const V& i, const V& b, D&) { return b[0] == (i[0] + i[1] <= 1); }},
    {"float_lin_lt_reif", 2, -1, 2, 0, 1, "constraint float_lin_lt_reif([1.0, 1.0], [x1, x2], 1.0, b1);",
     [](const V& i, const V& b, D&) { return b[0] == (i[0] + i[1] < 1); }},
    // Arithmetic: y1 is a function of the integers.
    {"float_plus", 2, -2, 2, 1, 0, "constraint float_plus(x1, x2, y1);",
     [](const V& i, const V&, D& y) { return y[0] = i[0] + i[1], true; }},
    {"float_times", 2, -2, 2, 1, 0, "constraint float_times(x1, x2, y1);",
     [](const V& i, const V&, D& y) { return y[0] = i[0] * i[1], true; }},
    {"float_div", 2, -2, 2, 1, 0, "constraint float_div(x1, x2, y1);\nconstraint float_ne(x2, 0.0);",
     [](const V& i, const V&, D& y) { return i[1] != 0 && (y[0] = static_cast<double>(i[0]) / i[1], true); }},
    {"float_min and float_max", 2, -2, 2, 2, 0, "constraint float_min(x1, x2, y1);\nconstraint float_max(x1, x2, y2);",
     [](const V& i, const V&, D& y) { return y[0] = std::min(i[0], i[1]), y[1] = std::max(i[0], i[1]), true; }},
    {"tarvane_float_array_min and _max", 3, -2, 2, 2, 0,
     "constraint tarvane_float_array_min([x1, x2, x3], y1);\nconstraint tarvane_float_array_max([x1, x2, x3], y2);",
     [](const V& i, const V&, D& y) {
       return y[0] = *std::min_element(i.begin(), i.end()), y[1] = *std::max_element(i.begin(), i.end()), true;
     }},
    {"float_abs", 1, -3, 3, 1, 0, "constraint float_abs(x1, y1);",
     [](const V& i, const V&, D& y) { return y[0] = std::abs(i[0]), true; }},
    {"float_sqrt: negative operands have none", 1, -2, 6, 1, 0, "constraint float_sqrt(x1, y1);",
     [](const V& i, const V&, D& y) { return i[0] >= 0 && (y[0] = std::sqrt(i[0]), true); }},
    {"tarvane_float_pow", 1, -3, 3, 1, 0, "constraint tarvane_float_pow(x1, 3, y1);",
     [](const V& i, const V&, D& y) { return y[0] = i[0] * i[0] * i[0], true; }},
    {"tarvane_float_pow_base", 1, -2, 4, 1, 0, "constraint tarvane_float_pow_base(2.0, x1, y1);",
     [](const V& i, const V&, D& y) { return y[0] = std::pow(2.0, i[0]), true; }},
    {"tarvane_float_ite", 2, -1, 1, 1, 1, "constraint tarvane_float_ite(b1, x1, x2, y1);",
     [](const V& i, const V& b, D& y) { return y[0] = b[0] ? i[0] : i[1], true; }},
    // Exponential, logarithms and trigonometry (y1 within -100 .. 100).
    {"float_exp", 1, -3, 5, 1, 0, "constraint float_exp(x1, y1);",
     [](const V& i, const V&, D& y) { return std::exp(i[0]) <= 100 && (y[0] = std::exp(i[0]), true); }},
    {"float_ln", 1, -1, 4, 1, 0, "constraint float_ln(x1, y1);",
     [](const V& i, const V&, D& y) { return i[0] > 0 && (y[0] = std::log(i[0]), true); }},
    {"float_log10", 1, -1, 4, 1, 0, "constraint float_log10(x1, y1);",
     [](const V& i, const V&, D& y) { return i[0] > 0 && (y[0] = std::log10(i[0]), true); }},
    {"float_log2", 1, -1, 4, 1, 0, "constraint float_log2(x1, y1);",
     [](const V& i, const V&, D& y) { return i[0] > 0 && (y[0] = std::log2(i[0]), true); }},
    {"float_sin and float_cos", 1, -3, 3, 2, 0, "constraint float_sin(x1, y1);\nconstraint float_cos(x1, y2);",
     [](const V& i, const V&, D& y) { return y[0] = std::sin(i[0]), y[1] = std::cos(i[0]), true; }},
    {"float_tan and float_atan", 1, -3, 3, 2, 0, "constraint float_tan(x1, y1);\nconstraint float_atan(x1, y2);",
     [](const V& i, const V&, D& y) { return y[0] = std::tan(i[0]), y[1] = std::atan(i[0]), true; }},
    {"float_asin and float_acos: operands within -1 .. 1", 1, -2, 2, 2, 0,
     "constraint float_asin(x1, y1);\nconstraint float_acos(x1, y2);",
     [](const V& i, const V&, D& y) {
       // Short-circuit: for the operands -2 and 2 the predicate returns false before y is touched,
       // so only -1, 0 and 1 are expected.
       return std::abs(i[0]) <= 1 && (y[0] = std::asin(i[0]), y[1] = std::acos(i[0]), true);
     }},
};

// Declarations come first, since a constraint may only name declared identifiers, then the
// int2float channels, the case's constraints and a satisfy item. For float_abs: i1 over -3..3, an
// unbounded x1, y1 over -100.0..100.0, then int2float(i1, x1) and float_abs(x1, y1).
std::string model_text(const Case& c) {
  std::string t;
  for (int k = 1; k <= c.nInt; ++k) {
    std::string n = std::to_string(k);
    // Only the integers carry output_var; the floats x are never printed, so a solution block
    // holds i, y and b only.
    t += "var " + std::to_string(c.lo) + ".." + std::to_string(c.hi) + ": i" + n + " :: output_var;\n";
    t += "var float: x" + n + ";\n";
  }
  for (int k = 1; k <= c.nFloat; ++k) t += "var -100.0..100.0: y" + std::to_string(k) + " :: output_var;\n";
  for (int k = 1; k <= c.nBool; ++k) t += "var bool: b" + std::to_string(k) + " :: output_var;\n";
  for (int k = 1; k <= c.nInt; ++k) t += "constraint int2float(i" + std::to_string(k) + ", x" + std::to_string(k) + ");\n";
  return t + c.constraints + "\nsolve satisfy;\n";
}

/// The printed value of NAME in a block: a number, or the middle of A..B.
double value(const std::string& block, const std::string& name) {
  std::size_t p = block.find(name + " = ");
  // A name that was not printed yields NaN, which near rejects.
  if (p == std::string::npos) return NAN;
  // Takes the text between ' = ' and the next ';': for 'y1 = 2.5;' at p = 0 the value starts at 5
  // and the ';' sits at 8, giving '2.5'.
  std::string v = block.substr(p + name.size() + 3, block.find(';', p) - p - name.size() - 3);
  // Booleans become 1 or 0, the same digits the brute force uses for b.
  if (v == "true" || v == "false") return v == "true";
  // An interval 'lo..hi', left when a float search stops at its precision, is read as its
  // midpoint: '0.25..0.625' gives 0.4375.
  std::size_t r = v.find("..");
  // strtod: denormal values are fine here (stod refuses them).
  if (r == std::string::npos) return std::strtod(v.c_str(), nullptr);
  return (std::strtod(v.substr(0, r).c_str(), nullptr) + std::strtod(v.substr(r + 2).c_str(), nullptr)) / 2;
}

TEST(FlatZincFloats, EveryRegisteredNameAgainstBruteForce) {
  Tarvane::FlatZinc::SolveOptions all;
  all.all = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = model_text(c);
    FznTest::Run r = solve(text, all);
    ASSERT_EQ(r.code, 0) << r.err << text;
    // The integer and Boolean tuples that have a solution.
    std::set<std::pair<V, V>> expected;
    // The tuple count is width^nInt * 2^nBool: float_eq_reif with 0..2, two integers and one
    // Boolean gives 3 * 3 * 2 = 18.
    int width = c.hi - c.lo + 1;
    long total = 1;
    for (int k = 0; k < c.nInt; ++k) total *= width;
    for (int k = 0; k < c.nBool; ++k) total *= 2;
    for (long t = 0; t < total; ++t) {
      V i(static_cast<std::size_t>(c.nInt)), b(static_cast<std::size_t>(c.nBool));
      long q = t;
      // Decodes t as a mixed-radix number with the integers in the low digits: with lo = 0 and
      // width 3, t = 7 gives i0 = 1, i1 = 2, b0 = 0.
      for (auto& v : i) v = c.lo + static_cast<int>(q % width), q /= width;
      for (auto& v : b) v = static_cast<int>(q % 2), q /= 2;
      D y(static_cast<std::size_t>(c.nFloat));
      if (!c.solution(i, b, y)) continue;
      bool inside = true;
      // A tuple whose function value leaves -100..100 has no solution in the model, since each y
      // is declared with that domain.
      for (double v : y) inside = inside && v >= -100 && v <= 100;
      if (inside) expected.insert({i, b});
    }
    std::set<std::pair<V, V>> found;
    std::size_t start = 0;
    // Each block ends with the 11-character separator; start moves past it, so after the loop it
    // points at what follows the last block.
    for (std::size_t end; (end = r.out.find("----------\n", start)) != std::string::npos; start = end + 11) {
      std::string block = r.out.substr(start, end - start);
      V i, b;
      D y;
      for (int k = 1; k <= c.nInt; ++k) i.push_back(static_cast<int>(value(block, "i" + std::to_string(k))));
      for (int k = 1; k <= c.nBool; ++k) b.push_back(static_cast<int>(value(block, "b" + std::to_string(k))));
      for (int k = 1; k <= c.nFloat; ++k) y.push_back(value(block, "y" + std::to_string(k)));
      D want(y.size());
      // The predicate is evaluated on the printed integers and Booleans, so a block the model
      // should not allow ends this case at once.
      ASSERT_TRUE(c.solution(i, b, want)) << "not a solution:\n" << block;
      for (std::size_t k = 0; k < y.size(); ++k) EXPECT_TRUE(near(y[k], want[k])) << block << " wants " << want[k];
      // found is a set, so the comparison below checks which tuples were printed, not how many
      // blocks each had.
      found.insert({i, b});
    }
    EXPECT_EQ(found, expected) << text;
    // Only the status line may follow the last separator. It is the completion line when some
    // tuple is admitted and the unsatisfiable line when none is; then no separator was found and
    // start is still 0.
    EXPECT_EQ(r.out.substr(start), expected.empty() ? "=====UNSATISFIABLE=====\n" : "==========\n");
  }
}

TEST(FlatZincFloats, FixedOperandsRelationCheckAndOutput) {
  struct Fixed {
    const char* model;
    const char* out;
  };
  const Fixed fixed[] = {
      // Equal fixed values: strictly less fails, less or equal holds.
      {"var 1.5..1.5: x;\nvar 1.5..1.5: y;\nconstraint float_lt(x, y);\nsolve satisfy;\n", "=====UNSATISFIABLE=====\n"},
      {"var 1.5..1.5: x :: output_var;\nvar 1.5..1.5: y;\nconstraint float_le(x, y);\nsolve satisfy;\n",
       "x = 1.5;\n----------\n"},
      {"var float: x :: output_var = 2.0;\nconstraint float_ne(x, 3.0);\nsolve satisfy;\n", "x = 2.0;\n----------\n"},
      // b fixed to 0 in the reified strict order forces x >= y.
      {"var 0.0..1.0: x :: output_var;\nconstraint float_lt_reif(x, 0.5, false);\nconstraint float_le(x, 0.5);\n"
       "solve satisfy;\n",
       "x = 0.5;\n----------\n"},
      // A search to precision 0.5 leaves an interval: the lower half of the domain.
      {"var 0.25..1.0: x :: output_var;\nsolve :: float_search([x], 0.5, input_order, indomain_split) satisfy;\n",
       "x = 0.25..0.625;\n----------\n"},
  };
  // Default options stop after the first solution, so the satisfiable cases end with the separator
  // and no completion line.
  for (const Fixed& f : fixed) {
    FznTest::Run r = solve(f.model);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, f.out) << f.model;
  }
  FznTest::Run r = solve("var 0.0..1.0: x;\nconstraint tarvane_float_rel_imp_fzn(x, 7, x, true);\nsolve satisfy;\n");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "FILE:2: error: invalid float relation\n");
}

TEST(FlatZincFloats, BranchAndBoundOnAFloatObjective) {
  // Largest z = x + x^2 with x^2 >= x + 1 and z <= 5: x^2 + x = 5.
  for (const char* kind : {"maximize z", "minimize w"}) {
    FznTest::Run r = solve(
        "var 0.0..10.0: x :: output_var;\nvar 0.0..10.0: y;\nvar -5.0..5.0: z :: output_var;\n"
        "var -5.0..5.0: w :: output_var;\nconstraint float_plus(x, y, z);\nconstraint float_lin_le([1.0, -1.0], [x, y], "
        "-1.0);\nconstraint float_times(x, x, y);\nconstraint float_lin_eq([1.0, 1.0], [z, w], 0.0);\nsolve " +
        std::string(kind) + ";\n");
    ASSERT_EQ(r.code, 0) << r.err;
    // x and z may be printed as intervals; value reads their midpoints.
    double x = value(r.out, "x"), z = value(r.out, "z");
    EXPECT_TRUE(near(x, (std::sqrt(21.0) - 1) / 2)) << r.out;
    EXPECT_TRUE(near(z, 5.0)) << r.out;
    // The last 11 characters, ten '=' and a newline, show the optimum was proven.
    EXPECT_EQ(r.out.substr(r.out.size() - 11), "==========\n");
  }
}

}  // namespace
