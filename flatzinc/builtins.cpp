// The integer and Boolean builtins of FlatZinc on the kernel's propagators.
#include <climits>

#include "flatzinc/registry.h"
#include "flatzinc/space.h"

namespace Tarvane::FlatZinc::RegistryDetail {

using namespace AST;

namespace {

// Mirrors a relation for exchanged operands, for example x <= y becomes y >= x. EQ and NQ are
// symmetric and are returned unchanged.
IntRelType swap(IntRelType r) {
  switch (r) {
  case IRT_LQ: return IRT_GQ;
  case IRT_LE: return IRT_GR;
  case IRT_GQ: return IRT_LQ;
  case IRT_GR: return IRT_LE;
  default: return r;
  }
}

/// x ~r y, either side a literal or a variable, reified with rf when given.
void post_rel(FlatZincSpace& s, Node* x, IntRelType r, Node* y, const Reify* rf, IntPropLevel ipl) {
  // Two literals are compared at post time on their full 64-bit values, so no propagator is
  // created.
  if (x->isInt() && y->isInt()) {
    long long a = x->getLong(), b = y->getLong();
    bool holds = false;
    switch (r) {
    case IRT_EQ: holds = a == b; break;
    case IRT_NQ: holds = a != b; break;
    case IRT_LQ: holds = a <= b; break;
    case IRT_LE: holds = a < b; break;
    case IRT_GQ: holds = a >= b; break;
    case IRT_GR: holds = a > b; break;
    }
    // Without a reification a false comparison fails the space.
    if (rf == nullptr) {
      if (!holds) s.fail();
    } else if (rf->mode() == RM_EQV || (rf->mode() == RM_IMP && !holds) || (rf->mode() == RM_PMI && holds)) {
      rel(s, rf->var(), IRT_EQ, holds ? 1 : 0);
    }
    return;
  }
  // A literal on the left is moved to the right so the variable comes first. For example, 3 < y
  // becomes y > 3.
  if (x->isInt()) {
    std::swap(x, y);
    r = swap(r);
  }
  IntVar a = s.arg2IntVar(x);
  if (y->isInt()) {
    // A literal outside the int range raises the out-of-range error of getInt.
    int c = y->getInt();
    if (rf != nullptr) rel(s, a, r, c, *rf, ipl);
    else rel(s, a, r, c, ipl);
  } else {
    IntVar b = s.arg2IntVar(y);
    if (rf != nullptr) rel(s, a, r, b, *rf, ipl);
    else rel(s, a, r, b, ipl);
  }
}

template <IntRelType r>
void p_int_rel(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 2);
  post_rel(s, ce[0], r, ce[1], nullptr, ann2ipl(ann));
}

template <IntRelType r, ReifyMode rm>
void p_int_rel_reif(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 3);
  Reify rf(s.arg2BoolVar(ce[2]), rm);
  post_rel(s, ce[0], r, ce[1], &rf, ann2ipl(ann));
}

template <IntRelType r>
void p_int_lin(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 3);
  IntArgs a = s.arg2intargs(ce[0]);
  IntVarArgs x = s.arg2intvarargs(ce[1]);
  if (a.size() != x.size()) throw Error("Registry", "coefficient and variable arrays differ in length");
  // The constant must be an integer literal; any other node raises "integer literal expected" from
  // getInt.
  linear(s, a, x, r, ce[2]->getInt(), ann2ipl(ann));
}

template <IntRelType r, ReifyMode rm>
void p_int_lin_reif(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 4);
  IntArgs a = s.arg2intargs(ce[0]);
  IntVarArgs x = s.arg2intvarargs(ce[1]);
  if (a.size() != x.size()) throw Error("Registry", "coefficient and variable arrays differ in length");
  // The fourth argument is wrapped with the template's mode, so the eq, ne and imp variants differ
  // only in r and rm.
  linear(s, a, x, r, ce[2]->getInt(), Reify(s.arg2BoolVar(ce[3]), rm), ann2ipl(ann));
}

void p_int_plus(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 3);
  IntVarArgs x{s.arg2IntVar(ce[0]), s.arg2IntVar(ce[1]), s.arg2IntVar(ce[2])};
  // Posted as x + y - z = 0, that is, z = x + y.
  linear(s, IntArgs{1, 1, -1}, x, IRT_EQ, 0, ann2ipl(ann));
}

