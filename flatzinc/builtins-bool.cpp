// The Boolean builtins of FlatZinc (and their half-reified forms) on the
// kernel's Boolean propagators.
#include "flatzinc/registry.h"
#include "flatzinc/space.h"

namespace Tarvane::FlatZinc::RegistryDetail {

using namespace AST;

namespace {

// A new Boolean with domain 0..1, used as the auxiliary result of a decomposition.
BoolVar fresh(FlatZincSpace& s) { return BoolVar(s, 0, 1); }

/// r -> t.
void implies(FlatZincSpace& s, BoolVar r, BoolVar t) { rel(s, r, IRT_LQ, t); }

// Posts a ~r b directly on the two Booleans. The annotation only selects the propagation level,
// through ann2ipl.
template <IntRelType r>
void p_bool_rel(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 2);
  rel(s, s.arg2BoolVar(ce[0]), r, s.arg2BoolVar(ce[1]), ann2ipl(ann));
}

/// The Boolean equal to (a ~r b), for the relations bool_* use.
BoolVar bool_rel_var(FlatZincSpace& s, BoolVar a, IntRelType r, BoolVar b) {
  // t is always a new variable, so a caller can link it to its own result by equality or by
  // implication.
  BoolVar t = fresh(s);
  switch (r) {
  case IRT_EQ: rel(s, a, BOT_EQV, b, t); break;
  case IRT_NQ: rel(s, a, BOT_XOR, b, t); break;
  case IRT_LQ: rel(s, a, BOT_IMP, b, t); break;
  // This branch serves IRT_LE, the strict a < b. It holds only for a = 0, b = 1, which is exactly
  // when b -> a fails. For a = 0, b = 1: u = (1 -> 0) = 0, so t = 1.
  default: {  // a < b is not (b -> a)
    BoolVar u = fresh(s);
    rel(s, b, BOT_IMP, a, u);
    rel(s, u, IRT_NQ, t);
  }
  }
  return t;
}

template <IntRelType r, ReifyMode rm>
void p_bool_rel_reif(FlatZincSpace& s, const ConExpr& ce, Node*) {
  arity(ce, 3);
  BoolVar a = s.arg2BoolVar(ce[0]), b = s.arg2BoolVar(ce[1]), c = s.arg2BoolVar(ce[2]);
  // rm and r are template parameters, so each registered poster takes one fixed path. With RM_EQV,
  // eq, ne and le are posted as c = (a op b) in one step; lt goes through bool_rel_var and t = c.
  if (rm == RM_EQV) {
    switch (r) {
    case IRT_EQ: rel(s, a, BOT_EQV, b, c); return;
    case IRT_NQ: rel(s, a, BOT_XOR, b, c); return;
    case IRT_LQ: rel(s, a, BOT_IMP, b, c); return;
    default: break;
    }
    BoolVar t = bool_rel_var(s, a, r, b);
    rel(s, t, IRT_EQ, c);
  } else {
    // Half-reified form: t is the full truth value of a ~r b, but only c -> t is posted, so c = 0
    // leaves the relation free.
    implies(s, c, bool_rel_var(s, a, r, b));
  }
}

template <BoolOpType op>
void p_bool_op(FlatZincSpace& s, const ConExpr& ce, Node*) {
  // bool_xor with two arguments is the unreified form, meaning a and b differ. Three arguments
  // mean c = a xor b.
  if (op == BOT_XOR && ce.size() == 2) {
    rel(s, s.arg2BoolVar(ce[0]), IRT_NQ, s.arg2BoolVar(ce[1]));
    return;
  }
  arity(ce, 3);
  rel(s, s.arg2BoolVar(ce[0]), op, s.arg2BoolVar(ce[1]), s.arg2BoolVar(ce[2]));
}

template <BoolOpType op>
void p_bool_op_imp(FlatZincSpace& s, const ConExpr& ce, Node*) {
  arity(ce, 3);
  BoolVar a = s.arg2BoolVar(ce[0]), b = s.arg2BoolVar(ce[1]), r = s.arg2BoolVar(ce[2]);
  // t takes the full value of a op b; only r -> t is posted, so r = 0 does not constrain a and b.
  BoolVar t = fresh(s);
  rel(s, a, op, b, t);
  implies(s, r, t);
}

void p_bool_not(FlatZincSpace& s, const ConExpr& ce, Node*) {
  arity(ce, 2);
  // Negation is posted as a != b between the two Booleans.
  rel(s, s.arg2BoolVar(ce[0]), IRT_NQ, s.arg2BoolVar(ce[1]));
}

void p_array_bool_and(FlatZincSpace& s, const ConExpr& ce, Node*) {
  arity(ce, 2);
  // The result Boolean equals the conjunction of all array elements; bool_or below uses the
  // disjunction.
  rel(s, BOT_AND, s.arg2boolvarargs(ce[0]), s.arg2BoolVar(ce[1]));
}

void p_array_bool_or(FlatZincSpace& s, const ConExpr& ce, Node*) {
  arity(ce, 2);
  rel(s, BOT_OR, s.arg2boolvarargs(ce[0]), s.arg2BoolVar(ce[1]));
}

void p_array_bool_and_imp(FlatZincSpace& s, const ConExpr& ce, Node*) {
  arity(ce, 2);
  BoolVar r = s.arg2BoolVar(ce[1]);
  // Each element is implied separately by r. With an empty array nothing is posted and r stays
  // free.
  for (BoolVar a : s.arg2boolvarargs(ce[0])) implies(s, r, a);
}

void p_array_bool_or_imp(FlatZincSpace& s, const ConExpr& ce, Node*) {
  arity(ce, 2);
  // r -> OR(xs) is posted as the clause OR(xs) or not r, with r as the single negative literal.
  clause(s, BOT_OR, s.arg2boolvarargs(ce[0]), BoolVarArgs{s.arg2BoolVar(ce[1])}, 1);
}

void p_array_bool_xor(FlatZincSpace& s, const ConExpr& ce, Node*) {
  arity(ce, 1);
  // The XOR over the whole array is required to be 1, that is, an odd number of true elements.
  Int::Bool::nary(s, BOT_XOR, s.arg2boolvarargs(ce[0]), 1);
}

void p_array_bool_xor_imp(FlatZincSpace& s, const ConExpr& ce, Node*) {
  arity(ce, 2);
  BoolVar t = fresh(s);
  Int::Bool::nary(s, BOT_XOR, s.arg2boolvarargs(ce[0]), t);
  implies(s, s.arg2BoolVar(ce[1]), t);
}

// The clause holds when some Boolean of ce[0] is true or some Boolean of ce[1] is false.
void p_bool_clause(FlatZincSpace& s, const ConExpr& ce, Node*) {
  arity(ce, 2);
  clause(s, BOT_OR, s.arg2boolvarargs(ce[0]), s.arg2boolvarargs(ce[1]), 1);
}

void p_bool_clause_reif(FlatZincSpace& s, const ConExpr& ce, Node*) {
  arity(ce, 3);
  clause(s, BOT_OR, s.arg2boolvarargs(ce[0]), s.arg2boolvarargs(ce[1]), s.arg2BoolVar(ce[2]));
}

void p_bool_clause_imp(FlatZincSpace& s, const ConExpr& ce, Node*) {
  arity(ce, 3);
  BoolVarArgs neg = s.arg2boolvarargs(ce[1]);
  // r -> clause is the same clause with r added to the negative literals. r = 0 satisfies it
  // through that literal; r = 1 leaves only the original literals.
  neg << s.arg2BoolVar(ce[2]);
  clause(s, BOT_OR, s.arg2boolvarargs(ce[0]), neg, 1);
}

void p_bool2int(FlatZincSpace& s, const ConExpr& ce, Node*) {
  arity(ce, 2);
  channel(s, s.arg2BoolVar(ce[0]), s.arg2IntVar(ce[1]));
}

template <IntRelType r>
void p_bool_lin(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 3);
  IntArgs a = s.arg2intargs(ce[0]);
  BoolVarArgs x = s.arg2boolvarargs(ce[1]);
  if (a.size() != x.size()) throw Error("Registry", "coefficient and variable arrays differ in length");
  // The right-hand side may be a literal or a variable, and each case is posted with its own
  // linear overload. An integer literal beyond int raises the range error of getInt.
  if (ce[2]->isInt()) linear(s, a, x, r, ce[2]->getInt(), ann2ipl(ann));
  else linear(s, a, x, r, s.arg2IntVar(ce[2]), ann2ipl(ann));
}

