// Global constraints by their fzn_ names (and the tarvane_ forms that carry
// index offsets), on the kernel's propagators.
#include <algorithm>
#include <vector>

#include "flatzinc/registry.h"
#include "flatzinc/space.h"
#include "kernel/int/channel.h"
#include "kernel/int/circuit.h"
#include "kernel/int/count.h"
#include "kernel/int/gcc.h"
#include "kernel/int/lex.h"
#include "kernel/int/knapsack.h"
#include "kernel/int/nooverlap.h"
#include "kernel/int/scheduling/scheduling.h"
#include "kernel/int/table.h"

namespace Tarvane::FlatZinc::RegistryDetail {

using namespace AST;

namespace {

void same_length(int a, int b, const char* what) {
  if (a != b) throw Error("Registry", std::string(what) + " differ in length");
}

/// Domain consistency matches views to values on a graph that holds every
/// value of the narrow domains (at most as many values as views) and, for
/// each wider domain, its values among those plus as many others as there
/// are views. Beyond this many edges a run costs too much time and memory,
/// so the annotation (a hint) is answered with bounds consistency there.
constexpr unsigned long long maxMatchingEdges = 1ULL << 22;

void p_all_different(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 1);
  IntVarArgs x = s.arg2intvarargs(ce[0]);
  IntPropLevel ipl = ann2ipl(ann);
  const unsigned long long n = static_cast<unsigned long long>(x.size());
  unsigned long long narrow = 0, wide = 0;
  for (const IntVar& v : x) {
    if (v.size() <= n) narrow += v.size();
    else ++wide;
  }
  if (ipl == IPL_DOM && narrow + wide * (narrow + n) > maxMatchingEdges) ipl = IPL_BND;
  distinct(s, x, ipl);
}

void p_table_int(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 2);
  IntVarArgs x = s.arg2intvarargs(ce[0]);
  IntArgs t = s.arg2intargs(ce[1]);
  if (x.size() == 0 ? t.size() != 0 : t.size() % x.size() != 0)
    throw Error("Registry", "table size is not a multiple of the number of variables");
  table(s, x, t, ann2ipl(ann));
}

void p_table_bool(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 2);
  BoolVarArgs x = s.arg2boolvarargs(ce[0]);
  IntArgs t = s.arg2intargs(ce[1]);
  if (x.size() == 0 ? t.size() != 0 : t.size() % x.size() != 0)
    throw Error("Registry", "table size is not a multiple of the number of variables");
  table(s, x, t, ann2ipl(ann));
}

/// Booleans b_i <-> x_i = y.
BoolVarArgs equalities(FlatZincSpace& s, const IntVarArgs& x, Node* y) {
  BoolVarArgs b(x.size());
  int c;
  bool constant = s.isIntValue(y, c);
  IntVar yv = constant ? IntVar() : s.arg2IntVar(y);
  for (int i = 0; i < x.size(); ++i) {
    b[i] = BoolVar(s, 0, 1);
    if (constant) rel(s, x[i], IRT_EQ, c, Reify(b[i]));
    else rel(s, x[i], IRT_EQ, yv, Reify(b[i]));
  }
  return b;
}

/// count(x, y) ~r c where the FlatZinc name reads "c ~ count".
template <IntRelType r>
void p_count(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 3);
  IntVarArgs x = s.arg2intvarargs(ce[0]);
  // c r count  is  count swap(r) c.
  IntRelType rr = r == IRT_LQ ? IRT_GQ : r == IRT_LE ? IRT_GR : r == IRT_GQ ? IRT_LQ : r == IRT_GR ? IRT_LE : r;
  int y;
  bool constant = s.isIntValue(ce[1], y);
  IntVar yv = constant ? IntVar() : s.arg2IntVar(ce[1]);
  IntPropLevel ipl = ann2ipl(ann);
  if (ce[2]->isInt()) {
    int m = ce[2]->getInt();
    if (constant) count(s, x, y, rr, m, ipl);
    else count(s, x, yv, rr, m, ipl);
  } else {
    IntVar z = s.arg2IntVar(ce[2]);
    if (constant) count(s, x, y, rr, z, ipl);
    else count(s, x, yv, rr, z, ipl);
  }
}