void p_int_minus(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 3);
  IntVarArgs x{s.arg2IntVar(ce[0]), s.arg2IntVar(ce[1]), s.arg2IntVar(ce[2])};
  // x - y - z = 0 gives z = x - y.
  linear(s, IntArgs{1, -1, -1}, x, IRT_EQ, 0, ann2ipl(ann));
}

void p_int_negate(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 2);
  IntVarArgs x{s.arg2IntVar(ce[0]), s.arg2IntVar(ce[1])};
  // x + y = 0 gives y = -x.
  linear(s, IntArgs{1, 1}, x, IRT_EQ, 0, ann2ipl(ann));
}

void p_int_times(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 3);
  mult(s, s.arg2IntVar(ce[0]), s.arg2IntVar(ce[1]), s.arg2IntVar(ce[2]), ann2ipl(ann));
}

void p_int_div(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 3);
  div(s, s.arg2IntVar(ce[0]), s.arg2IntVar(ce[1]), s.arg2IntVar(ce[2]), ann2ipl(ann));
}

void p_int_mod(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 3);
  mod(s, s.arg2IntVar(ce[0]), s.arg2IntVar(ce[1]), s.arg2IntVar(ce[2]), ann2ipl(ann));
}

void p_int_abs(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 2);
  abs(s, s.arg2IntVar(ce[0]), s.arg2IntVar(ce[1]), ann2ipl(ann));
}

void p_int_min(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 3);
  min(s, s.arg2IntVar(ce[0]), s.arg2IntVar(ce[1]), s.arg2IntVar(ce[2]), ann2ipl(ann));
}

void p_int_max(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 3);
  max(s, s.arg2IntVar(ce[0]), s.arg2IntVar(ce[1]), s.arg2IntVar(ce[2]), ann2ipl(ann));
}

/// z = x^y for a constant exponent y. Positive: repeated products (beyond
/// 31 only |x| <= 1 stays within the limits); negative: 1 div x^|y|, which is
/// 1 for x = 1, (-1)^|y| for x = -1, 0 for any other x, and undefined for 0.
void pow_const(FlatZincSpace& s, IntVar x, int e, IntVar z, IntPropLevel ipl) {
  // An exponent of 0 gives z = 1 for every x, including 0.
  if (e == 0) {
    rel(s, z, IRT_EQ, 1);
    return;
  }
  // The magnitude is negated in long long because -INT_MIN overflows int. In unsigned int,
  // 2147483648 fits.
  unsigned int n = e < 0 ? static_cast<unsigned int>(-static_cast<long long>(e)) : static_cast<unsigned int>(e);
  if (e < 0) {
    // For a negative exponent, x may not be 0. The result is a sum of the two reified tests: z =
    // one - minusOne for odd n and one + minusOne for even n. For e = -3 and x = -1 this gives z =
    // -1; for x = 2 both tests are 0 and z = 0.
    rel(s, x, IRT_NQ, 0);
    BoolVar one(s, 0, 1), minusOne(s, 0, 1);
    rel(s, x, IRT_EQ, 1, Reify(one));
    rel(s, x, IRT_EQ, -1, Reify(minusOne));
    linear(s, IntArgs{1, n % 2 == 1 ? -1 : 1}, BoolVarArgs{one, minusOne}, IRT_EQ, z);
    return;
  }
  // Beyond 31 only -1, 0 and 1 remain, so x is restricted to -1..1. An odd power equals x, and an
  // even power equals |x| (for example, (-1)^32 = 1).
  if (n > 31) {
    dom(s, x, -1, 1);
    if (n % 2 == 1) rel(s, x, IRT_EQ, z, ipl);
    else abs(s, x, z, ipl);
    return;
  }
  IntVar p = x;
  // Chains n - 1 products over full-range intermediates whose bounds come from mult. For n = 3: q1
  // = x*x, q2 = q1*x, z = q2. For n = 1 the loop is skipped and z = x.
  for (unsigned int i = 1; i < n; ++i) {
    IntVar q(s, Int::Limits::min, Int::Limits::max);
    mult(s, p, x, q, ipl);
    p = q;
  }
  rel(s, p, IRT_EQ, z, ipl);
}

