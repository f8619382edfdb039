// The set constraints by their FlatZinc names (register_set): argument
// conversions, the decompositions of symmetric difference and membership,
// and the argument checks, on the kernel's set post functions.
#include "flatzinc/registry.h"
#include "flatzinc/space.h"

namespace Tarvane::FlatZinc::RegistryDetail {

using namespace AST;

namespace {

/// Elements an element or range constraint may use.
IntSet universe() { return IntSet(Set::Limits::min, Set::Limits::max); }

// Posts `ce[0] r ce[1]`, with both arguments converted to set variables.
void p_rel(FlatZincSpace& s, const ConExpr& ce, SetRelType r) { rel(s, s.arg2SetVar(ce[0]), r, s.arg2SetVar(ce[1])); }
// Same relation, made equivalent to the Boolean `ce[2]`.
void p_rel_reif(FlatZincSpace& s, const ConExpr& ce, SetRelType r) {
  rel(s, s.arg2SetVar(ce[0]), r, s.arg2SetVar(ce[1]), Reify(s.arg2BoolVar(ce[2]), RM_EQV));
}
// Posts `ce[0] op ce[1] = ce[2]`.
void p_op(FlatZincSpace& s, const ConExpr& ce, SetOpType op) {
  rel(s, s.arg2SetVar(ce[0]), op, s.arg2SetVar(ce[1]), SRT_EQ, s.arg2SetVar(ce[2]));
}

void set_eq(FlatZincSpace& s, const ConExpr& ce, Node*) { p_rel(s, ce, SRT_EQ); }
void set_le(FlatZincSpace& s, const ConExpr& ce, Node*) { p_rel(s, ce, SRT_LQ); }
void set_lt(FlatZincSpace& s, const ConExpr& ce, Node*) { p_rel(s, ce, SRT_LE); }
void set_ne(FlatZincSpace& s, const ConExpr& ce, Node*) { p_rel(s, ce, SRT_NQ); }
void set_subset(FlatZincSpace& s, const ConExpr& ce, Node*) { p_rel(s, ce, SRT_SUB); }
void set_superset(FlatZincSpace& s, const ConExpr& ce, Node*) { p_rel(s, ce, SRT_SUP); }
void set_disjoint(FlatZincSpace& s, const ConExpr& ce, Node*) { p_rel(s, ce, SRT_DISJ); }
void set_eq_reif(FlatZincSpace& s, const ConExpr& ce, Node*) { p_rel_reif(s, ce, SRT_EQ); }
void set_le_reif(FlatZincSpace& s, const ConExpr& ce, Node*) { p_rel_reif(s, ce, SRT_LQ); }
void set_lt_reif(FlatZincSpace& s, const ConExpr& ce, Node*) { p_rel_reif(s, ce, SRT_LE); }
void set_ne_reif(FlatZincSpace& s, const ConExpr& ce, Node*) { p_rel_reif(s, ce, SRT_NQ); }
void set_subset_reif(FlatZincSpace& s, const ConExpr& ce, Node*) { p_rel_reif(s, ce, SRT_SUB); }
void set_superset_reif(FlatZincSpace& s, const ConExpr& ce, Node*) { p_rel_reif(s, ce, SRT_SUP); }
void set_union(FlatZincSpace& s, const ConExpr& ce, Node*) { p_op(s, ce, SOT_UNION); }
void set_intersect(FlatZincSpace& s, const ConExpr& ce, Node*) { p_op(s, ce, SOT_INTER); }
void set_diff(FlatZincSpace& s, const ConExpr& ce, Node*) { p_op(s, ce, SOT_MINUS); }

void set_symdiff(FlatZincSpace& s, const ConExpr& ce, Node*) {
  SetVar x = s.arg2SetVar(ce[0]), y = s.arg2SetVar(ce[1]), z = s.arg2SetVar(ce[2]);
  // Flattens the least upper bound's ranges into consecutive (min, max) pairs and reads that
  // buffer as an array of pairs. A variable with no ranges gives the empty `IntSet`.
  auto lub = [](SetVar v) {
    std::vector<int> r;
    for (SetVarLubRanges i(v); i(); ++i) r.insert(r.end(), {i.min(), i.max()});
    return r.empty() ? IntSet() : IntSet(reinterpret_cast<const int(*)[2]>(r.data()), static_cast<int>(r.size() / 2));
  };
  SetVar t1(s, IntSet(), lub(x), 0, Set::Limits::card);
  SetVar t2(s, IntSet(), lub(y), 0, Set::Limits::card);
  rel(s, x, SOT_MINUS, y, SRT_EQ, t1);
  rel(s, y, SOT_MINUS, x, SRT_EQ, t2);
  rel(s, t1, SOT_UNION, t2, SRT_EQ, z);
}

void set_card(FlatZincSpace& s, const ConExpr& ce, Node*) {
  // A constant cardinality k is posted as the range k..k. A negative constant can never hold, so
  // the space fails at once.
  if (ce[1]->isIntVar()) {
    cardinality(s, s.arg2SetVar(ce[0]), s.arg2IntVar(ce[1]));
  } else {
    int k = ce[1]->getInt();
    if (k < 0) {
      s.fail();
      return;
    }
    cardinality(s, s.arg2SetVar(ce[0]), static_cast<unsigned int>(k), static_cast<unsigned int>(k));
  }
}

void set_in(FlatZincSpace& s, const ConExpr& ce, Node*) {
  // With a set variable, membership is posted as the set containing the integer variable or the
  // constant.
  if (ce[1]->isSetVar()) {
    SetVar x = s.arg2SetVar(ce[1]);
    if (ce[0]->isIntVar()) rel(s, x, SRT_SUP, s.arg2IntVar(ce[0]));
    else dom(s, x, SRT_SUP, ce[0]->getInt());
    return;
  }
  IntSet d = s.arg2intset(ce[1]);
  if (ce[0]->isBoolVar()) {
    // A Boolean variable is restricted to the values 0 and 1 that appear in d. Example: d = {1}
    // gives b ≥ 1 and b ≤ 1; d = {0,1} leaves b free; a d holding neither fails.
    bool zero = d.in(0), one = d.in(1);
    if (!zero && !one) {
      s.fail();
      return;
    }
    BoolVar b = s.arg2BoolVar(ce[0]);
    rel(s, b, IRT_GQ, zero ? 0 : 1);
    rel(s, b, IRT_LQ, one ? 1 : 0);
    return;
  }
  dom(s, s.arg2IntVar(ce[0]), d);
}

// With a constant set, the call is handed to the integer `int_in` reif/imp posting, which reads
// the same argument order x, S, r. Otherwise membership in the set variable is reified with
// `ce[2]` under mode m.
void set_in_reif_mode(FlatZincSpace& s, const ConExpr& ce, Node* ann, ReifyMode m) {
  if (!ce[1]->isSetVar()) {
    if (m == RM_EQV) post_int_in_reif(s, ce, ann);
    else post_int_in_imp(s, ce, ann);
    return;
  }
  SetVar x = s.arg2SetVar(ce[1]);
  Reify r(s.arg2BoolVar(ce[2]), m);
  if (ce[0]->isIntVar()) rel(s, x, SRT_SUP, s.arg2IntVar(ce[0]), r);
  else dom(s, x, SRT_SUP, ce[0]->getInt(), r);
}
void set_in_reif(FlatZincSpace& s, const ConExpr& ce, Node* ann) { set_in_reif_mode(s, ce, ann, RM_EQV); }
void set_in_imp(FlatZincSpace& s, const ConExpr& ce, Node* ann) { set_in_reif_mode(s, ce, ann, RM_IMP); }

/// Whether some element of an array argument is a set variable.
bool has_set_var(const Node* a) {
  const Array* e = a->getArray();
  // Scans from the last element and stops at the first set variable. An empty array gives false,
  // so the constant-set path is taken.
  for (int i = e->size() - 1; i >= 0; --i)
    if ((*e)[i]->isSetVar()) return true;
  return false;
}

// The index is forced to be at least 1 and the array is read with 1 passed as its offset.
// Constant-only arrays use the `IntSet` form of `element`, so `array_var_set_element` can share
// this function.
void array_set_element(FlatZincSpace& s, const ConExpr& ce, Node*) {
  IntVar i = s.arg2IntVar(ce[0]);
  rel(s, i, IRT_GR, 0);
  SetVar z = s.arg2SetVar(ce[2]);
  if (has_set_var(ce[1])) element(s, s.arg2setvarargs(ce[1], 1), i, z);
  else element(s, s.arg2intsetargs(ce[1], 1), i, z);
}

// The index set x may not contain 0, matching arrays read with offset 1. Then z is the combination
// under op of the selected elements, with u as the universe.
void element_op(FlatZincSpace& s, const ConExpr& ce, SetOpType op, const IntSet& u) {
  SetVar x = s.arg2SetVar(ce[0]);
  dom(s, x, SRT_DISJ, 0);
  SetVar z = s.arg2SetVar(ce[2]);
  if (has_set_var(ce[1])) element(s, op, s.arg2setvarargs(ce[1], 1), x, z, u);
  else element(s, op, s.arg2intsetargs(ce[1], 1), x, z, u);
}
void element_union(FlatZincSpace& s, const ConExpr& ce, Node*) { element_op(s, ce, SOT_UNION, universe()); }
void element_intersect(FlatZincSpace& s, const ConExpr& ce, Node*) { element_op(s, ce, SOT_INTER, universe()); }
void element_intersect_in(FlatZincSpace& s, const ConExpr& ce, Node*) {
  // Takes its universe from the fourth argument instead of the whole limits range.
  element_op(s, ce, SOT_INTER, s.arg2intset(ce[3]));
}
void element_partition(FlatZincSpace& s, const ConExpr& ce, Node*) { element_op(s, ce, SOT_DUNION, universe()); }

void link_set_to_booleans(FlatZincSpace& s, const ConExpr& ce, Node*) {
  SetVar x = s.arg2SetVar(ce[0]);
  // Example: o = 1 removes `Set::Limits::min`..0 from x. When o is already the minimum, there is
  // nothing below it to exclude.
  int o = ce[2]->getInt();
  // x holds no value below the offset: the Booleans address o, o + 1, ...
  if (o > Set::Limits::min) dom(s, x, SRT_DISJ, Set::Limits::min, o - 1);
  channel(s, s.arg2boolvarargs(ce[1], o, -1), x);
}

void array_set_union(FlatZincSpace& s, const ConExpr& ce, Node*) {
  rel(s, SOT_UNION, s.arg2setvarargs(ce[0]), s.arg2SetVar(ce[1]));
}
void array_set_partition(FlatZincSpace& s, const ConExpr& ce, Node*) {
  // `SOT_DUNION` makes the sets pairwise disjoint as well as making their union ce[1].
  rel(s, SOT_DUNION, s.arg2setvarargs(ce[0]), s.arg2SetVar(ce[1]));
}
void array_set_intersect(FlatZincSpace& s, const ConExpr& ce, Node*) {
  rel(s, SOT_INTER, s.arg2setvarargs(ce[0]), s.arg2SetVar(ce[1]));
}
void set_convex(FlatZincSpace& s, const ConExpr& ce, Node*) { convex(s, s.arg2SetVar(ce[0])); }
void set_convex_hull(FlatZincSpace& s, const ConExpr& ce, Node*) {
  convex(s, s.arg2SetVar(ce[0]), s.arg2SetVar(ce[1]));
}
void array_set_seq(FlatZincSpace& s, const ConExpr& ce, Node*) {
  // An empty array posts nothing.
  if (ce[0]->getArray()->size() > 0) sequence(s, s.arg2setvarargs(ce[0]));
}
void array_set_seq_union(FlatZincSpace& s, const ConExpr& ce, Node*) {
  sequence(s, s.arg2setvarargs(ce[0]), s.arg2SetVar(ce[1]));
}

void int_set_channel(FlatZincSpace& s, const ConExpr& ce, Node*) {
  // Each array is read with its own offset. Only entries from `ox` onward of x are restricted to
  // y's indices `oy`..size−1, and each y entry from `oy` onward to x's indices `ox`..size−1,
  // before the channel is posted.
  int ox = ce[1]->getInt(), oy = ce[3]->getInt();
  IntVarArgs x = s.arg2intvarargs(ce[0], ox);
  SetVarArgs y = s.arg2setvarargs(ce[2], oy, 1, ox > 0 ? IntSet(0, ox - 1) : IntSet());
  for (int k = ox; k < x.size(); ++k) dom(s, x[k], oy, y.size() - 1);
  for (int k = oy; k < y.size(); ++k) dom(s, y[k], SRT_SUB, ox, x.size() - 1);
  channel(s, x, y);
}

void range(FlatZincSpace& s, const ConExpr& ce, Node*) {
  // z (ce[3]) becomes the union of x[i] over the indices i in ce[2], with x read using the offset
  // ce[1].
  IntVarArgs x = s.arg2intvarargs(ce[0], ce[1]->getInt());
  element(s, SOT_UNION, x, s.arg2SetVar(ce[2]), s.arg2SetVar(ce[3]), universe());
}

void set_weights(FlatZincSpace& s, const ConExpr& ce, Node*) {
  // Element list `ce[0]` and weight list `ce[1]` are paired position by position; `ce[3]` takes
  // the weighted sum of the elements in set `ce[2]`.
  IntArgs e = s.arg2intargs(ce[0]), w = s.arg2intargs(ce[1]);
  weights(s, SharedArray<int>(e), SharedArray<int>(w), s.arg2SetVar(ce[2]), s.arg2IntVar(ce[3]));
}

void inverse_set(FlatZincSpace& s, const ConExpr& ce, Node*) {
  // Each set array has its own offset, given by `ce[2]` and `ce[3]` respectively.
  channel(s, s.arg2setvarargs(ce[0], ce[2]->getInt()), s.arg2setvarargs(ce[1], ce[3]->getInt()));
}

void precede_set(FlatZincSpace& s, const ConExpr& ce, Node*) {
  precede(s, s.arg2setvarargs(ce[0]), ce[1]->getInt(), ce[2]->getInt());
}

void set_rel_imp(FlatZincSpace& s, const ConExpr& ce, Node*) {
  int r = ce[1]->getInt();
  // The integer code selects the `SetRelType` enumerator at position r − 1, so only 1..10 are
  // accepted. The relation is then implied by the Boolean `ce[3]`.
  if (r < 1 || r > 10) throw Error("Registry", "invalid set relation");
  rel(s, s.arg2SetVar(ce[0]), static_cast<SetRelType>(r - 1), s.arg2SetVar(ce[2]),
      Reify(s.arg2BoolVar(ce[3]), RM_IMP));
}

void set_ite(FlatZincSpace& s, const ConExpr& ce, Node*) {
  ite(s, s.arg2BoolVar(ce[0]), s.arg2SetVar(ce[1]), s.arg2SetVar(ce[2]), s.arg2SetVar(ce[3]));
}

void set_atmost_one(FlatZincSpace& s, const ConExpr& ce, Node*) {
  // A negative k throws. With more than one set and k > 1, `atmostOne` is posted. Otherwise each
  // set gets cardinality exactly k.
  int k = ce[1]->getInt();
  if (k < 0) throw Error("Registry", "set cardinality must be nonnegative");
  SetVarArgs a = s.arg2setvarargs(ce[0]);
  if (a.size() > 1 && k > 1) atmostOne(s, a, static_cast<unsigned int>(k));
  else
    for (int i = 0; i < a.size(); ++i) cardinality(s, a[i], static_cast<unsigned int>(k), static_cast<unsigned int>(k));
}

void set_channel_sorted(FlatZincSpace& s, const ConExpr& ce, Node*) {
  channelSorted(s, s.arg2intvarargs(ce[0]), s.arg2SetVar(ce[1]));
}

void set_element2d(FlatZincSpace& s, const ConExpr& ce, Node*) {
  // The flat array must hold exactly w × h entries, computed in 64 bits so the product cannot
  // overflow int. Example: w = 3, h = 4 needs 12 elements.
  int w = ce[2]->getInt(), h = ce[4]->getInt();
  int n = ce[0]->getArray()->size();
  if (w <= 0 || h <= 0 || static_cast<long long>(w) * h != n)
    throw Error("Registry", "invalid set matrix dimensions");
  IntVar i = s.arg2IntVar(ce[1]), j = s.arg2IntVar(ce[3]);
  SetVar z = s.arg2SetVar(ce[5]);
  if (has_set_var(ce[0])) element(s, s.arg2setvarargs(ce[0]), i, w, j, h, z);
  else element(s, s.arg2intsetargs(ce[0]), i, w, j, h, z);
}

void set_min(FlatZincSpace& s, const ConExpr& ce, Node*) { min(s, s.arg2SetVar(ce[0]), s.arg2IntVar(ce[1])); }
void set_max(FlatZincSpace& s, const ConExpr& ce, Node*) { max(s, s.arg2SetVar(ce[0]), s.arg2IntVar(ce[1])); }
// The `_reif` variants make the min or max relation equivalent to `ce[2]`; the `_imp` variants
// make `ce[2]` imply it.
void set_min_reif(FlatZincSpace& s, const ConExpr& ce, Node*) {
  min(s, s.arg2SetVar(ce[0]), s.arg2IntVar(ce[1]), Reify(s.arg2BoolVar(ce[2]), RM_EQV));
}
void set_min_imp(FlatZincSpace& s, const ConExpr& ce, Node*) {
  min(s, s.arg2SetVar(ce[0]), s.arg2IntVar(ce[1]), Reify(s.arg2BoolVar(ce[2]), RM_IMP));
}
void set_max_reif(FlatZincSpace& s, const ConExpr& ce, Node*) {
  max(s, s.arg2SetVar(ce[0]), s.arg2IntVar(ce[1]), Reify(s.arg2BoolVar(ce[2]), RM_EQV));
}
void set_max_imp(FlatZincSpace& s, const ConExpr& ce, Node*) {
  max(s, s.arg2SetVar(ce[0]), s.arg2IntVar(ce[1]), Reify(s.arg2BoolVar(ce[2]), RM_IMP));
}

}  // namespace

// This runs after the integer, Boolean and global registrations, so names such as `equal` and
// `equal_reif` bound here replace any earlier binding of the same name.
void register_set(Registry& r) {
  r.add("set_eq", set_eq);
  r.add("set_le", set_le);
  r.add("set_lt", set_lt);
  r.add("equal", set_eq);
  r.add("set_ne", set_ne);
  r.add("set_union", set_union);
  r.add("array_set_element", array_set_element);
  r.add("array_var_set_element", array_set_element);
  r.add("set_intersect", set_intersect);
  r.add("set_diff", set_diff);
  r.add("set_symdiff", set_symdiff);
  r.add("set_subset", set_subset);
  r.add("set_superset", set_superset);
  r.add("set_card", set_card);
  r.add("set_in", set_in);
  r.add("set_eq_reif", set_eq_reif);
  r.add("set_le_reif", set_le_reif);
  r.add("set_lt_reif", set_lt_reif);
  r.add("equal_reif", set_eq_reif);
  r.add("set_ne_reif", set_ne_reif);
  r.add("set_subset_reif", set_subset_reif);
  r.add("set_superset_reif", set_superset_reif);
  r.add("set_in_reif", set_in_reif);
  r.add("set_in_imp", set_in_imp);
  r.add("disjoint", set_disjoint);
  r.add("tarvane_link_set_to_booleans", link_set_to_booleans);
  r.add("array_set_union", array_set_union);
  r.add("array_set_partition", array_set_partition);
  r.add("set_convex", set_convex);
  r.add("array_set_seq", array_set_seq);
  r.add("array_set_seq_union", array_set_seq_union);
  r.add("tarvane_array_set_element_union", element_union);
  r.add("tarvane_array_set_element_intersect", element_intersect);
  r.add("tarvane_array_set_element_intersect_in", element_intersect_in);
  r.add("tarvane_array_set_element_partition", element_partition);
  r.add("tarvane_int_set_channel", int_set_channel);
  r.add("tarvane_range", range);
  r.add("tarvane_set_weights", set_weights);
  r.add("tarvane_inverse_set", inverse_set);
  r.add("tarvane_precede_set", precede_set);
  r.add("tarvane_set_rel_imp_fzn", set_rel_imp);
  r.add("tarvane_set_ite", set_ite);
  r.add("tarvane_set_convex_hull", set_convex_hull);
  r.add("tarvane_set_atmost_one", set_atmost_one);
  r.add("tarvane_set_channel_sorted", set_channel_sorted);
  r.add("tarvane_array_set_intersect", array_set_intersect);
  r.add("tarvane_set_element2d", set_element2d);
  r.add("tarvane_set_min", set_min);
  r.add("tarvane_set_min_reif", set_min_reif);
  r.add("tarvane_set_min_imp", set_min_imp);
  r.add("tarvane_set_max", set_max);
  r.add("tarvane_set_max_reif", set_max_reif);
  r.add("tarvane_set_max_imp", set_max_imp);
}

}  // namespace Tarvane::FlatZinc::RegistryDetail
