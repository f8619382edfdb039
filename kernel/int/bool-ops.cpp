/*
 * Propagates parity over Boolean views and posts n-ary xor, equivalence and implication.
 * Parity::post sorts the views, folds assigned ones into the target parity and cancels adjacent
 * equal pairs. It then decides the case of zero or one open view directly, or else creates the
 * propagator. propagate folds views as they become assigned and fixes the last open view to the
 * remaining parity. The helper post routes and/or and implication to the kernel's clause and xor
 * and equivalence to parity.
 */
#include "kernel/int/bool-ops.h"

#include <algorithm>

namespace Tarvane::Int::Bool {

Parity::Parity(Home home, ViewArray<BoolView>& x, bool odd) : Base(home, x), odd_(odd) {
  // Scheduling at creation makes the propagator run once even if no view changes afterwards.
  home.space().schedule(*this, MedShift::Bool, ME_BOOL_VAL);
}

ExecStatus Parity::post(Home home, ViewArray<BoolView>& x, bool odd) {
  // Fold assigned views into the target and cancel a view occurring twice.
  std::sort(x.begin(), x.end());
  int n = 0;
  for (int i = 0; i < x.size(); ++i) {
    if (x[i].assigned()) {
      odd ^= x[i].one();
    } else if (i + 1 < x.size() && x[i].same(x[i + 1])) {
      ++i;
    } else {
      x[n++] = x[i];
    }
  }
  x.size(n);
  if (n == 0) return odd ? ES_FAILED : ES_OK;
  // With one open view left, its value is forced to the remaining parity.
  if (n == 1) return me_failed(x[0].eq(home, odd ? 1 : 0)) ? ES_FAILED : ES_OK;
  (void)new (home) Parity(home, x, odd);
  return ES_OK;
}

ExecStatus Parity::propagate(Space& home, const ModEventDelta&) {
  // The scan runs backward because move_lst fills slot i from the end, and the moved view has
  // already been visited.
  for (int i = x.size(); i-- > 0;)
    if (x[i].assigned()) {
      odd_ ^= x[i].one();
      x.move_lst(i);
    }
  if (x.size() == 0) return odd_ ? ES_FAILED : home.ES_SUBSUMED(*this);
  if (x.size() == 1) {
    TARVANE_ME_CHECK(x[0].eq(home, odd_ ? 1 : 0));
    return home.ES_SUBSUMED(*this);
  }
  return ES_FIX;
}

namespace {

void parity(Home home, const BoolVarArgs& x, const BoolVar* y, int n, bool odd) {
  if (home.failed()) return;
  PostInfo pi(home);
  Space& s = home;
  int k = x.size() + (y != nullptr ? 1 : 0);
  ViewArray<BoolView> v(s, k);
  for (int i = 0; i < x.size(); ++i) v[i] = x[i];
  if (y != nullptr) v[x.size()] = *y;
  // op(x) = y  is  op(x) xor y = 0; with a constant n the target absorbs n.
  if (y == nullptr) odd ^= (n == 1);
  if (Parity::post(home, v, odd) == ES_FAILED) home.fail();
}

void post(Home home, BoolOpType op, const BoolVarArgs& x, const BoolVar* y, int n) {
  if (static_cast<unsigned int>(op) > BOT_XOR) throw IllegalOperation("Int::rel");
  // A Boolean result can only be 0 or 1, so any other constant fails the space.
  if (y == nullptr && n != 0 && n != 1) {
    if (!home.failed()) home.fail();
    return;
  }
  switch (op) {
    case BOT_AND:
    case BOT_OR:
      if (y != nullptr)
        clause(home, op, x, BoolVarArgs(), *y);
      else
        clause(home, op, x, BoolVarArgs(), n);
      return;
    case BOT_XOR:
      parity(home, x, y, n, false);
      return;
    case BOT_EQV:
      // ((x0 <=> x1) <=> x2) ... = x0 xor x1 xor ... xor (n-1 mod 2); empty is 1.
      parity(home, x, y, n, x.size() == 0 || (x.size() - 1) % 2 == 1);
      return;
    case BOT_IMP: {
      if (x.size() == 0) {
        if (y != nullptr)
          rel(home, *y, IRT_EQ, 1);
        else if (n != 1)
          home.fail();
        return;
      }
      // The last element is the only positive literal and all earlier ones are negated, as in the
      // right-associated chain.
      BoolVarArgs pos{x[x.size() - 1]}, neg;
      for (int i = 0; i + 1 < x.size(); ++i) neg << x[i];
      if (y != nullptr)
        clause(home, BOT_OR, pos, neg, *y);
      else
        clause(home, BOT_OR, pos, neg, n);
      return;
    }
  }
}

}  // namespace

void nary(Home home, BoolOpType op, const BoolVarArgs& x, BoolVar y) { post(home, op, x, &y, 0); }
void nary(Home home, BoolOpType op, const BoolVarArgs& x, int n) { post(home, op, x, nullptr, n); }

}  // namespace Tarvane::Int::Bool