/// z = x^y for a variable exponent. Every exponent outside -2 .. 31 acts
/// like one inside by sign and parity (below 0: 1 div x^|y| depends on the
/// parity only; from 32 on only |x| <= 1 is left), so there are at most 36
/// kinds of exponent: for each kind y can take, a Boolean b_k holds when y
/// is of that kind, and b_k -> (x = x_k and z = z_k) with z_k = x_k^k
/// posted on copies x_k, z_k (which x_k = 1, z_k = 1 satisfies when b_k is
/// false). Exactly one b_k holds.
void pow_var(FlatZincSpace& s, IntVar x, IntVar y, IntVar z, IntPropLevel ipl) {
  BoolVarArgs kinds;
  auto alternative = [&](BoolVar b, int k) {
    // xk spans x's bounds widened to include 1. When b is false, xk = 1 and zk = 1 remain
    // possible, so the copy never fails on its own.
    IntVar xk(s, std::min(x.min(), 1), std::max(x.max(), 1)), zk(s, Int::Limits::min, Int::Limits::max);
    pow_const(s, xk, k, zk, ipl);
    // Only b -> (x = xk and z = zk) is posted, so unselected copies are free.
    rel(s, x, IRT_EQ, xk, Reify(b, RM_IMP));
    rel(s, z, IRT_EQ, zk, Reify(b, RM_IMP));
    kinds << b;
  };
  // Only exponents 0..31 still in y's domain at post time get a Boolean, with b true exactly when
  // y = k.
  for (int k = 0; k <= 31; ++k)
    if (y.in(k)) {
      BoolVar b(s, 0, 1);
      rel(s, y, IRT_EQ, k, Reify(b));
      alternative(b, k);
    }
  if (y.min() < 0 || y.max() > 31) {
    // y = 2h + r with r in 0..1 gives the parity, for negative y too.
    IntVar h(s, Int::Limits::min, Int::Limits::max), r(s, 0, 1);
    // y - 2h - r = 0 with r in 0..1 is floor division. For y = -3: h = -2, r = 1 (odd); for y =
    // -4: h = -2, r = 0 (even).
    linear(s, IntArgs{1, -2, -1}, IntVarArgs{y, h, r}, IRT_EQ, 0);
    BoolVar odd(s, 0, 1);
    rel(s, r, IRT_EQ, 1, Reify(odd));
    BoolVar even(s, 0, 1);
    rel(s, odd, IRT_NQ, even);
    for (bool negative : {true, false}) {
      // Each side is added only when y can reach it: negative values, or values of 32 and above.
      if (negative ? y.min() >= 0 : y.max() <= 31) continue;
      BoolVar side(s, 0, 1);
      if (negative) rel(s, y, IRT_LE, 0, Reify(side));
      else rel(s, y, IRT_GQ, 32, Reify(side));
      for (bool isOdd : {false, true}) {
        BoolVar b(s, 0, 1);
        rel(s, side, BOT_AND, isOdd ? odd : even, b);
        // One representative exponent stands for each side and parity, -1/-2 or 33/32, since
        // pow_const gives the same result for every exponent of that kind.
        alternative(b, negative ? (isOdd ? -1 : -2) : (isOdd ? 33 : 32));
      }
    }
  }
  // Exactly one kind holds. For y in {2, 40}: b2, 32-and-up even, and 32-and-up odd; y = 40
  // selects only the even one.
  linear(s, kinds, IRT_EQ, 1);
}

void p_int_pow(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 3);
  IntVar x = s.arg2IntVar(ce[0]), z = s.arg2IntVar(ce[2]);
  int e;
  // The constant path is taken when isIntValue yields e; otherwise the exponent is decomposed by
  // kind.
  if (s.isIntValue(ce[1], e)) pow_const(s, x, e, z, ann2ipl(ann));
  else pow_var(s, x, s.arg2IntVar(ce[1]), z, ann2ipl(ann));
}

void p_array_int_element(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 3);
  IntVar i = s.arg2IntVar(ce[0]);
  const Array* a = ce[1]->getArray();
  // The index is 1-based and restricted to the array positions. An all-literal array uses the
  // constant element form.
  dom(s, i, 1, a->size());
  bool constant = true;
  for (const Node* e : a->elements) constant = constant && e->isInt();
  if (constant) element(s, s.arg2intargs(ce[1], 1), i, s.arg2IntVar(ce[2]), ann2ipl(ann));
  else element(s, s.arg2intvarargs(ce[1], 1), i, s.arg2IntVar(ce[2]), ann2ipl(ann));
}

