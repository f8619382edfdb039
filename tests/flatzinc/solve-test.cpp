// Builtins and globals solved through the driver against brute force: each
// row is a small model over x1..xn (one integer domain) and b1..bm; every
// printed solution must satisfy the row's predicate written here in C++, no
// solution may repeat, and their number must be the brute-force count. Then
// whole models (queens, Golomb rulers) against the kernel models of the
// kernel tests, and the shared queens file.
#include <filesystem>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "bench/flatzinc/fzn-models.h"
#include "tests/flatzinc/fzn-text.h"
#include "tests/common/models.h"

using namespace Tarvane;
using FznTest::solve;
using V = std::vector<int>;

namespace {

// One row: nInt integers x1.. over the shared domain lo..hi and nBool Booleans b1... holds
// receives both lists in index order, with Booleans as 0 or 1.
struct Case {
  const char* name;
  int nInt, lo, hi, nBool;
  const char* constraints;
  std::function<bool(const V& x, const V& b)> holds;
};

// Declares the variables, then output arrays X and B over them, so only these two arrays are
// printed. An array with no members is not declared at all. values then returns an empty vector
// for it, which matches a count of zero.
std::string model_text(const Case& c) {
  std::string t;
  for (int i = 1; i <= c.nInt; ++i)
    t += "var " + std::to_string(c.lo) + ".." + std::to_string(c.hi) + ": x" + std::to_string(i) + ";\n";
  for (int i = 1; i <= c.nBool; ++i) t += "var bool: b" + std::to_string(i) + ";\n";
  auto array = [&](const char* name, const char* type, const char* prefix, int n) {
    if (n == 0) return;
    t += std::string("array [1..") + std::to_string(n) + "] of var " + type + ": " + name + " :: output_array([1.." +
         std::to_string(n) + "]) = [";
    for (int i = 1; i <= n; ++i) t += (i > 1 ? ", " : "") + std::string(prefix) + std::to_string(i);
    t += "];\n";
  };
  array("X", "int", "x", c.nInt);
  array("B", "bool", "b", c.nBool);
  return t + c.constraints + "\nsolve satisfy;\n";
}

/// The values of NAME = array1d(1..n, [...]); in one solution block.
V values(const std::string& block, const std::string& name) {
  V v;
  // A missing array yields an empty vector. This is how a row with no integers or no Booleans
  // still passes the size checks.
  std::size_t p = block.find(name + " = array1d(");
  if (p == std::string::npos) return v;
  p = block.find('[', p);
  std::size_t e = block.find(']', p);
  std::istringstream in(block.substr(p + 1, e - p - 1));
  std::string tok;
  while (std::getline(in, tok, ',')) {
    // Strips the space after each comma. true and false become 1 and 0, and any other token is
    // read as an integer.
    tok.erase(0, tok.find_first_not_of(' '));
    v.push_back(tok == "true" ? 1 : tok == "false" ? 0 : std::stoi(tok));
  }
  return v;
}

// Counts every assignment by decoding k in 0..total-1 as a mixed-radix number. The integer digits
// come first, in base width, then the Boolean digits in base 2. For example, two integers over
// -1..2 have width 4 and total 16; k = 6 gives x1 = -1 + 2 = 1 and x2 = -1 + 1 = 0.
long brute_force(const Case& c) {
  int width = c.hi - c.lo + 1, n = c.nInt + c.nBool;
  V x(static_cast<std::size_t>(c.nInt)), b(static_cast<std::size_t>(c.nBool));
  long count = 0, total = 1;
  // total multiplies width once per integer and 2 once per Boolean. For a row with only Booleans,
  // width is 1 and goes unused.
  for (int i = 0; i < n; ++i) total *= i < c.nInt ? width : 2;
  for (long k = 0; k < total; ++k) {
    long r = k;
    for (int i = 0; i < c.nInt; ++i, r /= width) x[static_cast<std::size_t>(i)] = c.lo + static_cast<int>(r % width);
    for (int i = 0; i < c.nBool; ++i, r /= 2) b[static_cast<std::size_t>(i)] = static_cast<int>(r % 2);
    if (c.holds(x, b)) ++count;
  }
  return count;
}

int cnt(const V& x, int v) { return static_cast<int>(std::count(x.begin(), x.end(), v)); }
// C++ division truncates toward zero, for example tdiv(-3, 2) = -1. This is the reference for
// int_div and for negative powers, and int_mod uses the matching % remainder.
int tdiv(int a, int b) { return a / b; }

// Follows successors from node 0 for n steps, shifting each value down by offset. A value out of
// range, or a return to node 0 before the last step, rejects the assignment, so it passes only
// when all n nodes form one cycle. For example, with offset 1, [2, 3, 1] visits 0, 1, 2 and then
// returns to 0.
bool is_circuit(const V& x, int offset) {
  int n = static_cast<int>(x.size()), j = 0;
  for (int k = 0; k < n; ++k) {
    int nx = x[static_cast<std::size_t>(j)] - offset;
    if (nx < 0 || nx >= n) return false;
    j = nx;
    if (j == 0 && k < n - 1) return false;
  }
  return j == 0;
}

// The strict form is a < b and the non-strict form is !(b < a). A proper prefix counts as smaller,
// so [1] < [1, 0].
bool lex_le(V a, V b, bool strict) {
  return strict ? std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end())
                : !std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end());
}

// The elements from index from up to, but not including, index to.
V sub(const V& x, int from, int to) { return V(x.begin() + from, x.begin() + to); }