/// Element over Booleans: the Booleans are channelled into 0/1 integers.
void p_array_bool_element(FlatZincSpace& s, const ConExpr& ce, Node* ann) {
  arity(ce, 3);
  IntVar i = s.arg2IntVar(ce[0]);
  const Array* a = ce[1]->getArray();
  // The index is 1-based as in FlatZinc and is restricted here to 1..size before the element
  // constraint is posted.
  dom(s, i, 1, a->size());
  IntVar y(s, 0, 1);
  // The result Boolean is channelled into the 0/1 integer y so that an integer element constraint
  // can be used.
  channel(s, s.arg2BoolVar(ce[2]), y);
  bool constant = true;
  for (const Node* e : a->elements) constant = constant && e->isBool();
  // If every element is a Boolean literal, the array becomes integer constants. Otherwise each
  // Boolean gets its own channelled 0/1 copy below.
  if (constant) {
    element(s, s.arg2intargs(ce[1], 1), i, y, ann2ipl(ann));
    return;
  }
  BoolVarArgs b = s.arg2boolvarargs(ce[1], 1);
  IntVarArgs x(b.size());
  for (int k = 0; k < b.size(); ++k) {
    x[k] = IntVar(s, 0, 1);
    channel(s, b[k], x[k]);
  }
  element(s, x, i, y, ann2ipl(ann));
}

}  // namespace