void p_array_int_minimum(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 2);
  IntVarArgs x = s.arg2intvarargs(ce[1]);
  // An empty array is rejected with an error before posting. ce[0] is the result and ce[1] the
  // array.
  if (x.size() == 0) throw Error("Registry", "minimum of an empty array");
  min(s, x, s.arg2IntVar(ce[0]), ann2ipl(ann));
}

void p_array_int_maximum(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 2);
  IntVarArgs x = s.arg2intvarargs(ce[1]);
  if (x.size() == 0) throw Error("Registry", "maximum of an empty array");
  max(s, x, s.arg2IntVar(ce[0]), ann2ipl(ann));
}

void p_int_in(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 2);
  const SetLit* set = ce[1]->getSet();
  // A literal member is checked against the set at post time on its 64-bit value, and fails the
  // space if absent.
  if (ce[0]->isInt()) {
    if (!set->contains(ce[0]->getLong())) s.fail();
    return;
  }
  dom(s, s.arg2IntVar(ce[0]), s.arg2intset(ce[1]), ann2ipl(ann));
}

/// The Boolean that holds exactly when x lies in the constant set S.
BoolVar in_set(FlatZincSpace& s, IntVar x, const SetLit* set) {
  BoolVarArgs parts;
  for (const auto& [lo, hi] : set->ranges) {
    // Ranges outside x's bounds at post time are skipped. A bound already implied by x's domain is
    // fixed to 1 instead of reified.
    if (hi < x.min() || lo > x.max()) continue;
    BoolVar b(s, 0, 1);
    if (lo == hi) {
      rel(s, x, IRT_EQ, static_cast<int>(lo), Reify(b));
    } else {
      BoolVar ge(s, 0, 1), le(s, 0, 1);
      if (lo <= x.min()) rel(s, ge, IRT_EQ, 1);
      else rel(s, x, IRT_GQ, static_cast<int>(lo), Reify(ge));
      if (hi >= x.max()) rel(s, le, IRT_EQ, 1);
      else rel(s, x, IRT_LQ, static_cast<int>(hi), Reify(le));
      rel(s, ge, BOT_AND, le, b);
    }
    parts << b;
  }
  // One overlapping range returns its Boolean directly; none gives a Boolean fixed to 0; several
  // are joined by OR. For example, the set {1..3, 7} with x in 0..5 gives one part, x >= 1 and x
  // <= 3.
  if (parts.size() == 1) return parts[0];
  BoolVar r(s, 0, 1);
  if (parts.size() == 0) rel(s, r, IRT_EQ, 0);
  else rel(s, BOT_OR, parts, r);
  return r;
}

}  // namespace

void post_int_in_reif(FlatZincSpace& s, const ConExpr& ce, Node*) {
  arity(ce, 3);
  BoolVar r = s.arg2BoolVar(ce[2]);
  const SetLit* set = ce[1]->getSet();
  if (ce[0]->isInt()) {
    rel(s, r, IRT_EQ, set->contains(ce[0]->getLong()) ? 1 : 0);
    return;
  }
  BoolVar b = in_set(s, s.arg2IntVar(ce[0]), set);
  // The reified form equates r with the membership Boolean; a literal member fixes r directly.
  rel(s, b, IRT_EQ, r);
}

void post_int_in_imp(FlatZincSpace& s, const ConExpr& ce, Node*) {
  arity(ce, 3);
  BoolVar r = s.arg2BoolVar(ce[2]);
  const SetLit* set = ce[1]->getSet();
  if (ce[0]->isInt()) {
    // Half-reified: a literal outside the set forces r = 0, while a member leaves r free; for a
    // variable only r -> b is posted.
    if (!set->contains(ce[0]->getLong())) rel(s, r, IRT_EQ, 0);
    return;
  }
  BoolVar b = in_set(s, s.arg2IntVar(ce[0]), set);
  rel(s, r, IRT_LQ, b);
}

