// Inverse channelling propagator and its post functions.
#include "kernel/int/channel.h"

#include <vector>

#include "kernel/int/distinct.h"

namespace Tarvane {
namespace Int::Channel {

namespace {

// Adapts a vector of values to the value iterator that minus_v takes. It holds only a reference,
// so the vector must outlive the iterator. filter fills it while walking a domain in ascending
// order.
struct ValueList {
  const std::vector<int>& v;
  std::size_t i = 0;
  bool operator()() const { return i < v.size(); }
  void operator++() { ++i; }
  int val() const { return v[i]; }
};

/// One direction: a (indexed from aoff) against b (indexed from boff).
/// False on failure; changed set when a domain moved.
bool filter(Space& home, ViewArray<IntView>& a, int aoff, ViewArray<IntView>& b, int boff, bool& changed) {
  const int n = a.size();
  std::vector<int> drop;
  for (int i = 0; i < n; ++i) {
    // The value b must hold at position j for x_i = j to stay possible. It is widened to long long
    // so that aoff + i cannot overflow.
    const long long self = static_cast<long long>(aoff) + i;
    if (a[i].assigned()) {
      // Position in b named by an assigned a[i]. For example, a value of 5 with boff 3 gives j =
      // 2, and b[2] is then set to aoff + i.
      long long j = static_cast<long long>(a[i].val()) - boff;
      if (j < 0 || j >= n) return false;
      ModEvent me = b[static_cast<int>(j)].eq(home, self);
      if (me_failed(me)) return false;
      changed |= me_modified(me);
      continue;
    }
    // Values are gathered first and removed with one minus_v call after the walk over a[i]'s
    // domain.
    drop.clear();
    for (ViewValues<IntView> v(a[i]); v(); ++v) {
      long long j = static_cast<long long>(v.val()) - boff;
      // A value stays only when it names a position in b whose domain still holds self.
      if (j < 0 || j >= n || !b[static_cast<int>(j)].in(self)) drop.push_back(v.val());
    }
    if (drop.empty()) continue;
    ValueList it{drop};
    ModEvent me = a[i].minus_v(home, it);
    if (me_failed(me)) return false;
    // Set without checking the event: drop holds only values that were in the domain, so removing
    // them always modifies it.
    changed = true;
  }
  return true;
}

}  // namespace

Inverse::Inverse(Home home, ViewArray<IntView>& x, int xoff, ViewArray<IntView>& y, int yoff)
    : Propagator(home), x_(x), y_(y), xoff_(xoff), yoff_(yoff) {
  // Subscriptions are made without scheduling, and the propagator is scheduled once explicitly so
  // that it runs at least once after posting.
  x_.subscribe(home, *this, PC_INT_DOM, false);
  y_.subscribe(home, *this, PC_INT_DOM, false);
  home.space().schedule(*this, MedShift::Int, ME_INT_DOM);
}

Inverse::Inverse(Space& home, Inverse& p) : Propagator(home, p), xoff_(p.xoff_), yoff_(p.yoff_) {
  x_.update(home, p.x_);
  y_.update(home, p.y_);
}

void Inverse::reschedule(Space& home) {
  x_.reschedule(home, *this, PC_INT_DOM);
  y_.reschedule(home, *this, PC_INT_DOM);
}

std::size_t Inverse::dispose(Space& home) {
  x_.cancel(home, *this, PC_INT_DOM);
  y_.cancel(home, *this, PC_INT_DOM);
  (void)Propagator::dispose(home);
  return sizeof(*this);
}

ExecStatus Inverse::propagate(Space& home, const ModEventDelta&) {
  // Positions are indices, so the arrays never shrink.
  for (;;) {
    bool changed = false;
    if (!filter(home, x_, xoff_, y_, yoff_, changed)) return ES_FAILED;
    if (!filter(home, y_, yoff_, x_, xoff_, changed)) return ES_FAILED;
    // Both directions repeat until neither moves a domain, so ES_FIX is returned only at a
    // fixpoint.
    if (changed) continue;
    if (x_.assigned() && y_.assigned()) return home.ES_SUBSUMED(*this);
    return ES_FIX;
  }
}

}  // namespace Int::Channel

void channel(Home home, const IntVarArgs& x, int xoff, const IntVarArgs& y, int yoff, IntPropLevel ipl) {
  if (x.size() != y.size()) throw Int::ArgumentSizeMismatch("Int::channel");
  const int n = x.size();
  // Both the first and the last index of each array must be representable. The last one is
  // computed in long long to avoid overflow.
  for (int off : {xoff, yoff})
    if (!Int::Limits::valid(off) || !Int::Limits::valid(static_cast<long long>(off) + n - 1))
      throw Int::OutOfLimits("Int::channel");
  if (home.failed() || n == 0) return;
  // A variable that appears twice in one array would have to take one value at two positions, so
  // no permutation exists.
  if (x.same() || y.same()) {
    home.fail();
    return;
  }
  // For example, with n = 3 and yoff = 1, every x_i is restricted to 1..3.
  dom(home, x, yoff, yoff + n - 1);
  dom(home, y, xoff, xoff + n - 1);
  if (home.failed()) return;
  {
    PostInfo pi(home);
    ViewArray<Int::IntView> vx(home, x), vy(home, y);
    (void)new (home) Int::Channel::Inverse(home, vx, xoff, vy, yoff);
  }
  if (vbd(ipl) != IPL_VAL) {
    // IPL_DEF and IPL_DOM both map to domain consistency.
    IntPropLevel level = vbd(ipl) == IPL_BND ? IPL_BND : IPL_DOM;
    distinct(home, x, level);
    distinct(home, y, level);
  }
}

void channel(Home home, const IntVarArgs& x, const IntVarArgs& y, IntPropLevel ipl) {
  channel(home, x, 0, y, 0, ipl);
}

}  // namespace Tarvane