/// Whether x^y = z (below 0: 1 div x^|y|, undefined for x = 0), without
/// overflow for any int arguments.
bool is_power(long long x, long long y, long long z) {
  // For a negative exponent, 1 div x^|y| truncates to 1 when x = 1, to ±1 by parity when x = -1,
  // and to 0 when |x| >= 2. x = 0 is excluded.
  if (y < 0) return x != 0 && z == (x == 1 ? 1 : x == -1 ? (y % 2 == 0 ? 1 : -1) : 0);
  long long p = 1;
  for (long long i = 0; i < y; ++i) {
    p *= x;
    // Returns false as soon as |p| passes 1000000, because that is beyond every z the rows
    // declare. Stopping here also keeps p from overflowing. For |x| <= 1, p never grows, so the
    // loop runs all y steps.
    if (p > 1000000 || p < -1000000) return false;
  }
  return p == z;
}

// The half-open intervals [x1, x1 + w1) and [x2, x2 + w2) do not overlap. A zero width lets an
// item sit at the other's edge: apart(0, 0, 0, 3) is true.
bool apart(int x1, int w1, int x2, int w2) { return x1 + w1 <= x2 || x2 + w2 <= x1; }

// Each row keeps its domain small enough that brute_force's product of domain sizes stays modest.
const Case cases[] = {
    // Integer relations, plain, reified and implied, with literals on either side.
    {"int_rel", 2, -1, 2, 0, "constraint int_le(x1, x2);\nconstraint int_ne(x1, x2);",
     [](const V& x, const V&) { return x[0] < x[1]; }},
    {"int_rel_literals", 1, -2, 2, 0, "constraint int_lt(0, x1);\nconstraint int_ne(x1, 2);",
     [](const V& x, const V&) { return x[0] == 1; }},
    {"int_eq_reif", 2, 0, 2, 1, "constraint int_eq_reif(x1, x2, b1);",
     [](const V& x, const V& b) { return b[0] == (x[0] == x[1]); }},
    {"int_lt_reif_literal", 1, 0, 3, 1, "constraint int_lt_reif(2, x1, b1);",
     [](const V& x, const V& b) { return b[0] == (2 < x[0]); }},
    {"int_le_imp", 2, 0, 2, 1, "constraint int_le_imp(x1, x2, b1);",
     [](const V& x, const V& b) { return !b[0] || x[0] <= x[1]; }},
    {"int_ne_imp_literal", 1, 0, 2, 1, "constraint int_ne_imp(x1, 1, b1);",
     [](const V& x, const V& b) { return !b[0] || x[0] != 1; }},
    {"int_lin", 3, -1, 2, 0, "constraint int_lin_eq([2, -1, 3], [x1, x2, x3], 1);",
     [](const V& x, const V&) { return 2 * x[0] - x[1] + 3 * x[2] == 1; }},
    {"int_lin_le_reif", 2, 0, 3, 1, "constraint int_lin_le_reif([1, 1], [x1, x2], 2, b1);",
     [](const V& x, const V& b) { return b[0] == (x[0] + x[1] <= 2); }},
    {"int_lin_ne_imp", 2, 0, 3, 1, "constraint int_lin_ne_imp([1, 2], [x1, x2], 3, b1);",
     [](const V& x, const V& b) { return !b[0] || x[0] + 2 * x[1] != 3; }},
    {"int_lin_eq_reif", 2, 0, 3, 1, "constraint int_lin_eq_reif([1, -1], [x1, x2], 1, b1);",
     [](const V& x, const V& b) { return b[0] == (x[0] - x[1] == 1); }},
    // Arithmetic.
    {"int_plus", 3, -2, 2, 0, "constraint int_plus(x1, x2, x3);",
     [](const V& x, const V&) { return x[0] + x[1] == x[2]; }},
    {"int_times", 3, -2, 3, 0, "constraint int_times(x1, x2, x3);",
     [](const V& x, const V&) { return x[0] * x[1] == x[2]; }},
    {"int_div", 3, -3, 3, 0, "constraint int_div(x1, x2, x3);",
     [](const V& x, const V&) { return x[1] != 0 && tdiv(x[0], x[1]) == x[2]; }},
    {"int_mod", 3, -3, 3, 0, "constraint int_mod(x1, x2, x3);",
     [](const V& x, const V&) { return x[1] != 0 && x[0] % x[1] == x[2]; }},
    {"int_abs_min_max", 4, -2, 2, 0, "constraint int_abs(x1, x2);\nconstraint int_min(x1, x2, x3);\n"
                                     "constraint int_max(x1, x3, x4);",
     [](const V& x, const V&) {
       // x2 = |x1|, x3 = min(x1, x2) and x4 = max(x1, x3). Each constraint feeds the next one.
       return std::abs(x[0]) == x[1] && std::min(x[0], x[1]) == x[2] && std::max(x[0], x[2]) == x[3];
     }},
    {"int_pow", 2, -3, 9, 0, "constraint int_pow(x1, 2, x2);",
     [](const V& x, const V&) { return x[0] * x[0] == x[1]; }},
    {"int_pow_negative", 2, -2, 2, 0, "constraint int_pow(x1, -1, x2);",
     [](const V& x, const V&) { return x[0] != 0 && tdiv(1, x[0]) == x[1]; }},
    {"int_pow_cube", 2, -3, 9, 0, "constraint int_pow(x1, 3, x2);",
     [](const V& x, const V&) { return x[0] * x[0] * x[0] == x[1]; }},
    {"int_pow_negative_odd", 2, -3, 3, 0, "constraint int_pow(x1, -3, x2);",
     [](const V& x, const V&) { return x[0] != 0 && tdiv(1, x[0] * x[0] * x[0]) == x[1]; }},
    {"int_pow_large", 4, -3, 3, 0, "constraint int_pow(x1, 40, x2);\nconstraint int_pow(x3, 1000000001, x4);",
     [](const V& x, const V&) {
       // |x| >= 2 overflows: 2^40 and more lie beyond every integer variable.
       return std::abs(x[0]) <= 1 && x[1] == std::abs(x[0]) && std::abs(x[2]) <= 1 && x[3] == x[2];
     }},
    // A variable exponent: every exponent kind, then exponents far beyond
    // 31 and below -2 that act by their parity.
    {"int_pow_variable", 3, -3, 9, 0, "constraint int_pow(x1, x2, x3);",
     [](const V& x, const V&) { return is_power(x[0], x[1], x[2]); }},
    {"int_pow_variable_wide", 3, -40, 40, 0, "constraint int_pow(x1, x2, x3);",
     [](const V& x, const V&) { return is_power(x[0], x[1], x[2]); }},
    // Element, minimum, maximum, membership.
    {"array_int_element", 2, 0, 4, 0, "constraint array_int_element(x1, [3, 1, 2], x2);",
     [](const V& x, const V&) { return x[0] >= 1 && x[0] <= 3 && V{3, 1, 2}[static_cast<std::size_t>(x[0] - 1)] == x[1]; }},
    {"array_var_int_element", 4, 0, 3, 0, "constraint array_var_int_element(x1, [x2, 2, x3], x4);",
     [](const V& x, const V&) {
       // The index counts from 1, and the middle entry is the constant 2. Indices 0 and 4 in x1's
       // domain have no solutions.
       return x[0] >= 1 && x[0] <= 3 && V{x[1], 2, x[2]}[static_cast<std::size_t>(x[0] - 1)] == x[3];
     }},
    {"array_bool_element", 1, 0, 4, 1, "constraint array_bool_element(x1, [true, false, true], b1);",
     [](const V& x, const V& b) { return x[0] >= 1 && x[0] <= 3 && (x[0] != 2) == b[0]; }},
    {"array_var_bool_element", 1, 0, 3, 3, "constraint array_var_bool_element(x1, [b1, false, b2], b3);",
     [](const V& x, const V& b) {
       // The middle entry is the constant false, which appears here as 0.
       return x[0] >= 1 && x[0] <= 3 && V{b[0], 0, b[1]}[static_cast<std::size_t>(x[0] - 1)] == b[2];
     }},
    {"array_int_maximum", 4, 0, 3, 0, "constraint array_int_maximum(x1, [x2, x3, x4]);",
     [](const V& x, const V&) { return x[0] == std::max({x[1], x[2], x[3]}); }},
    {"array_int_minimum", 3, 0, 3, 0, "constraint array_int_minimum(x1, [x2, 2, x3]);",
     [](const V& x, const V&) { return x[0] == std::min({x[1], 2, x[2]}); }},
    {"set_in", 1, -3, 5, 0, "constraint set_in(x1, {-2, 0, 1, 2, 5});",
     [](const V& x, const V&) { return x[0] == -2 || (x[0] >= 0 && x[0] <= 2) || x[0] == 5; }},
    {"set_in_reif", 1, -3, 5, 1, "constraint set_in_reif(x1, {-2, 0, 1, 2, 5}, b1);",
     [](const V& x, const V& b) { return b[0] == (x[0] == -2 || (x[0] >= 0 && x[0] <= 2) || x[0] == 5); }},
    {"set_in_imp", 1, -3, 5, 1, "constraint set_in_imp(x1, 1..3, b1);",
     [](const V& x, const V& b) { return !b[0] || (x[0] >= 1 && x[0] <= 3); }},
    // Booleans.
    {"bool_ops", 0, 0, 0, 6, "constraint bool_and(b1, b2, b3);\nconstraint bool_or(b1, b3, b4);\n"
                             "constraint bool_xor(b2, b4, b5);\nconstraint bool_not(b5, b6);",
     [](const V&, const V& b) {
       // A chain: b3 = b1 and b2, b4 = b1 or b3, b5 = b2 xor b4, and b6 = not b5.
       return b[2] == (b[0] && b[1]) && b[3] == (b[0] || b[2]) && b[4] == (b[1] != b[3]) && b[5] != b[4];
     }},
    {"bool_rel", 0, 0, 0, 4, "constraint bool_le(b1, b2);\nconstraint bool_lt_reif(b3, b4, b1);",
     [](const V&, const V& b) { return b[0] <= b[1] && b[0] == (b[2] < b[3]); }},
    {"bool_reif_imp", 0, 0, 0, 6, "constraint bool_eq_reif(b1, b2, b3);\nconstraint bool_le_imp(b4, b5, b6);",
     [](const V&, const V& b) { return b[2] == (b[0] == b[1]) && (!b[5] || b[3] <= b[4]); }},
    {"bool_xor_2", 0, 0, 0, 3, "constraint bool_xor(b1, b2);\nconstraint bool_lt_imp(b1, b3, b2);",
     [](const V&, const V& b) { return b[0] != b[1] && (!b[1] || b[0] < b[2]); }},
    {"bool_clause", 0, 0, 0, 4, "constraint bool_clause([b1, b2], [b3, b4]);",
     [](const V&, const V& b) { return b[0] || b[1] || !b[2] || !b[3]; }},
    {"bool_clause_reif_imp", 0, 0, 0, 5, "constraint bool_clause_reif([b1], [b2], b3);\n"
                                         "constraint bool_clause_imp([b4], [b1], b5);",
     [](const V&, const V& b) { return b[2] == (b[0] || !b[1]) && (!b[4] || b[3] || !b[0]); }},
    {"array_bool", 0, 0, 0, 5, "constraint array_bool_and([b1, b2], b3);\nconstraint array_bool_or([b3, b4], b5);",
     [](const V&, const V& b) { return b[2] == (b[0] && b[1]) && b[4] == (b[2] || b[3]); }},
    {"array_bool_imp", 0, 0, 0, 5, "constraint array_bool_and_imp([b1, b2], b3);\n"
                                   "constraint array_bool_or_imp([b4, b5], b1);",
     [](const V&, const V& b) { return (!b[2] || (b[0] && b[1])) && (!b[0] || b[3] || b[4]); }},
    {"array_bool_xor", 0, 0, 0, 4, "constraint array_bool_xor([b1, b2, b3, b4]);",
     [](const V&, const V& b) { return (b[0] + b[1] + b[2] + b[3]) % 2 == 1; }},
    {"bool_lin_bool2int", 2, 0, 4, 3, "constraint bool_lin_eq([1, 2, 1], [b1, b2, b3], x1);\n"
                                      "constraint bool_lin_le([1, 1], [b1, b3], 1);\nconstraint bool2int(b2, x2);",
     [](const V& x, const V& b) { return b[0] + 2 * b[1] + b[2] == x[0] && b[0] + b[2] <= 1 && x[1] == b[1]; }},
    {"bool_and_or_imp", 0, 0, 0, 6, "constraint bool_and_imp(b1, b2, b3);\nconstraint bool_or_imp(b4, b5, b6);",
     [](const V&, const V& b) { return (!b[2] || (b[0] && b[1])) && (!b[5] || b[3] || b[4]); }},
    // Globals.
    {"all_different", 3, 1, 4, 0, "constraint fzn_all_different_int([x1, x2, x3]);",
     [](const V& x, const V&) { return x[0] != x[1] && x[0] != x[2] && x[1] != x[2]; }},
    {"table_int", 2, 0, 3, 0, "constraint fzn_table_int([x1, x2], [1, 2, 2, 1, 0, 0, 5, 5]);",
     [](const V& x, const V&) { return (x[0] == 1 && x[1] == 2) || (x[0] == 2 && x[1] == 1) || (x[0] == 0 && x[1] == 0); }},
    {"table_bool", 0, 0, 0, 3, "constraint fzn_table_bool([b1, b2, b3], [true, false, true, false, false, false]);",
     [](const V&, const V& b) { return b[1] == 0 && b[0] == b[2]; }},
    {"count_eq", 5, 0, 2, 0, "constraint fzn_count_eq([x1, x2, x3], x4, x5);",
     [](const V& x, const V&) { return cnt(sub(x, 0, 3), x[3]) == x[4]; }},
    {"count_geq_par", 3, 0, 2, 0, "constraint fzn_count_geq_par([x1, x2, x3], 1, 2);",
     [](const V& x, const V&) { return 2 >= cnt(x, 1); }},
    {"count_lt", 4, 0, 2, 0, "constraint fzn_count_lt([x1, x2, x3], 2, x4);",
     [](const V& x, const V&) { return x[3] < cnt(sub(x, 0, 3), 2); }},
    {"count_neq_repeated", 4, 0, 2, 0, "constraint fzn_count_neq([x1, x2, x1, x3], x2, x4);",
     [](const V& x, const V&) { return x[3] != cnt(V{x[0], x[1], x[0], x[2]}, x[1]); }},
    {"count_geq_var_value", 4, 0, 3, 0, "constraint fzn_count_geq([x1, x2, x3], x4, 2);",
     [](const V& x, const V&) { return 2 >= cnt(sub(x, 0, 3), x[3]); }},
    {"global_cardinality", 5, 0, 2, 0, "constraint fzn_global_cardinality([x1, x2, x3], [0, 2], [x4, x5]);",
     [](const V& x, const V&) { return cnt(sub(x, 0, 3), 0) == x[3] && cnt(sub(x, 0, 3), 2) == x[4]; }},
    {"global_cardinality_closed", 5, 0, 2, 0,
     "constraint fzn_global_cardinality_closed([x1, x2, x3], [0, 2], [x4, x5]);",
     [](const V& x, const V&) {
       // In the closed form the listed values are the only ones allowed, so 1 must not occur among
       // x1..x3.
       V y = sub(x, 0, 3);
       return cnt(y, 1) == 0 && cnt(y, 0) == x[3] && cnt(y, 2) == x[4];
     }},
    {"global_cardinality_low_up", 3, 0, 2, 0,
     "constraint fzn_global_cardinality_low_up([x1, x2, x3], [0, 2], [1, 0], [2, 1]);",
     [](const V& x, const V&) { return cnt(x, 0) >= 1 && cnt(x, 0) <= 2 && cnt(x, 2) <= 1; }},
    {"global_cardinality_low_up_closed", 3, 0, 2, 0,
     "constraint fzn_global_cardinality_low_up_closed([x1, x2, x3], [0, 2], [1, 0], [2, 3]);",
     [](const V& x, const V&) { return cnt(x, 1) == 0 && cnt(x, 0) >= 1 && cnt(x, 0) <= 2; }},
    {"global_cardinality_repeated_value", 4, 0, 2, 0,
     "constraint fzn_global_cardinality([x1, x2], [1, 0, 1], [x3, x4, x3]);",
     [](const V& x, const V&) { return cnt(sub(x, 0, 2), 1) == x[2] && cnt(sub(x, 0, 2), 0) == x[3]; }},
    {"global_cardinality_low_up_repeated", 3, 0, 2, 0,
     "constraint fzn_global_cardinality_low_up_closed([x1, x2, x3], [2, 0, 2], [0, 1, 1], [2, 3, 3]);",
     [](const V& x, const V&) { return cnt(x, 1) == 0 && cnt(x, 2) >= 1 && cnt(x, 2) <= 2 && cnt(x, 0) >= 1; }},
    {"circuit", 5, 0, 6, 0, "constraint fzn_circuit([x1, x2, x3, x4, x5]);",
     [](const V& x, const V&) { return is_circuit(x, 1); }},
    {"circuit_offset", 4, -1, 4, 0, "constraint tarvane_circuit(0, [x1, x2, x3, x4]);",
     [](const V& x, const V&) { return is_circuit(x, 0); }},
    {"inverse", 6, 0, 4, 0, "constraint fzn_inverse([x1, x2, x3], [x4, x5, x6]);",
     [](const V& x, const V&) {
       // f is x1..x3 and g is x4..x6, both indexed from 1. Each f value must lie in 1..3, and g at
       // that value must point back to i. The second loop also keeps g's values in 1..3, excluding
       // 0 and 4 from the declared domain.
       for (int i = 0; i < 3; ++i) {
         int j = x[static_cast<std::size_t>(i)];
         if (j < 1 || j > 3 || x[static_cast<std::size_t>(3 + j - 1)] != i + 1) return false;
       }
       for (int j = 0; j < 3; ++j)
         if (x[static_cast<std::size_t>(3 + j)] < 1 || x[static_cast<std::size_t>(3 + j)] > 3) return false;
       return true;
     }},
    {"inverse_involution", 3, 0, 4, 0, "constraint fzn_inverse([x1, x2, x3], [x1, x2, x3]);",
     [](const V& x, const V&) {
       // With f and g the same array, x must be its own inverse, for example [2, 1, 3].
       for (int i = 0; i < 3; ++i) {
         int j = x[static_cast<std::size_t>(i)];
         if (j < 1 || j > 3 || x[static_cast<std::size_t>(j - 1)] != i + 1) return false;
       }
       return true;
     }},
    {"inverse_offsets", 4, -1, 3, 0, "constraint tarvane_inverse([x1, x2], 0, [x3, x4], 2);",
     [](const V& x, const V&) {
       // f indexed from 0, g from 2: f[i] = j <-> g[j] = i.
       for (int i = 0; i < 2; ++i)
         for (int j = 2; j < 4; ++j)
           if ((x[static_cast<std::size_t>(i)] == j) != (x[static_cast<std::size_t>(2 + j - 2)] == i)) return false;
       // Besides the two-way link, f's values must lie in g's index range 2..3 and g's values in
       // f's index range 0..1.
       return x[0] >= 2 && x[0] <= 3 && x[1] >= 2 && x[1] <= 3 && x[2] >= 0 && x[2] <= 1 && x[3] >= 0 && x[3] <= 1;
     }},
    {"increasing_int", 3, 0, 3, 0, "constraint fzn_increasing_int([x1, x2, x3]);",
     [](const V& x, const V&) { return x[0] <= x[1] && x[1] <= x[2]; }},
    {"decreasing_int", 3, 0, 3, 0, "constraint fzn_decreasing_int([x1, x2, x3]);",
     [](const V& x, const V&) { return x[0] >= x[1] && x[1] >= x[2]; }},
    {"increasing_decreasing_bool", 0, 0, 0, 6, "constraint fzn_increasing_bool([b1, b2, b3]);\n"
                                               "constraint fzn_decreasing_bool([b4, b5, b6]);",
     [](const V&, const V& b) { return b[0] <= b[1] && b[1] <= b[2] && b[3] >= b[4] && b[4] >= b[5]; }},
    {"lex_less_int", 4, 0, 2, 0, "constraint fzn_lex_less_int([x1, x2], [x3, x4]);",
     [](const V& x, const V&) { return lex_le(sub(x, 0, 2), sub(x, 2, 4), true); }},
    {"lex_lesseq_int", 4, 0, 2, 0, "constraint fzn_lex_lesseq_int([x1, x2], [x3, x4]);",
     [](const V& x, const V&) { return lex_le(sub(x, 0, 2), sub(x, 2, 4), false); }},
    {"lex_lesseq_int_lengths", 3, 0, 2, 0, "constraint fzn_lex_lesseq_int([x1, x2], [x3]);",
     [](const V& x, const V&) { return lex_le(sub(x, 0, 2), sub(x, 2, 3), false); }},
    {"lex_less_int_prefix", 3, 0, 2, 0, "constraint fzn_lex_less_int([x1], [x2, x3]);",
     [](const V& x, const V&) { return lex_le(sub(x, 0, 1), sub(x, 1, 3), true); }},
    {"lex_less_int_shared", 3, 0, 2, 0, "constraint fzn_lex_less_int([x1, x2, x3], [x2, x1, x3]);",
     [](const V& x, const V&) { return lex_le(x, V{x[1], x[0], x[2]}, true); }},
    {"lex_bool", 0, 0, 0, 6, "constraint fzn_lex_less_bool([b1, b2], [b3, b4]);\n"
                             "constraint fzn_lex_lesseq_bool([b5], [b6]);",
     [](const V&, const V& b) { return lex_le(sub(b, 0, 2), sub(b, 2, 4), true) && b[4] <= b[5]; }},
    {"knapsack", 4, 0, 6, 0, "constraint fzn_knapsack([2, 3], [1, 4], [x1, x2], x3, x4);",
     [](const V& x, const V&) { return 2 * x[0] + 3 * x[1] == x[2] && x[0] + 4 * x[1] == x[3]; }},
    {"all_different_except_0", 4, 0, 2, 0, "constraint fzn_alldifferent_except_0([x1, x2, x3, x4]);",
     [](const V& x, const V&) {
       // Two equal nonzero values reject the assignment. Any number of zeros may repeat.
       for (int i = 0; i < 4; ++i)
         for (int j = i + 1; j < 4; ++j)
           if (x[static_cast<std::size_t>(i)] != 0 && x[static_cast<std::size_t>(i)] == x[static_cast<std::size_t>(j)])
             return false;
       return true;
     }},
    {"all_equal_member", 4, 0, 2, 0, "constraint fzn_all_equal_int([x1, x2]);\nconstraint fzn_member_int([x2, x3], x4);",
     [](const V& x, const V&) { return x[0] == x[1] && (x[1] == x[3] || x[2] == x[3]); }},
    {"among", 4, -1, 3, 0, "constraint fzn_among(x1, [x2, x3, x4], {-1, 1, 2});",
     [](const V& x, const V&) {
       // Counts how many of x2..x4 lie in {-1, 1, 2}. x1 must equal that count.
       int n = 0;
       for (int i = 1; i < 4; ++i) n += x[static_cast<std::size_t>(i)] == -1 || x[static_cast<std::size_t>(i)] == 1 ||
                                         x[static_cast<std::size_t>(i)] == 2;
       return x[0] == n;
     }},
    {"value_precede", 4, 0, 3, 0, "constraint fzn_value_precede_int(1, 2, [x1, x2, x3, x4]);",
     [](const V& x, const V&) {
       // A 2 may appear only after some 1 has appeared. For example, [0, 1, 2, 2] passes and [2,
       // 1, 0, 0] fails.
       bool seen = false;
       for (int v : x) {
         if (v == 2 && !seen) return false;
         seen = seen || v == 1;
       }
       return true;
     }},
    {"disjunctive", 4, 0, 3, 0, "constraint fzn_disjunctive([x1, x2], [x3, x4]);",
     [](const V& x, const V&) { return x[2] == 0 || x[3] == 0 || apart(x[0], x[2], x[1], x[3]); }},
    {"disjunctive_strict", 4, 0, 3, 0, "constraint fzn_disjunctive_strict([x1, x2], [x3, x4]);",
     [](const V& x, const V&) { return apart(x[0], x[2], x[1], x[3]); }},
    {"diffn", 4, 0, 2, 0, "constraint fzn_diffn([x1, x2], [x3, x4], [2, 1], [1, 2]);",
     [](const V& x, const V&) { return apart(x[0], 2, x[1], 1) || apart(x[2], 1, x[3], 2); }},
    {"diffn_nonstrict", 6, 0, 2, 0, "constraint fzn_diffn_nonstrict([x1, x2], [x3, x4], [x5, 1], [1, x6]);",
     [](const V& x, const V&) {
       // Origins are x1, x2 on one axis and x3, x4 on the other. Widths are x5 and 1, and heights
       // are 1 and x6. A zero width or height removes the pair from the check. Otherwise the
       // rectangles must be apart along at least one axis.
       return x[4] == 0 || x[5] == 0 || apart(x[0], x[4], x[1], 1) || apart(x[2], 1, x[3], x[5]);
     }},
    // The knapsack, unary and nooverlap propagators on more than two items,
    // and the knapsack with a negative weight (the sums on their own).
    {"knapsack_three", 5, 0, 6, 0, "constraint fzn_knapsack([2, 3, 0], [1, 4, 2], [x1, x2, x3], x4, x5);",
     [](const V& x, const V&) { return 2 * x[0] + 3 * x[1] == x[3] && x[0] + 4 * x[1] + 2 * x[2] == x[4]; }},
    {"knapsack_negative_weight", 4, -2, 3, 0, "constraint fzn_knapsack([-1, 2], [1, 1], [x1, x2], x3, x4);",
     [](const V& x, const V&) { return x[0] >= 0 && x[1] >= 0 && 2 * x[1] - x[0] == x[2] && x[0] + x[1] == x[3]; }},
    {"disjunctive_three", 6, 0, 3, 0, "constraint fzn_disjunctive([x1, x2, x3], [x4, x5, x6]);",
     [](const V& x, const V&) {
       // Tasks of zero duration take no part in the non-strict check. The strict variant below
       // checks them too.
       for (int i = 0; i < 3; ++i)
         for (int j = i + 1; j < 3; ++j)
           if (x[3 + i] != 0 && x[3 + j] != 0 && !apart(x[i], x[3 + i], x[j], x[3 + j])) return false;
       return true;
     }},
    {"disjunctive_strict_three", 6, 0, 3, 0, "constraint fzn_disjunctive_strict([x1, x2, x3], [x4, x5, x6]);",
     [](const V& x, const V&) {
       for (int i = 0; i < 3; ++i)
         for (int j = i + 1; j < 3; ++j)
           if (!apart(x[i], x[3 + i], x[j], x[3 + j])) return false;
       return true;
     }},
    {"diffn_three", 6, 0, 2, 0, "constraint fzn_diffn([x1, x2, x3], [x4, x5, x6], [2, 1, 1], [1, 2, 0]);",
     [](const V& x, const V&) {
       // Every pair must be apart on the first or the second axis. apart is applied to the given
       // sizes, including the third rectangle's zero height.
       const int w[3] = {2, 1, 1}, h[3] = {1, 2, 0};
       for (int i = 0; i < 3; ++i)
         for (int j = i + 1; j < 3; ++j)
           if (!apart(x[i], w[i], x[j], w[j]) && !apart(x[3 + i], h[i], x[3 + j], h[j])) return false;
       return true;
     }},
};

