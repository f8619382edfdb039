/*
 * Implements the public post functions for integer and Boolean relations, Boolean operations,
 * clauses, channelling, domains, distinct and linear constraints. Each function validates its
 * arguments first, so bad arguments throw even in a failed space, and then returns early if home
 * is already failed. Otherwise it either narrows domains directly through a view or creates a
 * propagator. A failed tell or a failed post status is turned into home.fail().
 */
#include "kernel/int/post.h"

#include <vector>

#include "kernel/int/bool-ops.h"
#include "kernel/int/bool.h"
#include "kernel/int/distinct-dom.h"
#include "kernel/int/distinct.h"
#include "kernel/int/linear.h"
#include "kernel/int/rel.h"

namespace Tarvane {

namespace {

template <class View>
ModEvent tell(Space& home, View x, IntRelType r, long long c, const char* location) {
  switch (r) {
    case IRT_EQ: return x.eq(home, c);
    case IRT_NQ: return x.nq(home, c);
    case IRT_LQ: return x.lq(home, c);
    // Strict relations become non-strict by moving the constant by one. c is long long, so c - 1
    // and c + 1 cannot overflow for int constants.
    case IRT_LE: return x.lq(home, c - 1);
    case IRT_GQ: return x.gq(home, c);
    case IRT_GR: return x.gq(home, c + 1);
  }
  // Reached only for an enum value outside the six relations.
  throw Int::UnknownRelation(location);
}

template <class View0, class View1>
ExecStatus post_rel(Home home, View0 x0, IntRelType r, View1 x1, IntPropLevel ipl) {
  using namespace Int::Rel;
  switch (r) {
    case IRT_EQ:
      // The domain-consistent equality is chosen only when both sides are plain IntViews and the
      // level asks for domain propagation. Every other combination uses bounds equality.
      if constexpr (std::is_same_v<View0, Int::IntView> && std::is_same_v<View1, Int::IntView>)
        if (vbd(ipl) == IPL_DOM) return EqDom<View0, View1>::post(home, x0, x1);
      return EqBnd<View0, View1>::post(home, x0, x1);
    case IRT_NQ: return Nq<View0, View1>::post(home, x0, x1);
    case IRT_LQ: return Lq<View0, View1>::post(home, x0, x1);
    // >= is posted as <= with the operands swapped.
    case IRT_GQ: return Lq<View1, View0>::post(home, x1, x0);
    // < and > are not handled here, because callers rewrite them into offset precedences first.
    default: break;
  }
  throw Int::UnknownRelation("Int::rel");
}

}  // namespace

void rel(Home home, IntVar x, IntRelType r, int c, IntPropLevel) {
  if (home.failed()) return;
  PostInfo pi(home);
  if (me_failed(tell(home.space(), Int::IntView(x), r, c, "Int::rel"))) home.fail();
}

void rel(Home home, const IntVarArgs& x, IntRelType r, int c, IntPropLevel ipl) {
  for (const IntVar& v : x) rel(home, v, r, c, ipl);
}

void rel(Home home, IntVar x0, IntRelType r, IntVar x1, IntPropLevel ipl) {
  if (home.failed()) return;
  PostInfo pi(home);
  // With both sides the same variable, the relation is decided without any propagator: !=, < and >
  // can never hold, while =, <= and >= always do.
  if (x0.same(x1)) {
    if (r == IRT_NQ || r == IRT_LE || r == IRT_GR) home.fail();
    else if (r != IRT_EQ && r != IRT_LQ && r != IRT_GQ) throw Int::UnknownRelation("Int::rel");
    return;
  }
  Int::IntView v0(x0), v1(x1);
  ExecStatus es;
  if (r == IRT_LE)
    es = Int::Rel::Lq<Int::OffsetView, Int::IntView>::post(home, Int::OffsetView(v0, 1), v1);
  else if (r == IRT_GR)
    es = Int::Rel::Lq<Int::OffsetView, Int::IntView>::post(home, Int::OffsetView(v1, 1), v0);
  else
    es = post_rel(home, v0, r, v1, ipl);
  if (es == ES_FAILED) home.fail();
}

void rel(Home home, const IntVarArgs& x, IntRelType r, IntVar y, IntPropLevel ipl) {
  for (const IntVar& v : x) rel(home, v, r, y, ipl);
}

void rel(Home home, const IntVarArgs& x, IntRelType r, IntPropLevel ipl) {
  // Relates consecutive elements, so < over the array makes it strictly increasing. Arrays with
  // fewer than two elements post nothing.
  for (int i = 0; i + 1 < x.size(); ++i) rel(home, x[i], r, x[i + 1], ipl);
}

void rel(Home home, BoolVar b, IntRelType r, int c, IntPropLevel) {
  if (home.failed()) return;
  PostInfo pi(home);
  if (me_failed(tell(home.space(), Int::BoolView(b), r, c, "Int::rel"))) home.fail();
}

namespace {
// Indexed by the BoolOpType value, so the order of the entries must follow the enum.
constexpr unsigned int truthTable[5] = {8, 14, 11, 9, 6};  // and, or, imp, eqv, xor

// A Boolean fixed to n, standing in for a constant operand.
BoolVar constant(Space& home, int n) { return BoolVar(home, n, n); }
}  // namespace

void rel(Home home, BoolVar b0, IntRelType r, BoolVar b1, IntPropLevel) {
  if (home.failed()) return;
  PostInfo pi(home);
  Space& s = home;
  Int::BoolView v0(b0), v1(b1);
  ExecStatus es = ES_OK;
  switch (r) {
    case IRT_EQ: es = Int::Rel::EqBnd<Int::BoolView, Int::BoolView>::post(home, v0, v1); break;
    case IRT_NQ:
      if (b0.same(b1)) es = ES_FAILED;
      else (void)new (home) Int::Bool::Ternary(home, v0, v1, constant(s, 1), truthTable[BOT_XOR]);
      break;
    case IRT_LQ: es = Int::Rel::Lq<Int::BoolView, Int::BoolView>::post(home, v0, v1); break;
    case IRT_GQ: es = Int::Rel::Lq<Int::BoolView, Int::BoolView>::post(home, v1, v0); break;
    case IRT_LE:
      // b0 < b1 has exactly one solution, b0 = 0 and b1 = 1, so both values are assigned directly.
      // If the first tell fails, the second is skipped.
      es = (me_failed(v0.eq(s, 0)) || me_failed(v1.eq(s, 1))) ? ES_FAILED : ES_OK;
      break;
    case IRT_GR:
      es = (me_failed(v0.eq(s, 1)) || me_failed(v1.eq(s, 0))) ? ES_FAILED : ES_OK;
      break;
    default: throw Int::UnknownRelation("Int::rel");
  }
  if (es == ES_FAILED) home.fail();
}

void rel(Home home, BoolVar b0, BoolOpType op, BoolVar b1, BoolVar b2, IntPropLevel) {
  // The operation is checked before the failed test, so an invalid operation throws even in a
  // failed space.
  if (static_cast<unsigned int>(op) > BOT_XOR) throw Int::IllegalOperation("Int::rel");
  if (home.failed()) return;
  PostInfo pi(home);
  (void)new (home) Int::Bool::Ternary(home, b0, b1, b2, truthTable[op]);
}

void rel(Home home, BoolVar b0, BoolOpType op, BoolVar b1, int n, IntPropLevel ipl) {
  if (static_cast<unsigned int>(op) > BOT_XOR) throw Int::IllegalOperation("Int::rel");
  if (home.failed()) return;
  // No Boolean can equal a value other than 0 or 1, so such an n fails the space at once.
  if (n != 0 && n != 1) {
    home.fail();
    return;
  }
  rel(home, b0, op, b1, constant(home, n), ipl);
}

void clause(Home home, BoolOpType op, const BoolVarArgs& x, const BoolVarArgs& y, BoolVar z, IntPropLevel) {
  if (op != BOT_AND && op != BOT_OR) throw Int::IllegalOperation("Int::clause");
  if (home.failed()) return;
  PostInfo pi(home);
  Space& s = home;
  int n = x.size() + y.size();
  ViewArray<Int::BoolView> v(s, n);
  // Signs are kept in space memory, parallel to v. Literals from x and from y take opposite signs.
  bool* sign = s.alloc<bool>(n);
  // and(l) = z  is  or(not l) = not z
  bool neg = op == BOT_AND;
  for (int i = 0; i < x.size(); ++i) {
    v[i] = x[i];
    sign[i] = neg;
  }
  for (int j = 0; j < y.size(); ++j) {
    v[x.size() + j] = y[j];
    sign[x.size() + j] = !neg;
  }
  (void)Int::Bool::Clause::post(home, v, sign, z, neg);
}

void clause(Home home, BoolOpType op, const BoolVarArgs& x, const BoolVarArgs& y, int n, IntPropLevel ipl) {
  if (op != BOT_AND && op != BOT_OR) throw Int::IllegalOperation("Int::clause");
  if (home.failed()) return;
  if (n != 0 && n != 1) {
    home.fail();
    return;
  }
  clause(home, op, x, y, constant(home, n), ipl);
}

void rel(Home home, BoolOpType op, const BoolVarArgs& x, BoolVar y, IntPropLevel ipl) {
  // Only conjunction and disjunction become clauses with no negated literals. The other operations
  // go to the n-ary Boolean post.
  if (op == BOT_AND || op == BOT_OR)
    clause(home, op, x, BoolVarArgs(), y, ipl);
  else
    Int::Bool::nary(home, op, x, y);
}

void rel(Home home, BoolOpType op, const BoolVarArgs& x, int n, IntPropLevel ipl) {
  if (op == BOT_AND || op == BOT_OR)
    clause(home, op, x, BoolVarArgs(), n, ipl);
  else
    Int::Bool::nary(home, op, x, n);
}

void channel(Home home, BoolVar b, IntVar x, IntPropLevel) {
  if (home.failed()) return;
  PostInfo pi(home);
  Int::IntView v(x);
  // x is first confined to 0..1. Otherwise the equality with a Boolean view would have to remove
  // the other values itself.
  if (me_failed(v.gq(home.space(), 0)) || me_failed(v.lq(home.space(), 1))) {
    home.fail();
    return;
  }
  if (Int::Rel::EqBnd<Int::BoolView, Int::IntView>::post(home, b, v) == ES_FAILED) home.fail();
}

void channel(Home home, IntVar x, BoolVar b, IntPropLevel ipl) { channel(home, b, x, ipl); }

void dom(Home home, IntVar x, int min, int max, IntPropLevel) {
  if (home.failed()) return;
  PostInfo pi(home);
  Int::IntView v(x);
  // An empty range, with min > max, fails the space.
  if (me_failed(v.gq(home.space(), min)) || me_failed(v.lq(home.space(), max))) home.fail();
}

void dom(Home home, const IntVarArgs& x, int min, int max, IntPropLevel ipl) {
  for (const IntVar& v : x) dom(home, v, min, max, ipl);
}

void dom(Home home, IntVar x, const IntSet& s, IntPropLevel) {
  if (home.failed()) return;
  PostInfo pi(home);
  IntSetRanges r(s);
  // Intersects x with the ranges of s in one step.
  if (me_failed(Int::IntView(x).inter_r(home.space(), r))) home.fail();
}

void dom(Home home, const IntVarArgs& x, const IntSet& s, IntPropLevel ipl) {
  for (const IntVar& v : x) dom(home, v, s, ipl);
}

void dom(Home home, IntVar x, IntVar d, IntPropLevel) {
  if (home.failed()) return;
  PostInfo pi(home);
  // A variable already lies within its own domain.
  if (x.same(d)) return;
  IntVarRanges r(d);
  // Narrows x once to the current domain of d. No propagator is posted, so later changes to d are
  // not passed on to x.
  if (me_failed(Int::IntView(x).inter_r(home.space(), r))) home.fail();
}

void dom(Home home, const IntVarArgs& x, const IntVarArgs& d, IntPropLevel ipl) {
  if (x.size() != d.size()) throw Int::ArgumentSizeMismatch("Int::dom");
  for (int i = 0; i < x.size(); ++i) dom(home, x[i], d[i], ipl);
}

void dom(Home home, BoolVar x, BoolVar d, IntPropLevel) {
  if (home.failed()) return;
  PostInfo pi(home);
  // Narrows x only when d is already assigned. An unassigned Boolean d leaves x unchanged.
  if (d.assigned() && me_failed(Int::BoolView(x).eq(home.space(), d.val()))) home.fail();
}

void dom(Home home, const BoolVarArgs& x, const BoolVarArgs& d, IntPropLevel ipl) {
  if (x.size() != d.size()) throw Int::ArgumentSizeMismatch("Int::dom");
  for (int i = 0; i < x.size(); ++i) dom(home, x[i], d[i], ipl);
}

void distinct(Home home, const IntVarArgs& x, IntPropLevel ipl) {
  if (home.failed()) return;
  PostInfo pi(home);
  // When x.same() holds, no assignment can satisfy the constraint, so the space fails.
  if (x.same()) {
    home.fail();
    return;
  }
  ViewArray<Int::IntView> v(home, x);
  // The value level gets Val and the domain level gets Dom. Every other level, including the
  // default, gets bounds propagation.
  ExecStatus es = vbd(ipl) == IPL_VAL   ? Int::Distinct::Val<Int::IntView>::post(home, v)
                  : vbd(ipl) == IPL_DOM ? Int::Distinct::Dom<Int::IntView>::post(home, v)
                                        : Int::Distinct::Bnd<Int::IntView>::post(home, v);
  if (es == ES_FAILED) home.fail();
}

void distinct(Home home, const IntArgs& c, const IntVarArgs& x, IntPropLevel ipl) {
  if (c.size() != x.size()) throw Int::ArgumentSizeMismatch("Int::distinct");
  // Offsets are kept within the integer limits, so the offset views x_i + c_i stay inside 64-bit
  // arithmetic.
  for (int ci : c) Int::Limits::check(ci, "Int::distinct");
  if (home.failed()) return;
  PostInfo pi(home);
  ViewArray<Int::OffsetView> v(home.space(), x.size());
  for (int i = 0; i < x.size(); ++i) v[i] = Int::OffsetView(x[i], c[i]);
  ExecStatus es = vbd(ipl) == IPL_VAL   ? Int::Distinct::Val<Int::OffsetView>::post(home, v)
                  : vbd(ipl) == IPL_DOM ? Int::Distinct::Dom<Int::OffsetView>::post(home, v)
                                        : Int::Distinct::Bnd<Int::OffsetView>::post(home, v);
  if (es == ES_FAILED) home.fail();
}

namespace {
void post_linear(Home home, const IntArgs& a, const IntVarArgs& x, IntRelType r, long long c,
                 const IntVar* y) {
  // Arguments are checked before the failed test, so argument errors throw even in a failed space.
  Int::Linear::check(a, x, r, "Int::linear");
  if (home.failed()) return;
  PostInfo pi(home);
  Int::Linear::Normalised l = Int::Linear::normalise(a, x, r, c, y, "Int::linear");
  // Once every variable has been folded away, only the truth of 0 r c remains to decide.
  if (l.x.empty()) {
    if (!l.holds()) home.fail();
    return;
  }
  ViewArray<Int::IntView> v = l.views(home);
  int* k = l.coefficients(home);
  // After normalisation only =, != and <= remain. != gets LinNq, and the other two share Lin,
  // distinguished by the eq flag.
  if (l.r == IRT_NQ)
    (void)new (home) Int::Linear::LinNq(home, v, k, l.c);
  else
    (void)new (home) Int::Linear::Lin(home, v, k, l.c, l.r == IRT_EQ);
}
}  // namespace

void linear(Home home, const IntVarArgs& x, IntRelType r, int c, IntPropLevel) {
  IntArgs a(x.size());
  // Unit coefficients make this the plain sum of x.
  for (int& k : a) k = 1;
  post_linear(home, a, x, r, c, nullptr);
}

void linear(Home home, const IntVarArgs& x, IntRelType r, IntVar y, IntPropLevel) {
  IntArgs a(x.size());
  for (int& k : a) k = 1;
  // Passing y with constant 0 posts sum x - y r 0.
  post_linear(home, a, x, r, 0, &y);
}

void linear(Home home, const IntArgs& a, const IntVarArgs& x, IntRelType r, int c, IntPropLevel) {
  post_linear(home, a, x, r, c, nullptr);
}

void linear(Home home, const IntArgs& a, const IntVarArgs& x, IntRelType r, IntVar y, IntPropLevel) {
  post_linear(home, a, x, r, 0, &y);
}

}  // namespace Tarvane