void register_int(Registry& r) {
  r.add("int_eq", p_int_rel<IRT_EQ>);
  r.add("int_ne", p_int_rel<IRT_NQ>);
  r.add("int_le", p_int_rel<IRT_LQ>);
  // IRT_LE is the strict relation, so int_lt means x < y.
  r.add("int_lt", p_int_rel<IRT_LE>);
  r.add("int_ge", p_int_rel<IRT_GQ>);
  r.add("int_gt", p_int_rel<IRT_GR>);
  r.add("int_eq_reif", p_int_rel_reif<IRT_EQ, RM_EQV>);
  r.add("int_ne_reif", p_int_rel_reif<IRT_NQ, RM_EQV>);
  r.add("int_le_reif", p_int_rel_reif<IRT_LQ, RM_EQV>);
  r.add("int_lt_reif", p_int_rel_reif<IRT_LE, RM_EQV>);
  r.add("int_ge_reif", p_int_rel_reif<IRT_GQ, RM_EQV>);
  r.add("int_gt_reif", p_int_rel_reif<IRT_GR, RM_EQV>);
  r.add("int_eq_imp", p_int_rel_reif<IRT_EQ, RM_IMP>);
  r.add("int_ne_imp", p_int_rel_reif<IRT_NQ, RM_IMP>);
  r.add("int_le_imp", p_int_rel_reif<IRT_LQ, RM_IMP>);
  r.add("int_lt_imp", p_int_rel_reif<IRT_LE, RM_IMP>);
  r.add("int_ge_imp", p_int_rel_reif<IRT_GQ, RM_IMP>);
  r.add("int_gt_imp", p_int_rel_reif<IRT_GR, RM_IMP>);
  r.add("int_lin_eq", p_int_lin<IRT_EQ>);
  r.add("int_lin_ne", p_int_lin<IRT_NQ>);
  r.add("int_lin_le", p_int_lin<IRT_LQ>);
  r.add("int_lin_lt", p_int_lin<IRT_LE>);
  r.add("int_lin_ge", p_int_lin<IRT_GQ>);
  r.add("int_lin_gt", p_int_lin<IRT_GR>);
  r.add("int_lin_eq_reif", p_int_lin_reif<IRT_EQ, RM_EQV>);
  r.add("int_lin_ne_reif", p_int_lin_reif<IRT_NQ, RM_EQV>);
  r.add("int_lin_le_reif", p_int_lin_reif<IRT_LQ, RM_EQV>);
  r.add("int_lin_lt_reif", p_int_lin_reif<IRT_LE, RM_EQV>);
  r.add("int_lin_ge_reif", p_int_lin_reif<IRT_GQ, RM_EQV>);
  r.add("int_lin_gt_reif", p_int_lin_reif<IRT_GR, RM_EQV>);
  r.add("int_lin_eq_imp", p_int_lin_reif<IRT_EQ, RM_IMP>);
  r.add("int_lin_ne_imp", p_int_lin_reif<IRT_NQ, RM_IMP>);
  r.add("int_lin_le_imp", p_int_lin_reif<IRT_LQ, RM_IMP>);
  r.add("int_lin_lt_imp", p_int_lin_reif<IRT_LE, RM_IMP>);
  r.add("int_lin_ge_imp", p_int_lin_reif<IRT_GQ, RM_IMP>);
  r.add("int_lin_gt_imp", p_int_lin_reif<IRT_GR, RM_IMP>);
  r.add("int_plus", p_int_plus);
  r.add("int_minus", p_int_minus);
  r.add("int_negate", p_int_negate);
  r.add("int_times", p_int_times);
  r.add("int_div", p_int_div);
  r.add("int_mod", p_int_mod);
  r.add("int_abs", p_int_abs);
  r.add("int_min", p_int_min);
  r.add("int_max", p_int_max);
  r.add("int_pow", p_int_pow);
  // int_pow_fixed shares the general poster, which takes the constant path when the exponent is a
  // fixed value.
  r.add("int_pow_fixed", p_int_pow);
  r.add("array_int_element", p_array_int_element);
  r.add("array_var_int_element", p_array_int_element);
  r.add("array_int_minimum", p_array_int_minimum);
  r.add("array_int_maximum", p_array_int_maximum);
  r.add("int_in", p_int_in);
  // The set_in names share the integer posters, since the set argument is a constant set literal
  // read with getSet.
  r.add("set_in", p_int_in);
  r.add("int_in_reif", post_int_in_reif);
  r.add("set_in_reif", post_int_in_reif);
  r.add("int_in_imp", post_int_in_imp);
  r.add("set_in_imp", post_int_in_imp);
}

}  // namespace Tarvane::FlatZinc::RegistryDetail