void gcc(FlatZincSpace& s, const ConExpr& ce, Node* ann, bool closed, bool lowUp) {
  arity(ce, lowUp ? 4 : 3);
  IntVarArgs x = s.arg2intvarargs(ce[0]);
  IntArgs cover = s.arg2intargs(ce[1]);
  IntVarArgs counts;
  IntArgs lo, hi;
  if (lowUp) {
    lo = s.arg2intargs(ce[2]);
    hi = s.arg2intargs(ce[3]);
    same_length(lo.size(), cover.size(), "cover and bounds");
    same_length(hi.size(), cover.size(), "cover and bounds");
  } else {
    counts = s.arg2intvarargs(ce[2]);
    same_length(counts.size(), cover.size(), "cover and counts");
  }
  // A value listed twice is counted once: its counts are equal (its bounds
  // intersect).
  IntArgs values;
  IntVarArgs c;
  IntSetArgs bounds;
  std::vector<int> first;
  for (int j = 0; j < cover.size(); ++j) {
    int k = 0;
    while (k < values.size() && values[k] != cover[j]) ++k;
    if (k == values.size()) {
      values << cover[j];
      if (lowUp) {
        first.push_back(j);
      } else {
        c << counts[j];
      }
      continue;
    }
    if (lowUp) {
      lo[first[static_cast<std::size_t>(k)]] = std::max(lo[first[static_cast<std::size_t>(k)]], lo[j]);
      hi[first[static_cast<std::size_t>(k)]] = std::min(hi[first[static_cast<std::size_t>(k)]], hi[j]);
    } else {
      rel(s, c[k], IRT_EQ, counts[j]);
    }
  }
  if (lowUp) {
    for (int j : first) {
      if (lo[j] > hi[j]) {
        s.fail();
        return;
      }
      bounds << IntSet(lo[j], hi[j]);
    }
    Int::GCC::post(s, x, bounds, values, closed, ann2ipl(ann));
  } else {
    Int::GCC::post(s, x, c, values, closed, ann2ipl(ann));
  }
}

void p_gcc(FlatZincSpace& s, const ConExpr& ce, Node* ann) { gcc(s, ce, ann, false, false); }
void p_gcc_closed(FlatZincSpace& s, const ConExpr& ce, Node* ann) { gcc(s, ce, ann, true, false); }
void p_gcc_low_up(FlatZincSpace& s, const ConExpr& ce, Node* ann) { gcc(s, ce, ann, false, true); }
void p_gcc_low_up_closed(FlatZincSpace& s, const ConExpr& ce, Node* ann) { gcc(s, ce, ann, true, true); }

/// circuit with the index origin of the array (1 for the fzn_ form).
void p_circuit(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  int offset = 1;
  Node* x = ce[0];
  if (ce.size() == 2) {
    offset = ce[0]->getInt();
    x = ce[1];
  } else {
    arity(ce, 1);
  }
  circuit(s, offset, s.arg2intvarargs(x), ann2ipl(ann));
}

/// f[i] = j <-> g[j] = i, with f indexed from of and g from og.
void inverse(FlatZincSpace& s, IntVarArgs f, int of, IntVarArgs g, int og, IntPropLevel ipl) {
  if (f.size() != g.size()) {
    s.fail();
    return;
  }
  channel(s, f, of, g, og, ipl);
}

void p_inverse(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  if (ce.size() == 4) {
    inverse(s, s.arg2intvarargs(ce[0]), ce[1]->getInt(), s.arg2intvarargs(ce[2]), ce[3]->getInt(), ann2ipl(ann));
    return;
  }
  arity(ce, 2);
  inverse(s, s.arg2intvarargs(ce[0]), 1, s.arg2intvarargs(ce[1]), 1, ann2ipl(ann));
}

template <IntRelType r>
void p_monotone_int(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 1);
  IntVarArgs x = s.arg2intvarargs(ce[0]);
  if (x.size() > 1) rel(s, x, r, ann2ipl(ann));
}

template <IntRelType r>
void p_monotone_bool(FlatZincSpace& s, const ConExpr& ce, Node*) {
  arity(ce, 1);
  BoolVarArgs x = s.arg2boolvarargs(ce[0]);
  for (int i = 0; i + 1 < x.size(); ++i) rel(s, x[i], r, x[i + 1]);
}

/// Lexicographic order x <= y (strict: x < y); a proper prefix is smaller.
template <bool strict, bool boolean>
void p_lex(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 2);
  IntRelType r = strict ? IRT_LE : IRT_LQ;
  if (boolean) rel(s, s.arg2boolvarargs(ce[0]), r, s.arg2boolvarargs(ce[1]), ann2ipl(ann));
  else rel(s, s.arg2intvarargs(ce[0]), r, s.arg2intvarargs(ce[1]), ann2ipl(ann));
}

