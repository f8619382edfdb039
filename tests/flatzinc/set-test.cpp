// Set constraints through the front end against brute force: each row
// declares a few set variables (small upper bounds), integers and Booleans,
// posts one or more registered set constraints, and states the constraint in
// C++ over the values (a set as a bit mask of its elements 0 .. 30). Every
// printed solution must satisfy it, none may repeat, and the number of
// solutions must be the brute-force count. Then the argument checks and the
// printing of sets.
#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "tests/flatzinc/fzn-text.h"

using FznTest::solve;
using V = std::vector<int>;

namespace {

// One declared variable. For a set, lo..hi bounds its elements, so its mask is any subset of bits
// lo..hi. For a Boolean, model_text and brute_force ignore lo and hi and use 0..1.
struct Decl {
  char kind;  // 's' set of lo..hi, 'i' integer lo..hi, 'b' Boolean
  int lo, hi;
};

// One test row. The decls become v1, v2, ... in order and the constraints text is appended as
// written. holds receives the values in declaration order, with sets as masks and Booleans as 0 or
// 1.
struct Case {
  const char* name;
  std::vector<Decl> decls;  // named v1, v2, ...
  const char* constraints;
  std::function<bool(const V& v)> holds;
};

// The range check keeps the shift defined and makes negative or large integers non-members, so an
// integer such as -1 is never in a set. For example, in(0b1010, 3) is true and in(0b1010, 2) is
// false.
bool in(int m, int e) { return e >= 0 && e < 31 && ((m >> e) & 1) != 0; }
int card(int m) { return __builtin_popcount(static_cast<unsigned>(m)); }
// lo and hi give the smallest and largest element, for example lo(0b1100) = 2 and hi(0b1100) = 3.
// Both use count-zero builtins that are undefined for 0, so every caller checks for the empty set
// first.
int lo(int m) { return __builtin_ctz(static_cast<unsigned>(m)); }
int hi(int m) { return 31 - __builtin_clz(static_cast<unsigned>(m)); }
// True when every element of a is also in b. The empty set is a subset of anything.
bool sub(int a, int b) { return (a & ~b) == 0; }
V elems(int m) {
  V r;
  for (int e = 0; e < 31; ++e)
    if (in(m, e)) r.push_back(e);
  return r;
}
// Compares the ascending element lists lexicographically. The empty set is below every other set,
// and a proper prefix is below its extensions: {1} < {1, 2} < {2}. For {1, 3} against {2}, the
// first elements give 1 < 2, so the result is true.
bool set_lt(int a, int b) {
  V x = elems(a), y = elems(b);
  return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
}
// A nonempty set is convex when it equals the full run of bits from its minimum to its maximum.
// For 0b1010 that run is 0b1110, so 0b1010 is not convex, while 0b1110 is. The empty set counts as
// convex.
bool convex(int m) { return m == 0 || m == (((1 << (hi(m) + 1)) - 1) & ~((1 << lo(m)) - 1)); }
// The smallest convex superset: every bit from lo to hi, so 0b1010 gives 0b1110. Empty stays
// empty.
int hull(int m) { return m == 0 ? 0 : ((1 << (hi(m) + 1)) - 1) & ~((1 << lo(m)) - 1); }
// All of a lies strictly below all of b. This holds vacuously when either set is empty.
bool before(int a, int b) { return a == 0 || b == 0 || hi(a) < lo(b); }
// Bits l..h set, for example range_mask(1, 3) = 0b1110 = 14. The shift needs h + 1 below 31.
int range_mask(int l, int h) { return ((1 << (h + 1)) - 1) & ~((1 << l) - 1); }

// Each row's lambda restates the constraint over plain values. The set bounds are kept small so
// that brute_force stays short: a set over 1..4 has only 16 subsets.
const Case cases[] = {
    // Relations, plain and reified.
    {"set_eq and equal", {{'s', 1, 3}, {'s', 2, 3}, {'s', 1, 2}}, "constraint set_eq(v1, v2);\nconstraint equal(v2, v3);",
     [](const V& v) { return v[0] == v[1] && v[1] == v[2]; }},
    {"set_ne", {{'s', 1, 2}, {'s', 1, 2}}, "constraint set_ne(v1, v2);", [](const V& v) { return v[0] != v[1]; }},
    {"set_le", {{'s', 1, 3}, {'s', 1, 3}}, "constraint set_le(v1, v2);", [](const V& v) { return !set_lt(v[1], v[0]); }},
    {"set_lt", {{'s', 1, 3}, {'s', 1, 3}}, "constraint set_lt(v1, v2);", [](const V& v) { return set_lt(v[0], v[1]); }},
    {"set_subset and set_superset", {{'s', 1, 3}, {'s', 1, 3}, {'s', 2, 3}},
     "constraint set_subset(v1, v2);\nconstraint set_superset(v2, v3);",
     [](const V& v) { return sub(v[0], v[1]) && sub(v[2], v[1]); }},
    {"disjoint", {{'s', 1, 3}, {'s', 1, 3}}, "constraint disjoint(v1, v2);", [](const V& v) { return (v[0] & v[1]) == 0; }},
    {"set_eq_reif and equal_reif", {{'s', 1, 2}, {'s', 1, 2}, {'b', 0, 1}, {'s', 1, 2}, {'b', 0, 1}},
     "constraint set_eq_reif(v1, v2, v3);\nconstraint equal_reif(v1, v4, v5);",
     [](const V& v) { return v[2] == (v[0] == v[1]) && v[4] == (v[0] == v[3]); }},
    {"set_ne_reif", {{'s', 1, 2}, {'s', 1, 2}, {'b', 0, 1}}, "constraint set_ne_reif(v1, v2, v3);",
     [](const V& v) { return v[2] == (v[0] != v[1]); }},
    {"set_le_reif", {{'s', 1, 3}, {'s', 1, 2}, {'b', 0, 1}}, "constraint set_le_reif(v1, v2, v3);",
     [](const V& v) { return v[2] == !set_lt(v[1], v[0]); }},
    {"set_lt_reif", {{'s', 1, 3}, {'s', 1, 2}, {'b', 0, 1}}, "constraint set_lt_reif(v1, v2, v3);",
     [](const V& v) { return v[2] == set_lt(v[0], v[1]); }},
    {"set_subset_reif", {{'s', 1, 3}, {'s', 1, 2}, {'b', 0, 1}}, "constraint set_subset_reif(v1, v2, v3);",
     [](const V& v) { return v[2] == sub(v[0], v[1]); }},
    {"set_superset_reif", {{'s', 1, 3}, {'s', 1, 2}, {'b', 0, 1}}, "constraint set_superset_reif(v1, v2, v3);",
     [](const V& v) { return v[2] == sub(v[1], v[0]); }},
    {"tarvane_set_rel_imp_fzn equality and disjointness",
     {{'s', 1, 2}, {'s', 1, 2}, {'b', 0, 1}, {'b', 0, 1}},
     "constraint tarvane_set_rel_imp_fzn(v1, 1, v2, v3);\nconstraint tarvane_set_rel_imp_fzn(v1, 5, v2, v4);",
     [](const V& v) { return (!v[2] || v[0] == v[1]) && (!v[3] || (v[0] & v[1]) == 0); }},
    // Operations.
    {"set_union", {{'s', 1, 2}, {'s', 2, 3}, {'s', 1, 3}}, "constraint set_union(v1, v2, v3);",
     [](const V& v) { return (v[0] | v[1]) == v[2]; }},
    {"set_intersect", {{'s', 1, 3}, {'s', 2, 3}, {'s', 1, 3}}, "constraint set_intersect(v1, v2, v3);",
     [](const V& v) { return (v[0] & v[1]) == v[2]; }},
    {"set_diff", {{'s', 1, 3}, {'s', 2, 3}, {'s', 1, 3}}, "constraint set_diff(v1, v2, v3);",
     [](const V& v) { return (v[0] & ~v[1]) == v[2]; }},
    {"set_symdiff", {{'s', 1, 3}, {'s', 2, 4}, {'s', 1, 4}}, "constraint set_symdiff(v1, v2, v3);",
     [](const V& v) { return (v[0] ^ v[1]) == v[2]; }},
    {"array_set_union", {{'s', 1, 2}, {'s', 2, 3}, {'s', 1, 3}}, "constraint array_set_union([v1, v2], v3);",
     [](const V& v) { return (v[0] | v[1]) == v[2]; }},
    {"array_set_partition", {{'s', 1, 3}, {'s', 1, 3}, {'s', 1, 3}}, "constraint array_set_partition([v1, v2], v3);",
     [](const V& v) { return (v[0] & v[1]) == 0 && (v[0] | v[1]) == v[2]; }},
    {"tarvane_array_set_intersect", {{'s', 1, 3}, {'s', 1, 3}, {'s', 1, 3}},
     "constraint tarvane_array_set_intersect([v1, v2], v3);", [](const V& v) { return (v[0] & v[1]) == v[2]; }},
    // Cardinality and membership.
    {"set_card variable and literal", {{'s', 1, 3}, {'i', 0, 3}, {'s', 1, 3}},
     "constraint set_card(v1, v2);\nconstraint set_card(v3, 2);",
     [](const V& v) { return card(v[0]) == v[1] && card(v[2]) == 2; }},
    {"set_in variable and literal element", {{'i', 0, 4}, {'s', 1, 3}}, "constraint set_in(v1, v2);\nconstraint set_in(3, v2);",
     [](const V& v) { return in(v[1], v[0]) && in(v[1], 3); }},
    {"set_in constant set", {{'i', 0, 6}}, "constraint set_in(v1, {1, 3, 5});",
     [](const V& v) { return v[0] == 1 || v[0] == 3 || v[0] == 5; }},
    {"set_in Boolean element, {1, 5} fixes it to 1", {{'b', 0, 1}}, "constraint set_in(v1, {1, 5});",
     [](const V& v) { return v[0] == 1; }},
    {"set_in_reif variable set and constant set", {{'i', 0, 3}, {'s', 1, 2}, {'b', 0, 1}, {'b', 0, 1}},
     "constraint set_in_reif(v1, v2, v3);\nconstraint set_in_reif(v1, 1..2, v4);",
     [](const V& v) { return v[2] == in(v[1], v[0]) && v[3] == (v[0] >= 1 && v[0] <= 2); }},
    {"set_in_imp variable set, literal element and constant set",
     {{'i', 0, 3}, {'s', 1, 2}, {'b', 0, 1}, {'b', 0, 1}, {'b', 0, 1}},
     "constraint set_in_imp(v1, v2, v3);\nconstraint set_in_imp(2, v2, v4);\nconstraint set_in_imp(v1, {0, 3}, v5);",
     [](const V& v) {
       // Each implication holds vacuously when its Boolean is 0. The third constraint uses the
       // constant set {0, 3}, which the lambda checks as two equalities on v1.
       return (!v[2] || in(v[1], v[0])) && (!v[3] || in(v[1], 2)) && (!v[4] || v[0] == 0 || v[0] == 3);
     }},
    {"tarvane_set_min and tarvane_set_max", {{'s', 1, 3}, {'i', 0, 4}, {'i', 0, 4}},
     "constraint tarvane_set_min(v1, v2);\nconstraint tarvane_set_max(v1, v3);",
     [](const V& v) { return v[0] != 0 && lo(v[0]) == v[1] && hi(v[0]) == v[2]; }},
    {"tarvane_set_min_reif and tarvane_set_max_reif", {{'s', 1, 3}, {'i', 1, 3}, {'b', 0, 1}, {'i', 1, 3}, {'b', 0, 1}},
     "constraint tarvane_set_min_reif(v1, v2, v3);\nconstraint tarvane_set_max_reif(v1, v4, v5);",
     [](const V& v) {
       // An empty v1 has no minimum or maximum, so both reified Booleans must then be 0, whatever
       // v2 and v4 are.
       return v[2] == (v[0] != 0 && lo(v[0]) == v[1]) && v[4] == (v[0] != 0 && hi(v[0]) == v[3]);
     }},
    {"tarvane_set_min_imp and tarvane_set_max_imp", {{'s', 1, 3}, {'i', 1, 3}, {'b', 0, 1}, {'i', 1, 3}, {'b', 0, 1}},
     "constraint tarvane_set_min_imp(v1, v2, v3);\nconstraint tarvane_set_max_imp(v1, v4, v5);",
     [](const V& v) {
       // A true Boolean forces v1 to be nonempty and its bound to match. A false one leaves
       // everything free.
       return (!v[2] || (v[0] != 0 && lo(v[0]) == v[1])) && (!v[4] || (v[0] != 0 && hi(v[0]) == v[3]));
     }},
    {"tarvane_set_weights", {{'s', 1, 4}, {'i', -5, 10}},
     "constraint tarvane_set_weights([1, 2, 4], [3, -2, 5], v1, v2);",
     [](const V& v) {
       // Only elements 1, 2 and 4 carry weights, so v1 must lie within 0b10110. v2 is the sum of
       // the weights of the members present. For example {1, 4} gives 3 + 5 = 8 and {2} gives -2,
       // both within v2's declared range -5..10.
       return sub(v[0], 0b10110) && v[1] == (in(v[0], 1) ? 3 : 0) + (in(v[0], 2) ? -2 : 0) + (in(v[0], 4) ? 5 : 0);
     }},
    // Shape.
    {"set_convex", {{'s', 1, 4}}, "constraint set_convex(v1);", [](const V& v) { return convex(v[0]); }},
    {"tarvane_set_convex_hull", {{'s', 1, 3}, {'s', 1, 3}}, "constraint tarvane_set_convex_hull(v1, v2);",
     [](const V& v) { return v[1] == hull(v[0]); }},
    {"array_set_seq, and with an empty array",
     {{'s', 1, 3}, {'s', 1, 3}, {'s', 1, 3}},
     "constraint array_set_seq([v1, v2, v3]);\nconstraint array_set_seq([]);",
     [](const V& v) { return before(v[0], v[1]) && before(v[0], v[2]) && before(v[1], v[2]); }},
    {"array_set_seq_union", {{'s', 1, 3}, {'s', 1, 3}, {'s', 1, 3}},
     "constraint array_set_seq_union([v1, v2], v3);",
     [](const V& v) { return before(v[0], v[1]) && (v[0] | v[1]) == v[2]; }},
    {"tarvane_set_atmost_one with k = 2", {{'s', 1, 4}, {'s', 1, 4}, {'s', 1, 3}},
     "constraint tarvane_set_atmost_one([v1, v2, v3], 2);",
     [](const V& v) {
       // With k = 2, each set has exactly two elements and any two sets share at most one element.
       // v3 is limited to 1..3, which narrows its choices.
       return card(v[0]) == 2 && card(v[1]) == 2 && card(v[2]) == 2 && card(v[0] & v[1]) <= 1 &&
              card(v[0] & v[2]) <= 1 && card(v[1] & v[2]) <= 1;
     }},
    {"tarvane_set_atmost_one with k = 1 fixes cardinalities", {{'s', 1, 3}, {'s', 1, 3}},
     "constraint tarvane_set_atmost_one([v1, v2], 1);", [](const V& v) { return card(v[0]) == 1 && card(v[1]) == 1; }},
    {"tarvane_set_ite", {{'b', 0, 1}, {'s', 1, 2}, {'s', 1, 2}, {'s', 1, 2}},
     "constraint tarvane_set_ite(v1, v2, v3, v4);", [](const V& v) { return v[3] == (v[0] ? v[1] : v[2]); }},
    {"tarvane_precede_set", {{'s', 1, 2}, {'s', 1, 2}, {'s', 1, 2}},
     "constraint tarvane_precede_set([v1, v2, v3], 1, 2);",
     [](const V& v) {
       // Whenever a set holds 2 without 1, some earlier set must hold 1 without 2. For example, v1
       // = {2} fails at j = 0, because there is no earlier set.
       for (int j = 0; j < 3; ++j)
         if (in(v[static_cast<std::size_t>(j)], 2) && !in(v[static_cast<std::size_t>(j)], 1)) {
           bool ok = false;
           for (int i = 0; i < j; ++i)
             ok = ok || (in(v[static_cast<std::size_t>(i)], 1) && !in(v[static_cast<std::size_t>(i)], 2));
           if (!ok) return false;
         }
       return true;
     }},
    // Channels.
    {"tarvane_link_set_to_booleans", {{'s', 0, 3}, {'b', 0, 1}, {'b', 0, 1}, {'b', 0, 1}},
     "constraint tarvane_link_set_to_booleans(v1, [v2, v3, v4], 1);",
     [](const V& v) {
       // v1 is declared over 0..3, but the Boolean array starts at index 1, so element 0 can never
       // be a member. Each Boolean equals the membership of its index.
       return !in(v[0], 0) && v[1] == in(v[0], 1) && v[2] == in(v[0], 2) && v[3] == in(v[0], 3);
     }},
    {"tarvane_int_set_channel, 1-based", {{'i', 0, 3}, {'i', 0, 3}, {'s', 0, 3}, {'s', 0, 3}},
     "constraint tarvane_int_set_channel([v1, v2], 1, [v3, v4], 1);",
     [](const V& v) {
       // x_k = j exactly when k is in set j. The sets v3 and v4 sit at v[2] and v[3], which is why
       // set j is reached as v[j + 1]. The final line also confines the integers to 1..2 and both
       // sets to {1, 2} (0b110), which excludes 0 and 3 from the declared ranges.
       for (int k = 1; k <= 2; ++k)
         for (int j = 1; j <= 2; ++j)
           if ((v[static_cast<std::size_t>(k - 1)] == j) != in(v[static_cast<std::size_t>(j + 1)], k)) return false;
       return v[0] >= 1 && v[0] <= 2 && v[1] >= 1 && v[1] <= 2 && sub(v[2], 0b110) && sub(v[3], 0b110);
     }},
    {"tarvane_inverse_set, 1-based", {{'s', 1, 2}, {'s', 1, 2}, {'s', 1, 2}, {'s', 1, 2}},
     "constraint tarvane_inverse_set([v1, v2], [v3, v4], 1, 1);",
     [](const V& v) {
       // j is in s_i exactly when i is in t_j. The first pair of sets is v[0..1] and the second is
       // v[2..3], both indexed from 1.
       for (int i = 1; i <= 2; ++i)
         for (int j = 1; j <= 2; ++j)
           if (in(v[static_cast<std::size_t>(i - 1)], j) != in(v[static_cast<std::size_t>(j + 1)], i)) return false;
       return true;
     }},
    {"tarvane_set_channel_sorted", {{'i', 1, 4}, {'i', 1, 4}, {'s', 1, 4}},
     "constraint tarvane_set_channel_sorted([v1, v2], v3);",
     [](const V& v) { return v[0] < v[1] && v[2] == ((1 << v[0]) | (1 << v[1])); }},
    // Elements.
    {"array_set_element over constant sets", {{'i', -1, 4}, {'s', 1, 3}},
     "constraint array_set_element(v1, [{1}, {2, 3}, {}], v2);",
     [](const V& v) {
       // Masks of {1}, {2, 3} and {}. The index must be 1..3, so the values -1, 0 and 4 in v1's
       // domain have no solutions.
       const int a[] = {0b10, 0b1100, 0};
       return v[0] >= 1 && v[0] <= 3 && v[1] == a[v[0] - 1];
     }},
    {"array_var_set_element", {{'i', 0, 3}, {'s', 1, 2}, {'s', 1, 2}, {'s', 1, 2}},
     "constraint array_var_set_element(v1, [v2, v3], v4);",
     [](const V& v) { return v[0] >= 1 && v[0] <= 2 && v[3] == v[static_cast<std::size_t>(v[0])]; }},
    {"tarvane_array_set_element_union", {{'s', 0, 3}, {'s', 1, 3}},
     "constraint tarvane_array_set_element_union(v1, [{1}, {2}, {1, 3}], v2);",
     [](const V& v) {
       // Masks of {1}, {2} and {1, 3}. v2 must equal the union of the entries that v1 selects, and
       // index 0 is excluded because the array starts at 1. An empty v1 gives an empty v2.
       const int a[] = {0b10, 0b100, 0b1010};
       int u = 0;
       for (int k = 1; k <= 3; ++k)
         if (in(v[0], k)) u |= a[k - 1];
       return !in(v[0], 0) && u == v[1];
     }},
    {"tarvane_array_set_element_intersect", {{'s', 1, 3}, {'s', 1, 3}, {'s', 1, 3}, {'s', 1, 3}},
     "constraint tarvane_array_set_element_intersect(v1, [v2, v3, {1, 2}], v4);",
     [](const V& v) {
       // The array holds the current values of v2 and v3 and the constant {1, 2}. u starts with
       // every bit set, so each selected entry narrows it.
       int a[] = {v[1], v[2], 0b110};
       if (v[0] == 0) return false;  // the empty intersection is every element
       int u = ~0;
       for (int k = 1; k <= 3; ++k)
         if (in(v[0], k)) u &= a[k - 1];
       return u == v[3];
     }},
    {"tarvane_array_set_element_intersect_in", {{'s', 1, 2}, {'s', 1, 3}},
     "constraint tarvane_array_set_element_intersect_in(v1, [{1, 2}, {2, 3}], v2, 1..3);",
     [](const V& v) {
       const int a[] = {0b110, 0b1100};
       // u starts at 1..3 (0b1110), the universe given as the last argument. For example, v1 = {1,
       // 2} gives 0b110 & 0b1100 = 0b100 = {2}.
       int u = 0b1110;
       for (int k = 1; k <= 2; ++k)
         if (in(v[0], k)) u &= a[k - 1];
       return u == v[1];
     }},
    {"tarvane_array_set_element_partition", {{'s', 1, 3}, {'s', 1, 3}},
     "constraint tarvane_array_set_element_partition(v1, [{1}, {1, 2}, {3}], v2);",
     [](const V& v) {
       // Masks of {1}, {1, 2} and {3}. The selected entries must be pairwise disjoint, and their
       // union must be v2. For example, v1 = {1, 2} fails because both entries hold 1. An empty v1
       // requires an empty v2.
       const int a[] = {0b10, 0b110, 0b1000};
       int u = 0;
       for (int k = 1; k <= 3; ++k)
         if (in(v[0], k)) {
           if ((u & a[k - 1]) != 0) return false;
           u |= a[k - 1];
         }
       return u == v[1];
     }},
    {"tarvane_range", {{'i', 1, 3}, {'i', 1, 3}, {'i', 1, 3}, {'s', 1, 3}, {'s', 1, 3}},
     "constraint tarvane_range([v1, v2, v3], 1, v4, v5);",
     [](const V& v) {
       // v5 must be the image of the indices in v4 under x1..x3, indexed from 1. For example, v4 =
       // {1, 3} with x1 = x3 = 2 gives v5 = {2}, and an empty v4 gives an empty v5.
       int u = 0;
       for (int k = 1; k <= 3; ++k)
         if (in(v[3], k)) u |= 1 << v[static_cast<std::size_t>(k - 1)];
       return u == v[4];
     }},
    {"tarvane_set_element2d", {{'i', -1, 2}, {'i', -1, 3}, {'s', 1, 3}, {'s', 1, 3}},
     "constraint tarvane_set_element2d([{1}, {2}, v4, {1, 3}, {}, {3}], v1, 2, v2, 3, v3);",
     [](const V& v) {
       // v1 takes two index values and v2 takes three, both counted from 0. Entry v1 + 2 * v2 of
       // the six is chosen, so v1 varies fastest. For example, v1 = 0 and v2 = 1 pick entry 2,
       // which is the variable v4.
       if (v[0] < 0 || v[0] > 1 || v[1] < 0 || v[1] > 2) return false;
       int a[] = {0b10, 0b100, v[3], 0b1010, 0, 0b1000};
       return v[2] == a[v[0] + 2 * v[1]];
     }},
};

// Declares each variable as v1, v2, ... with output_var, in declaration order, so each solution
// prints one "vK = value;" line per variable in that order. values depends on this order. For
// example, {'s', 1, 3} becomes "var set of 1..3: v1 :: output_var;".
std::string model_text(const Case& c) {
  std::string t;
  for (std::size_t i = 0; i < c.decls.size(); ++i) {
    const Decl& d = c.decls[i];
    std::string range = std::to_string(d.lo) + ".." + std::to_string(d.hi);
    t += d.kind == 's' ? "var set of " + range : d.kind == 'i' ? "var " + range : std::string("var bool");
    t += ": v" + std::to_string(i + 1) + " :: output_var;\n";
  }
  return t + c.constraints + "\nsolve satisfy;\n";
}

/// The value of every variable in one printed solution (sets as bit masks).
V values(const std::string& block, std::size_t n) {
  V v;
  std::istringstream in(block);
  // Each line has the form "name = value;". Reading stops after n values, so any later lines in
  // the block are ignored.
  for (std::string line; std::getline(in, line) && v.size() < n;) {
    std::string val = line.substr(line.find(" = ") + 3);
    val.pop_back();  // ';'
    if (val == "true" || val == "false") {
      v.push_back(val == "true");
    } else if (val[0] == '{') {
      int m = 0;
      std::istringstream es(val.substr(1, val.size() - 2));
      for (std::string e; std::getline(es, e, ',');) m |= 1 << std::stoi(e);
      v.push_back(m);
    } else {
      v.push_back(std::stoi(val));
    }
  }
  return v;
}

// Runs through every value tuple like an odometer, counting those that pass holds. Each set runs
// over every integer from 0 up to its full mask, and any value that is not a subset of that mask
// is skipped rather than counted.
long brute_force(const Case& c) {
  std::size_t n = c.decls.size();
  V lo(n), hi(n), v(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Decl& d = c.decls[i];
    // For a set over 1..3, hi = 0b1110 = 14, so the set's value runs 0..14. The odd values have
    // bit 0 set, fail sub, and are skipped.
    if (d.kind == 's') lo[i] = 0, hi[i] = range_mask(d.lo, d.hi);
    else lo[i] = d.kind == 'b' ? 0 : d.lo, hi[i] = d.kind == 'b' ? 1 : d.hi;
    v[i] = lo[i];
  }
  long count = 0;
  for (;;) {
    bool valid = true;
    for (std::size_t i = 0; i < n; ++i)
      if (c.decls[i].kind == 's' && !sub(v[i], hi[i])) valid = false;
    if (valid && c.holds(v)) ++count;
    // Resets each digit that is at its maximum back to its minimum and carries into the next one.
    // When every digit wraps, i reaches n and the enumeration is complete. For two Booleans the
    // order is (0,0), (1,0), (0,1), (1,1).
    std::size_t i = 0;
    while (i < n && v[i] == hi[i]) v[i] = lo[i], ++i;
    if (i == n) return count;
    ++v[i];
  }
}

// Solves each row with all solutions requested, then checks the printed solutions one by one
// against the row's predicate and against brute_force.
TEST(FlatZincSets, EveryRegisteredNameAgainstBruteForce) {
  Tarvane::FlatZinc::SolveOptions all;
  all.all = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = model_text(c);
    FznTest::Run r = solve(text, all);
    ASSERT_EQ(r.code, 0) << r.err << text;
    long expected = brute_force(c);
    std::set<V> seen;
    std::size_t start = 0;
    // Splits the output at each separator line. 11 is the length of "----------\n", so start moves
    // past it each time.
    for (std::size_t end; (end = r.out.find("----------\n", start)) != std::string::npos; start = end + 11) {
      std::string block = r.out.substr(start, end - start);
      V v = values(block, c.decls.size());
      // The size assertion comes first so that holds never indexes past the values it is given.
      ASSERT_EQ(v.size(), c.decls.size()) << block;
      EXPECT_TRUE(c.holds(v)) << "not a solution:\n" << block;
      EXPECT_TRUE(seen.insert(v).second) << "repeated:\n" << block;
    }
    EXPECT_EQ(static_cast<long>(seen.size()), expected) << text;
    // The text after the last separator must be only the final status line: the unsatisfiable
    // marker when brute force finds no solution, and the search-complete marker otherwise.
    EXPECT_EQ(r.out.substr(start), expected == 0 ? "=====UNSATISFIABLE=====\n" : "==========\n");
  }
}

