// Lexicographic order propagator and the array relations built on it.
#include "kernel/int/lex.h"

#include "kernel/int/bool-ops.h"
#include "kernel/int/reify.h"

namespace Tarvane {
namespace Int::Lex {

template <class View>
Lex<View>::Lex(Home home, ViewArray<View>& x, ViewArray<View>& y, bool endOk)
    : Propagator(home), x_(x), y_(y), endOk_(endOk) {
  x_.subscribe(home, *this, PC_INT_BND, false);
  y_.subscribe(home, *this, PC_INT_BND, false);
  home.space().schedule(*this, MedShift::Int, ME_INT_BND);
}

template <class View>
Lex<View>::Lex(Space& home, Lex& p) : Propagator(home, p), alpha_(p.alpha_), endOk_(p.endOk_) {
  x_.update(home, p.x_);
  y_.update(home, p.y_);
}

template <class View>
void Lex<View>::reschedule(Space& home) {
  // A Boolean view reschedules only when assigned, and the pruning may have
  // been missed while disabled: run once in any case.
  home.schedule(*this, MedShift::Int, ME_INT_BND);
}

template <class View>
std::size_t Lex<View>::dispose(Space& home) {
  x_.cancel(home, *this, PC_INT_BND);
  y_.cancel(home, *this, PC_INT_BND);
  (void)Propagator::dispose(home);
  return sizeof(*this);
}

template <class View>
ExecStatus Lex<View>::propagate(Space& home, const ModEventDelta&) {
  const int m = x_.size();
  for (;;) {
    // Domains only shrink, so an equal and assigned pair stays that way and alpha never needs to
    // go back.
    while (alpha_ < m && x_[alpha_].assigned() && y_[alpha_].assigned() && x_[alpha_].val() == y_[alpha_].val())
      ++alpha_;
    // When every common position is equal, the lengths decide the relation.
    if (alpha_ == m) return endOk_ ? home.ES_SUBSUMED(*this) : ES_FAILED;
    View& a = x_[alpha_];
    View& b = y_[alpha_];
    // When x_alpha lies wholly below y_alpha, the relation holds whatever comes after.
    if (a.max() < b.min()) return home.ES_SUBSUMED(*this);
    // Whether the positions after alpha can still be lexicographically at
    // most y's (with endOk_ past the end).
    bool rest = endOk_;
    // The scan runs from the end, so the non-tied position nearest alpha decides. A tie (min x_k =
    // max y_k) keeps the verdict from later positions. For example, mins {3,1} against maxes {3,2}
    // give true.
    for (int k = m - 1; k > alpha_; --k) {
      if (x_[k].min() < y_[k].max()) rest = true;
      else if (x_[k].min() > y_[k].max()) rest = false;
    }
    // If the rest cannot be at most y's rest, this pair must be strictly smaller.
    ModEvent ma = rest ? a.lq(home, b.max()) : a.le(home, b.max());
    if (me_failed(ma)) return ES_FAILED;
    ModEvent mb = rest ? b.gq(home, a.min()) : b.gr(home, a.min());
    if (me_failed(mb)) return ES_FAILED;
    // When neither bound moved, the propagator has reached its fixpoint.
    if (!me_modified(ma) && !me_modified(mb)) return ES_FIX;
  }
}

template class Lex<IntView>;
template class Lex<BoolView>;

}  // namespace Int::Lex

namespace {

template <class View, class Args>
void post_lex(Home home, const Args& x, IntRelType r, const Args& y) {
  if (home.failed()) return;
  // Greater relations are posted as the less relations with the arrays swapped.
  if (r == IRT_GQ || r == IRT_GR) {
    post_lex<View>(home, y, r == IRT_GQ ? IRT_LQ : IRT_LE, x);
    return;
  }
  PostInfo pi(home);
  const int m = std::min(x.size(), y.size());
  // A proper prefix counts as smaller. For example, with LE, sizes 2 and 3 give endOk true, while
  // sizes 3 and 3 give false.
  bool endOk = r == IRT_LE ? x.size() < y.size() : x.size() <= y.size();
  // With no common positions, only the lengths matter.
  if (m == 0) {
    if (!endOk) home.fail();
    return;
  }
  ViewArray<View> vx(home.space(), m), vy(home.space(), m);
  for (int i = 0; i < m; ++i) {
    vx[i] = View(x[i]);
    vy[i] = View(y[i]);
  }
  (void)new (home) Int::Lex::Lex<View>(home, vx, vy, endOk);
}

}  // namespace

void rel(Home home, const IntVarArgs& x, IntRelType r, const IntVarArgs& y, IntPropLevel ipl) {
  switch (r) {
    case IRT_EQ:
      if (x.size() != y.size()) {
        home.fail();
        return;
      }
      for (int i = 0; i < x.size(); ++i) rel(home, x[i], IRT_EQ, y[i], ipl);
      return;
    case IRT_NQ: {
      // Arrays of different sizes already differ, so nothing is posted.
      if (x.size() != y.size() || home.failed()) return;
      // d[i] is set when pair i differs, and at least one d[i] must hold.
      BoolVarArgs d(x.size());
      for (int i = 0; i < x.size(); ++i) {
        d[i] = BoolVar(home.space(), 0, 1);
        rel(home, x[i], IRT_NQ, y[i], Reify(d[i]), ipl);
      }
      rel(home, BOT_OR, d, 1);
      return;
    }
    case IRT_LQ:
    case IRT_LE:
    case IRT_GQ:
    case IRT_GR: post_lex<Int::IntView>(home, x, r, y); return;
  }
  throw Int::UnknownRelation("Int::rel");
}

void rel(Home home, const BoolVarArgs& x, IntRelType r, const BoolVarArgs& y, IntPropLevel ipl) {
  switch (r) {
    case IRT_EQ:
      if (x.size() != y.size()) {
        home.fail();
        return;
      }
      for (int i = 0; i < x.size(); ++i) rel(home, x[i], IRT_EQ, y[i], ipl);
      return;
    case IRT_NQ: {
      if (x.size() != y.size() || home.failed()) return;
      BoolVarArgs d(x.size());
      for (int i = 0; i < x.size(); ++i) {
        d[i] = BoolVar(home.space(), 0, 1);
        // For Booleans, XOR is 1 exactly when the pair differs.
        rel(home, x[i], BOT_XOR, y[i], d[i], ipl);
      }
      rel(home, BOT_OR, d, 1);
      return;
    }
    case IRT_LQ:
    case IRT_LE:
    case IRT_GQ:
    case IRT_GR: post_lex<Int::BoolView>(home, x, r, y); return;
  }
  throw Int::UnknownRelation("Int::rel");
}

}  // namespace Tarvane
