// Posting of the two-task order constraint.
#include "int/order.h"

#include "kernel/int/order.h"
#include "kernel/int/rel.h"

namespace Tarvane {

namespace {

bool in_limits(long long v) { return v >= -2147483646LL && v <= 2147483646LL; }

/// u + p <= v: the kernel's precedence over an offset view, after a first
/// round of bound updates so that the posted constraint already holds on
/// the bounds.
ExecStatus precedence(Home home, IntVar u, int p, IntVar v) {
  Int::OffsetView up(Int::IntView(u), p);
  Int::IntView vv(v);
  TARVANE_ME_CHECK(up.lq(home, static_cast<long long>(vv.max())));
  TARVANE_ME_CHECK(vv.gq(home, static_cast<long long>(up.min())));
  if (up.max() <= vv.min()) return ES_OK;
  return Int::Rel::Lq<Int::OffsetView, Int::IntView>::post(home, up, vv);
}

/// Assigns b to v unless it already is; false when b has the other value.
bool decide(Home home, BoolVar b, int v) {
  if (b.assigned()) return b.val() == v;
  Int::BoolView bv(b);
  return !me_failed(bv.eq(home, v));
}

}  // namespace

void order(Home home, IntVar s0, int p0, IntVar s1, int p1, BoolVar b, IntPropLevel) {
  if (p0 < 0 || p0 > 2147483646) throw Int::OutOfLimits("Int::order");
  if (p1 < 0 || p1 > 2147483646) throw Int::OutOfLimits("Int::order");
  if (!in_limits(static_cast<long long>(s0.max()) + p0)) throw Int::OutOfLimits("Int::order");
  if (!in_limits(static_cast<long long>(s1.max()) + p1)) throw Int::OutOfLimits("Int::order");
  if (home.failed()) return;
  PostInfo pi(home);
  const long long min0 = s0.min(), max0 = s0.max(), min1 = s1.min(), max1 = s1.max();
  ExecStatus es = ES_OK;
  // With zero durations both orders can hold at once (s0 = s1); a surely
  // first task then decides b only when the other order is impossible.
  const bool only0 = min1 + p1 > max0;  // task 1 cannot come first
  const bool only1 = min0 + p0 > max1;  // task 0 cannot come first
  if (max0 + p0 <= min1 && only0) {
    // Task 0 surely comes first.
    if (!decide(home, b, 0)) home.fail();
  } else if (max1 + p1 <= min0 && only1) {
    if (!decide(home, b, 1)) home.fail();
  } else if (only0) {
    if (!decide(home, b, 0)) {
      home.fail();
      return;
    }
    es = precedence(home, s0, p0, s1);
  } else if (b.assigned() && b.val() == 0) {
    es = precedence(home, s0, p0, s1);
  } else if (only1) {
    if (!decide(home, b, 1)) {
      home.fail();
      return;
    }
    es = precedence(home, s1, p1, s0);
  } else if (b.assigned()) {
    es = precedence(home, s1, p1, s0);
  } else {
    es = Int::Order::OrderProp::post(home, Int::IntView(s0), Int::IntView(s1), Int::BoolView(b), p0, p1);
  }
  if (es == ES_FAILED) home.fail();
}

}  // namespace Tarvane