TEST(FlatZincSets, ArgumentChecksAndUnsatisfiableMembership) {
  const std::pair<const char*, const char*> bad[] = {
      {"constraint tarvane_set_rel_imp_fzn(s, 0, s, true);", "FILE:2: error: invalid set relation\n"},
      {"constraint tarvane_set_rel_imp_fzn(s, 11, s, true);", "FILE:2: error: invalid set relation\n"},
      {"constraint tarvane_set_atmost_one([s], -1);", "FILE:2: error: set cardinality must be nonnegative\n"},
      {"constraint tarvane_set_element2d([s, s, s, s, s], 0, 2, 0, 3, s);",
       "FILE:2: error: invalid set matrix dimensions\n"},
      {"constraint set_eq(s, 1..2000000000);", "FILE:2: error: 'set_eq': set literal beyond the set limits\n"},
  };
  for (const auto& [constraint, message] : bad) {
    FznTest::Run r = solve(std::string("var set of 1..3: s;\n") + constraint + "\nsolve satisfy;\n");
    EXPECT_EQ(r.code, 1) << constraint;
    EXPECT_EQ(r.err, message);
  }
  // A Boolean is never 2 or 3.
  FznTest::Run r = solve("var bool: b;\nconstraint set_in(b, {2, 3});\nsolve satisfy;\n");
  // The whole output is the unsatisfiable marker, with no solution block before it.
  EXPECT_EQ(r.out, "=====UNSATISFIABLE=====\n");
}