// Solves each row with all solutions requested. Each printed block must satisfy the row's
// predicate and must not repeat, and the count must match brute_force.
TEST(FlatZincSolve, BuiltinsAndGlobalsAgainstBruteForce) {
  Tarvane::FlatZinc::SolveOptions all;
  all.all = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = model_text(c);
    FznTest::Run r = solve(text, all);
    ASSERT_EQ(r.code, 0) << r.err << text;
    long expected = brute_force(c);
    std::set<std::pair<V, V>> seen;
    std::size_t start = 0;
    // Splits the output at each separator line. 11 is the length of "----------\n".
    for (std::size_t end; (end = r.out.find("----------\n", start)) != std::string::npos; start = end + 11) {
      std::string block = r.out.substr(start, end - start);
      V x = values(block, "X"), b = values(block, "B");
      ASSERT_EQ(x.size(), static_cast<std::size_t>(c.nInt)) << block;
      ASSERT_EQ(b.size(), static_cast<std::size_t>(c.nBool)) << block;
      EXPECT_TRUE(c.holds(x, b)) << "not a solution:\n" << block;
      // A solution is identified by both arrays together, so a repeat of one array alone is not
      // flagged.
      EXPECT_TRUE(seen.insert({x, b}).second) << "repeated:\n" << block;
    }
    EXPECT_EQ(static_cast<long>(seen.size()), expected) << text;
    EXPECT_EQ(r.out.substr(start), expected == 0 ? "=====UNSATISFIABLE=====\n" : "==========\n");
  }
}