/// W = sum w x and P = sum p x with x >= 0: the knapsack propagator when
/// weights and profits are non-negative (as the library's knapsack demands),
/// else the two sums on their own.
void p_knapsack(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 5);
  IntArgs w = s.arg2intargs(ce[0]), p = s.arg2intargs(ce[1]);
  IntVarArgs x = s.arg2intvarargs(ce[2]);
  same_length(w.size(), x.size(), "weights and variables");
  same_length(p.size(), x.size(), "profits and variables");
  IntVar W = s.arg2IntVar(ce[3]), P = s.arg2IntVar(ce[4]);
  bool negative = false;
  for (int i = 0; i < x.size(); ++i) negative = negative || w[i] < 0 || p[i] < 0;
  if (!negative) {
    knapsack(s, w, p, x, W, P, ann2ipl(ann));
    return;
  }
  rel(s, x, IRT_GQ, 0);
  linear(s, w, x, IRT_EQ, W, ann2ipl(ann));
  linear(s, p, x, IRT_EQ, P, ann2ipl(ann));
}

/// Non-overlapping rectangles (nonstrict: a rectangle of zero width or
/// height overlaps nothing), on the nooverlap propagator.
template <bool strict>
void p_diffn(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 4);
  IntVarArgs x = s.arg2intvarargs(ce[0]), y = s.arg2intvarargs(ce[1]);
  IntVarArgs dx = s.arg2intvarargs(ce[2]), dy = s.arg2intvarargs(ce[3]);
  int n = x.size();
  same_length(y.size(), n, "coordinates and sizes");
  same_length(dx.size(), n, "coordinates and sizes");
  same_length(dy.size(), n, "coordinates and sizes");
  nooverlap(s, x, dx, y, dy, strict, ann2ipl(ann));
}

void p_all_different_except_0(FlatZincSpace& s, const ConExpr& ce, Node*) {
  arity(ce, 1);
  IntVarArgs x = s.arg2intvarargs(ce[0]);
  // x_i = x_j only when both are 0: (x_i = x_j) -> (x_i = 0).
  BoolVarArgs zero(x.size());
  for (int i = 0; i < x.size(); ++i) {
    zero[i] = BoolVar(s, 0, 1);
    rel(s, x[i], IRT_EQ, 0, Reify(zero[i]));
  }
  for (int i = 0; i < x.size(); ++i)
    for (int j = i + 1; j < x.size(); ++j) rel(s, x[i], IRT_EQ, x[j], Reify(zero[i], RM_PMI));
}

void p_all_equal(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 1);
  IntVarArgs x = s.arg2intvarargs(ce[0]);
  if (x.size() > 1) rel(s, x, IRT_EQ, ann2ipl(ann));
}

void p_member(FlatZincSpace& s, const ConExpr& ce, Node*) {
  arity(ce, 2);
  BoolVarArgs b = equalities(s, s.arg2intvarargs(ce[0]), ce[1]);
  clause(s, BOT_OR, b, BoolVarArgs(), 1);
}

void p_among(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 3);
  IntVarArgs x = s.arg2intvarargs(ce[1]);
  IntSet v = s.arg2intset(ce[2]);
  BoolVarArgs b(x.size());
  for (int i = 0; i < x.size(); ++i) {
    b[i] = BoolVar(s, 0, 1);
    // x_i in v through the set's ranges.
    BoolVarArgs parts;
    for (int k = 0; k < v.ranges(); ++k) {
      BoolVar ge(s, 0, 1), le(s, 0, 1), both(s, 0, 1);
      rel(s, x[i], IRT_GQ, v.min(k), Reify(ge));
      rel(s, x[i], IRT_LQ, v.max(k), Reify(le));
      rel(s, ge, BOT_AND, le, both);
      parts << both;
    }
    rel(s, BOT_OR, parts, b[i]);
  }
  if (ce[0]->isInt()) linear(s, b, IRT_EQ, ce[0]->getInt(), ann2ipl(ann));
  else linear(s, b, IRT_EQ, s.arg2IntVar(ce[0]), ann2ipl(ann));
}

/// Value t occurs only after a value s: f_0 false, f_{i+1} <-> f_i or x_i = s,
/// x_i = t -> f_i.
void p_value_precede(FlatZincSpace& s, const ConExpr& ce, Node*) {
  arity(ce, 3);
  int sv = ce[0]->getInt(), tv = ce[1]->getInt();
  IntVarArgs x = s.arg2intvarargs(ce[2]);
  if (sv == tv) return;
  BoolVar f(s, 0, 0);
  for (int i = 0; i < x.size(); ++i) {
    BoolVar isT(s, 0, 1), isS(s, 0, 1), next(s, 0, 1);
    rel(s, x[i], IRT_EQ, tv, Reify(isT));
    rel(s, isT, IRT_LQ, f);
    rel(s, x[i], IRT_EQ, sv, Reify(isS));
    rel(s, f, BOT_OR, isS, next);
    f = next;
  }
}