void register_bool(Registry& r) {
  r.add("bool_eq", p_bool_rel<IRT_EQ>);
  r.add("bool_ne", p_bool_rel<IRT_NQ>);
  r.add("bool_le", p_bool_rel<IRT_LQ>);
  // IRT_LE is the strict relation here, as the swap function in the integer builtins (LE to GR)
  // confirms. So bool_lt means a < b.
  r.add("bool_lt", p_bool_rel<IRT_LE>);
  r.add("bool_eq_reif", p_bool_rel_reif<IRT_EQ, RM_EQV>);
  r.add("bool_ne_reif", p_bool_rel_reif<IRT_NQ, RM_EQV>);
  r.add("bool_le_reif", p_bool_rel_reif<IRT_LQ, RM_EQV>);
  r.add("bool_lt_reif", p_bool_rel_reif<IRT_LE, RM_EQV>);
  r.add("bool_eq_imp", p_bool_rel_reif<IRT_EQ, RM_IMP>);
  r.add("bool_ne_imp", p_bool_rel_reif<IRT_NQ, RM_IMP>);
  r.add("bool_le_imp", p_bool_rel_reif<IRT_LQ, RM_IMP>);
  r.add("bool_lt_imp", p_bool_rel_reif<IRT_LE, RM_IMP>);
  r.add("bool_and", p_bool_op<BOT_AND>);
  r.add("bool_or", p_bool_op<BOT_OR>);
  r.add("bool_xor", p_bool_op<BOT_XOR>);
  r.add("bool_and_imp", p_bool_op_imp<BOT_AND>);
  r.add("bool_or_imp", p_bool_op_imp<BOT_OR>);
  r.add("bool_xor_imp", p_bool_op_imp<BOT_XOR>);
  r.add("bool_not", p_bool_not);
  r.add("array_bool_and", p_array_bool_and);
  r.add("array_bool_or", p_array_bool_or);
  r.add("array_bool_and_imp", p_array_bool_and_imp);
  r.add("array_bool_or_imp", p_array_bool_or_imp);
  r.add("array_bool_xor", p_array_bool_xor);
  r.add("array_bool_xor_imp", p_array_bool_xor_imp);
  r.add("bool_clause", p_bool_clause);
  r.add("bool_clause_reif", p_bool_clause_reif);
  r.add("bool_clause_imp", p_bool_clause_imp);
  r.add("bool2int", p_bool2int);
  r.add("bool_lin_eq", p_bool_lin<IRT_EQ>);
  r.add("bool_lin_le", p_bool_lin<IRT_LQ>);
  // Both names share one poster, which picks the constant or the variable path by inspecting the
  // array elements.
  r.add("array_bool_element", p_array_bool_element);
  r.add("array_var_bool_element", p_array_bool_element);
}

}  // namespace Tarvane::FlatZinc::RegistryDetail