// For each board size, the front end's number of printed solutions must equal the kernel queens
// model's solution count.
TEST(FlatZincSolve, QueensCountsMatchTheKernelModel) {
  Tarvane::FlatZinc::SolveOptions all;
  all.all = true;
  for (int n : {4, 6, 7, 8}) {
    FznTest::Run r = solve(FznModels::queens(n), all);
    ASSERT_EQ(r.code, 0) << r.err;
    KernelTestModels::Queens* q = new KernelTestModels::Queens(n, INT_VAR_SIZE_MIN(), INT_VAL_MIN());
    DFS<KernelTestModels::Queens> e(q);
    delete q;
    int count = 0;
    // next() yields one solution at a time and returns null when the search ends. Each solution is
    // counted and then deleted.
    while (KernelTestModels::Queens* s = e.next()) {
      ++count;
      delete s;
    }
    EXPECT_EQ(FznTest::count(r.out, "----------\n"), count) << "queens " << n;
    // The parallel engine finds the same solutions.
    Tarvane::FlatZinc::SolveOptions par = all;
    par.threads = 2;
    FznTest::Run p = solve(FznModels::queens(n), par);
    EXPECT_EQ(FznTest::count(p.out, "----------\n"), count) << "queens " << n << " on two threads";
    EXPECT_EQ(p.out.substr(p.out.size() - 11), "==========\n");
  }
}