// An alias prints its target's value, an empty set prints as {}, and an array of sets prints
// through array1d with each entry in set syntax.
TEST(FlatZincSets, FixedAndAliasedSetsPrintInSetSyntax) {
  FznTest::Run r = solve(
      "var set of 1..5: a :: output_var = {1, 3, 4};\nvar set of 1..5: b :: output_var = a;\n"
      "var set of 1..5: c :: output_var = {};\narray [1..2] of var set of 1..5: A :: output_array([1..2]) = [a, c];\n"
      "solve satisfy;\n");
  EXPECT_EQ(r.out, "a = {1, 3, 4};\nb = {1, 3, 4};\nc = {};\nA = array1d(1..2, [{1, 3, 4}, {}]);\n----------\n");
}

TEST(FlatZincSets, SharedSteinerModelHasItsOneSolution) {
  // Seven 6-element subsets of 1..7, pairwise different (intersections of at
  // most 5 elements), strictly increasing in the set order: exactly the seven
  // such subsets, in order.
  std::filesystem::path f =
      std::filesystem::path(TARVANE_SOURCE_DIR) / ".." / "shared" / "data" / "flatzinc" / "steiner-systems.fzn";
  // The model comes from a shared data directory. The test is skipped when that file is absent.
  if (!std::filesystem::exists(f)) GTEST_SKIP() << "no " << f;
  std::ifstream in(f);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Tarvane::FlatZinc::SolveOptions all;
  all.all = true;
  FznTest::Run r = solve(text, all);
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(FznTest::count(r.out, "----------\n"), 1) << r.out;
  // Takes the text between the first '[' and the first ']', which is the one printed array. Each
  // {...} inside it is then read into a mask.
  std::string list = r.out.substr(r.out.find('[') + 1, r.out.find(']') - r.out.find('[') - 1);
  V sets;
  for (std::size_t p = list.find('{'); p != std::string::npos; p = list.find('{', p + 1)) {
    int m = 0;
    std::istringstream es(list.substr(p + 1, list.find('}', p) - p - 1));
    for (std::string e; std::getline(es, e, ',');) m |= 1 << std::stoi(e);
    sets.push_back(m);
  }
  ASSERT_EQ(sets.size(), 7u) << r.out;
  // Each set must have six elements, all within 1..7, and each set must be strictly above the one
  // before it in set_lt order.
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(card(sets[i]), 6);
    EXPECT_TRUE(sub(sets[i], range_mask(1, 7)));
    if (i > 0) {
      EXPECT_TRUE(set_lt(sets[i - 1], sets[i]));
    }
  }
  // The last 11 characters of the output must be the search-complete marker.
  EXPECT_EQ(r.out.substr(r.out.size() - 11), "==========\n");
}

}  // namespace
