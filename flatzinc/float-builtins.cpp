// The float constraints by their FlatZinc names (register_float) and the
// float argument conversions, on the kernel's float post functions and the
// exponential, logarithms and powers of float/. Strict order, disequality
// and reified strict order are decomposed into equality and order.
#include "flatzinc/registry.h"
#include "flatzinc/space.h"
#include "float/transcendental.h"

namespace Tarvane::FlatZinc {

using namespace AST;

// A float variable node yields the existing variable, and integer, Boolean or set variable nodes
// are rejected. An integer or float literal becomes a new variable fixed to that value: the
// literal 3 gives a FloatVar of [3, 3].
FloatVar FlatZincSpace::arg2FloatVar(Node* n) {
  if (n->isFloatVar()) return fv[n->getFloatVar()];
  if (n->isIntVar() || n->isBoolVar() || n->isSetVar()) throw TypeError("float variable expected");
  double v = n->isInt() ? static_cast<double>(n->getLong()) : n->getFloat();
  return FloatVar(*this, v, v);
}

// offset leading slots are filled with variables fixed to 0.0 before the array elements: offset 1
// on [x, y] gives [0, x, y].
FloatVarArgs FlatZincSpace::arg2floatvarargs(Node* n, int offset) {
  const Array* a = n->getArray();
  FloatVarArgs x(a->size() + offset);
  for (int i = 0; i < offset; ++i) x[i] = FloatVar(*this, 0.0, 0.0);
  for (int i = 0; i < a->size(); ++i) x[i + offset] = arg2FloatVar((*a)[i]);
  return x;
}

namespace RegistryDetail {

namespace {

using F = FlatZincSpace;
using C = ConExpr;

FloatVar fa(F& s, const C& ce, int i) { return s.arg2FloatVar(ce[i]); }
/// A float literal argument (an integer literal is taken as its value).
double fl(const C& ce, int i) { return ce[i]->isInt() ? static_cast<double>(ce[i]->getLong()) : ce[i]->getFloat(); }

// int2float's arguments are the integer first and the float second, the reverse of the channel
// call's order.
void int2float(F& s, const C& ce, Node*) { channel(s, fa(s, ce, 1), s.arg2IntVar(ce[0])); }
void rel_imp(F& s, const C& ce, Node*) {
  // The relation code must lie in 1..6 and is passed on shifted down by one. With RM_IMP, the
  // Boolean set to true enforces the relation, while a false Boolean leaves it free.
  int r = ce[1]->getInt();
  if (r < 1 || r > 6) throw Error("Registry", "invalid float relation");
  rel(s, fa(s, ce, 0), static_cast<FloatRelType>(r - 1), fa(s, ce, 2), Reify(s.arg2BoolVar(ce[3]), RM_IMP));
}
void f_ite(F& s, const C& ce, Node*) { ite(s, s.arg2BoolVar(ce[0]), fa(s, ce, 1), fa(s, ce, 2), fa(s, ce, 3)); }
// The exponent is read as an integer literal, not a variable.
void f_pow(F& s, const C& ce, Node*) { pow(s, fa(s, ce, 0), ce[1]->getInt(), fa(s, ce, 2)); }
void array_min(F& s, const C& ce, Node*) { min(s, s.arg2floatvarargs(ce[0]), fa(s, ce, 1)); }
void array_max(F& s, const C& ce, Node*) { max(s, s.arg2floatvarargs(ce[0]), fa(s, ce, 1)); }
void f_abs(F& s, const C& ce, Node*) { abs(s, fa(s, ce, 0), fa(s, ce, 1)); }
void f_sqrt(F& s, const C& ce, Node*) { sqrt(s, fa(s, ce, 0), fa(s, ce, 1)); }
void f_eq(F& s, const C& ce, Node*) { rel(s, fa(s, ce, 0), FRT_EQ, fa(s, ce, 1)); }
void f_eq_reif(F& s, const C& ce, Node*) {
  rel(s, fa(s, ce, 0), FRT_EQ, fa(s, ce, 1), Reify(s.arg2BoolVar(ce[2]), RM_EQV));
}
void f_le(F& s, const C& ce, Node*) { rel(s, fa(s, ce, 0), FRT_LQ, fa(s, ce, 1)); }
void f_le_reif(F& s, const C& ce, Node*) {
  rel(s, fa(s, ce, 0), FRT_LQ, fa(s, ce, 1), Reify(s.arg2BoolVar(ce[2]), RM_EQV));
}
/// x = y reified by a Boolean fixed to false: x and y differ.
void differ(F& s, FloatVar x, FloatVar y) {
  // Equality reified by a Boolean fixed to false can hold only if x and y take different values.
  BoolVar f(s, 0, 0);
  rel(s, x, FRT_EQ, y, Reify(f, RM_EQV));
}
void f_lt(F& s, const C& ce, Node*) {
  FloatVar x = fa(s, ce, 0), y = fa(s, ce, 1);
  // Strict order is posted as x <= y together with x != y.
  rel(s, x, FRT_LQ, y);
  differ(s, x, y);
}
void f_lt_reif(F& s, const C& ce, Node*) {
  FloatVar x = fa(s, ce, 0), y = fa(s, ce, 1);
  BoolVar b = s.arg2BoolVar(ce[2]);
  // b1 is x <= y and b2 is x = y, and b holds exactly when b1 is true and b2 is false. For x = y
  // both b1 and b2 are true, so b is false; for x < y, b1 is true and b2 false, so b is true.
  BoolVar b1(s, 0, 1), b2(s, 0, 1);
  // b <=> (b1 and not b2)
  BoolVarArgs pos, neg;
  pos << b1;
  neg << b2;
  clause(s, BOT_AND, pos, neg, b);
  rel(s, x, FRT_LQ, y, Reify(b1, RM_EQV));
  rel(s, x, FRT_EQ, y, Reify(b2, RM_EQV));
}
void f_ne(F& s, const C& ce, Node*) { differ(s, fa(s, ce, 0), fa(s, ce, 1)); }
void f_times(F& s, const C& ce, Node*) { mult(s, fa(s, ce, 0), fa(s, ce, 1), fa(s, ce, 2)); }
void f_div(F& s, const C& ce, Node*) { div(s, fa(s, ce, 0), fa(s, ce, 1), fa(s, ce, 2)); }
void f_plus(F& s, const C& ce, Node*) {
  FloatValArgs a(3);
  a[0] = FloatVal(1.0);
  a[1] = FloatVal(1.0);
  a[2] = FloatVal(-1.0);
  FloatVarArgs x;
  x << fa(s, ce, 0) << fa(s, ce, 1) << fa(s, ce, 2);
  // The coefficients 1, 1, -1 with right-hand side 0 post x + y - z = 0, which is z = x + y.
  linear(s, a, x, FRT_EQ, FloatVal(0.0));
}
void f_max(F& s, const C& ce, Node*) { max(s, fa(s, ce, 0), fa(s, ce, 1), fa(s, ce, 2)); }
void f_min(F& s, const C& ce, Node*) { min(s, fa(s, ce, 0), fa(s, ce, 1), fa(s, ce, 2)); }

void lin(F& s, const C& ce, FloatRelType r) {
  // The arguments are coefficients ce[0], variables ce[1] and constant ce[2]; through fl, an
  // integer literal is accepted as the constant.
  linear(s, FloatValArgs(s.arg2floatargs(ce[0])), s.arg2floatvarargs(ce[1]), r, FloatVal(fl(ce, 2)));
}
void lin_reif(F& s, const C& ce, FloatRelType r) {
  linear(s, FloatValArgs(s.arg2floatargs(ce[0])), s.arg2floatvarargs(ce[1]), r, FloatVal(fl(ce, 2)),
         Reify(s.arg2BoolVar(ce[3]), RM_EQV));
}
void lin_eq(F& s, const C& ce, Node*) { lin(s, ce, FRT_EQ); }
void lin_le(F& s, const C& ce, Node*) { lin(s, ce, FRT_LQ); }
// The strict linear forms pass FRT_LE directly to linear, unlike float_lt, which is decomposed.
void lin_lt(F& s, const C& ce, Node*) { lin(s, ce, FRT_LE); }
void lin_eq_reif(F& s, const C& ce, Node*) { lin_reif(s, ce, FRT_EQ); }
void lin_le_reif(F& s, const C& ce, Node*) { lin_reif(s, ce, FRT_LQ); }
void lin_lt_reif(F& s, const C& ce, Node*) { lin_reif(s, ce, FRT_LE); }
// The base is a literal taken from ce[0], and the exponent and result are variables.
void pow_base(F& s, const C& ce, Node*) { pow(s, fl(ce, 0), fa(s, ce, 1), fa(s, ce, 2)); }
void f_acos(F& s, const C& ce, Node*) { acos(s, fa(s, ce, 0), fa(s, ce, 1)); }
void f_asin(F& s, const C& ce, Node*) { asin(s, fa(s, ce, 0), fa(s, ce, 1)); }
void f_atan(F& s, const C& ce, Node*) { atan(s, fa(s, ce, 0), fa(s, ce, 1)); }
void f_cos(F& s, const C& ce, Node*) { cos(s, fa(s, ce, 0), fa(s, ce, 1)); }
void f_exp(F& s, const C& ce, Node*) { exp(s, fa(s, ce, 0), fa(s, ce, 1)); }
void f_ln(F& s, const C& ce, Node*) { log(s, fa(s, ce, 0), fa(s, ce, 1)); }
// The base-10 and base-2 logarithms are the general logarithm with a fixed literal base.
void f_log10(F& s, const C& ce, Node*) { log(s, 10.0, fa(s, ce, 0), fa(s, ce, 1)); }
void f_log2(F& s, const C& ce, Node*) { log(s, 2.0, fa(s, ce, 0), fa(s, ce, 1)); }
void f_sin(F& s, const C& ce, Node*) { sin(s, fa(s, ce, 0), fa(s, ce, 1)); }
void f_tan(F& s, const C& ce, Node*) { tan(s, fa(s, ce, 0), fa(s, ce, 1)); }

}  // namespace

// Each FlatZinc name is bound to the post function that handles its arguments.
void register_float(Registry& r) {
  r.add("int2float", int2float);
  r.add("tarvane_float_rel_imp_fzn", rel_imp);
  r.add("tarvane_float_ite", f_ite);
  r.add("tarvane_float_pow", f_pow);
  r.add("tarvane_float_array_min", array_min);
  r.add("tarvane_float_array_max", array_max);
  r.add("float_abs", f_abs);
  r.add("float_sqrt", f_sqrt);
  r.add("float_eq", f_eq);
  r.add("float_eq_reif", f_eq_reif);
  r.add("float_le", f_le);
  r.add("float_le_reif", f_le_reif);
  r.add("float_lt", f_lt);
  r.add("float_lt_reif", f_lt_reif);
  r.add("float_ne", f_ne);
  r.add("float_times", f_times);
  r.add("float_div", f_div);
  r.add("float_plus", f_plus);
  r.add("float_max", f_max);
  r.add("float_min", f_min);
  r.add("float_lin_eq", lin_eq);
  r.add("float_lin_eq_reif", lin_eq_reif);
  r.add("float_lin_le", lin_le);
  r.add("float_lin_lt", lin_lt);
  r.add("float_lin_le_reif", lin_le_reif);
  r.add("float_lin_lt_reif", lin_lt_reif);
  r.add("tarvane_float_pow_base", pow_base);
  r.add("float_acos", f_acos);
  r.add("float_asin", f_asin);
  r.add("float_atan", f_atan);
  r.add("float_cos", f_cos);
  r.add("float_exp", f_exp);
  r.add("float_ln", f_ln);
  r.add("float_log10", f_log10);
  r.add("float_log2", f_log2);
  r.add("float_sin", f_sin);
  r.add("float_tan", f_tan);
}

}  // namespace RegistryDetail

}  // namespace Tarvane::FlatZinc