TEST(FlatZincSolve, GolombOptimumMatchesTheKernelModel) {
  for (int n : {4, 5, 6, 7}) {
    Tarvane::FlatZinc::SolveOptions o;
    // Even sizes run on two threads and odd sizes on one, so branch and bound runs on both
    // engines.
    o.threads = n % 2 == 0 ? 2 : 1;  // branch and bound on the parallel engine too
    FznTest::Run r = solve(FznModels::golomb(n), o);
    ASSERT_EQ(r.code, 0) << r.err;
    KernelTestModels::Ruler* root = new KernelTestModels::Ruler(n);
    // bab returns the best ruler found, which must be non-null. The printed output must contain a
    // length line equal to that ruler's length.
    KernelTestModels::Ruler* best = bab(root);
    delete root;
    ASSERT_NE(best, nullptr);
    EXPECT_NE(r.out.find("length = " + std::to_string(best->length()) + ";\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - 11), "==========\n");
    delete best;
  }
}

// Reads a shared four-queens file through solve_file and compares its printed solutions with the
// kernel model's, ignoring their order.
TEST(FlatZincSolve, SharedQueensFileHasTheKernelModelsSolutions) {
  std::filesystem::path f =
      std::filesystem::path(TARVANE_SOURCE_DIR) / ".." / "shared" / "data" / "flatzinc" / "queens3_4.fzn";
  if (!std::filesystem::exists(f)) GTEST_SKIP() << "no " << f;
  Tarvane::FlatZinc::SolveOptions all;
  all.all = true;
  std::ostringstream out, err;
  ASSERT_EQ(Tarvane::FlatZinc::solve_file(f.string(), all, out, err), 0) << err.str();
  // The kernel model counts rows from 0, the file from 1.
  KernelTestModels::Queens* q = new KernelTestModels::Queens(4, INT_VAR_NONE(), INT_VAL_MIN());
  DFS<KernelTestModels::Queens> e(q);
  delete q;
  std::multiset<std::string> expected, printed;
  while (KernelTestModels::Queens* s = e.next()) {
    std::vector<int> v = s->values();
    std::string line = "queens = array1d(1..4, [";
    // Kernel values count from 0 and the file counts from 1, so each value is shifted up by 1 to
    // build the line the file prints.
    for (std::size_t i = 0; i < v.size(); ++i) line += (i ? ", " : "") + std::to_string(v[i] + 1);
    expected.insert(line + "]);");
    delete s;
  }
  std::istringstream in(out.str());
  std::string line, last;
  // Every line starting with "queens = " is one solution. Each other non-separator line overwrites
  // last, so last ends as the final status line.
  while (std::getline(in, line)) {
    if (line.rfind("queens = ", 0) == 0) printed.insert(line);
    else if (line != "----------") last = line;
  }
  EXPECT_EQ(printed, expected);
  EXPECT_EQ(last, "==========");
}

/// The solution blocks printed (text before each separator) and the last line.
std::pair<std::multiset<std::string>, std::string> blocks(const std::string& out) {
  // Collects the text before each separator, then returns whatever follows the last separator.
  std::multiset<std::string> b;
  std::size_t start = 0;
  for (std::size_t end; (end = out.find("----------\n", start)) != std::string::npos; start = end + 11)
    b.insert(out.substr(start, end - start));
  return {b, out.substr(start)};
}

TEST(FlatZincSolve, SharedFilesAgainstBruteForce) {
  std::filesystem::path dir = std::filesystem::path(TARVANE_SOURCE_DIR) / ".." / "shared" / "data" / "flatzinc";
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no " << dir;
  // Builds one printed array line. For example, line("xs", {1, 2}, "array1d(1..2, ") gives "xs =
  // array1d(1..2, [1, 2]);\n".
  auto line = [](const std::string& name, const V& v, const std::string& dims) {
    std::string t = name + " = " + dims + "[";
    for (std::size_t i = 0; i < v.size(); ++i) t += (i ? ", " : "") + std::to_string(v[i]);
    return t + "]);\n";
  };
  // Magic squares of 1..9 whose top-left corner is the smallest corner.
  std::multiset<std::string> magic;
  V p{1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Goes through every permutation of 1..9 in row-major order. It keeps those whose rows, columns
  // and diagonals each sum to 15 and whose top-left corner is below the other three corners.
  do {
    auto sum = [&](int a, int b, int c) {
      return p[static_cast<std::size_t>(a)] + p[static_cast<std::size_t>(b)] + p[static_cast<std::size_t>(c)];
    };
    bool ok = sum(0, 1, 2) == 15 && sum(3, 4, 5) == 15 && sum(6, 7, 8) == 15 && sum(0, 3, 6) == 15 &&
              sum(1, 4, 7) == 15 && sum(2, 5, 8) == 15 && sum(0, 4, 8) == 15 && sum(2, 4, 6) == 15 &&
              p[0] < p[2] && p[0] < p[6] && p[0] < p[8];
    if (ok) magic.insert("magicSum = 15;\n" + line("Magic", p, "array2d(1..3, 1..3, "));
  } while (std::next_permutation(p.begin(), p.end()));
  std::multiset<std::string> pairs;  // a < b over 1..3
  for (int a = 1; a <= 3; ++a)
    for (int b = a + 1; b <= 3; ++b) pairs.insert(line("xs", {a, b}, "array1d(1..2, "));
  // One shared file: whether all solutions are requested, the solution blocks expected as a
  // multiset, and the text expected after the last separator.
  struct Case {
    const char* file;
    bool all;
    std::multiset<std::string> solutions;
    const char* last;
  };
  const Case cases[] = {
      {"fznparser_magic_square.fzn", true, magic, "==========\n"},
      {"fznparser_test-model-1.fzn", true, pairs, "==========\n"},
      // minimize b with a < b: the optimum b = 2 forces a = 1.
      {"fznparser_test-model-2.fzn", false, {line("xs", {1, 2}, "array1d(1..2, ")}, "==========\n"},
      {"python-minizinc-maker_model.fzn", true, {"x = 0;\ny = 1;\n", "x = 1;\ny = 0;\n"}, "==========\n"},
  };
  // Each file must solve with exit code 0. Its printed blocks must equal the expected multiset,
  // which ignores order, and the trailing text must match the expected final line.
  for (const Case& c : cases) {
    Tarvane::FlatZinc::SolveOptions o;
    o.all = c.all;
    std::ostringstream out, err;
    ASSERT_EQ(Tarvane::FlatZinc::solve_file((dir / c.file).string(), o, out, err), 0) << c.file << err.str();
    auto [printed, last] = blocks(out.str());
    EXPECT_EQ(printed, c.solutions) << c.file;
    EXPECT_EQ(last, c.last) << c.file;
  }
}

}  // namespace