/// Tasks (start s_i, duration d_i >= 0) do not overlap, on the unary
/// resource propagator (tasks of duration 0 take part in no reasoning there).
/// Strictly, a task of duration 0 may still not lie inside another task:
/// pairs where a duration can be 0 get the plain separation
/// s_i + d_i <= s_j or s_j + d_j <= s_i in addition.
template <bool strict>
void p_disjunctive(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 2);
  IntVarArgs st = s.arg2intvarargs(ce[0]), d = s.arg2intvarargs(ce[1]);
  same_length(st.size(), d.size(), "starts and durations");
  rel(s, d, IRT_GQ, 0);
  IntVarArgs e(st.size());
  for (int i = 0; i < st.size(); ++i) {
    const long long lo = std::max<long long>(static_cast<long long>(st[i].min()) + d[i].min(), Int::Limits::min);
    const long long hi = std::min<long long>(static_cast<long long>(st[i].max()) + d[i].max(), Int::Limits::max);
    if (lo > hi) {
      s.fail();
      return;
    }
    e[i] = IntVar(s, static_cast<int>(lo), static_cast<int>(hi));
  }
  unary(s, st, d, e, ann2ipl(ann));
  if (!strict) return;
  for (int i = 0; i < st.size(); ++i)
    for (int j = i + 1; j < st.size(); ++j) {
      if (s.failed() || (d[i].min() > 0 && d[j].min() > 0)) continue;
      BoolVar a(s, 0, 1), b(s, 0, 1);
      rel(s, e[i], IRT_LQ, st[j], Reify(a));
      rel(s, e[j], IRT_LQ, st[i], Reify(b));
      rel(s, a, BOT_OR, b, 1);
    }
}

}  // namespace

void register_globals(Registry& r) {
  r.add("fzn_alldifferent_except_0", p_all_different_except_0);
  r.add("fzn_all_equal_int", p_all_equal);
  r.add("fzn_member_int", p_member);
  r.add("fzn_among", p_among);
  r.add("fzn_value_precede_int", p_value_precede);
  r.add("fzn_disjunctive", p_disjunctive<false>);
  r.add("fzn_disjunctive_strict", p_disjunctive<true>);
  r.add("fzn_all_different_int", p_all_different);
  r.add("tarvane_all_different", p_all_different);
  r.add("all_different_int", p_all_different);
  r.add("fzn_table_int", p_table_int);
  r.add("fzn_table_bool", p_table_bool);
  r.add("fzn_count_eq", p_count<IRT_EQ>);
  r.add("fzn_count_eq_par", p_count<IRT_EQ>);
  r.add("fzn_count_neq", p_count<IRT_NQ>);
  r.add("fzn_count_neq_par", p_count<IRT_NQ>);
  r.add("fzn_count_lt", p_count<IRT_LE>);
  r.add("fzn_count_lt_par", p_count<IRT_LE>);
  r.add("fzn_count_leq", p_count<IRT_LQ>);
  r.add("fzn_count_leq_par", p_count<IRT_LQ>);
  r.add("fzn_count_gt", p_count<IRT_GR>);
  r.add("fzn_count_gt_par", p_count<IRT_GR>);
  r.add("fzn_count_geq", p_count<IRT_GQ>);
  r.add("fzn_count_geq_par", p_count<IRT_GQ>);
  r.add("fzn_global_cardinality", p_gcc);
  r.add("fzn_global_cardinality_closed", p_gcc_closed);
  r.add("fzn_global_cardinality_low_up", p_gcc_low_up);
  r.add("fzn_global_cardinality_low_up_closed", p_gcc_low_up_closed);
  r.add("fzn_circuit", p_circuit);
  r.add("tarvane_circuit", p_circuit);
  r.add("fzn_inverse", p_inverse);
  r.add("tarvane_inverse", p_inverse);
  r.add("fzn_increasing_int", p_monotone_int<IRT_LQ>);
  r.add("fzn_decreasing_int", p_monotone_int<IRT_GQ>);
  r.add("fzn_increasing_bool", p_monotone_bool<IRT_LQ>);
  r.add("fzn_decreasing_bool", p_monotone_bool<IRT_GQ>);
  r.add("fzn_lex_less_int", p_lex<true, false>);
  r.add("fzn_lex_lesseq_int", p_lex<false, false>);
  r.add("fzn_lex_less_bool", p_lex<true, true>);
  r.add("fzn_lex_lesseq_bool", p_lex<false, true>);
  r.add("fzn_knapsack", p_knapsack);
  r.add("fzn_diffn", p_diffn<true>);
  r.add("fzn_diffn_nonstrict", p_diffn<false>);
}

}  // namespace Tarvane::FlatZinc::RegistryDetail
