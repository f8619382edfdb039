// Task views shared by the resource propagators: subscriptions, copying and
// the bounds reasoning on S + P = E.
#include "kernel/int/scheduling/propagators.h"

namespace Tarvane::Int::Scheduling {

namespace {

// Applies one tell, recording a change; false on failure.
bool tell(ModEvent me, bool& changed) {
  // Failure is checked first; changed is only ever set, never cleared, so it collects changes
  // across many tells.
  if (me_failed(me)) return false;
  if (me_modified(me)) changed = true;
  return true;
}

}  // namespace

// Enforces bounds consistency of S + P = E per task, repeating a task until a round moves nothing.
// Example: s in [0,10], p in [2,3], e in [0,5] gives e in [2,5], then s at most 5 - 2 = 3, then p
// at least 2 - 3 with no change. Returns false on a wiped-out domain.
bool link_tasks(Space& home, ViewArray<IntView>& s, ViewArray<IntView>& p, ViewArray<IntView>& e, bool& changed) {
  for (int i = 0; i < s.size(); ++i) {
    IntView si = s[i], pi = p[i], ei = e[i];
    bool again = true;
    while (again) {
      again = false;
      const long long smin = si.min(), smax = si.max(), pmin = pi.min(), pmax = pi.max();
      if (!tell(ei.gq(home, smin + pmin), again) || !tell(ei.lq(home, smax + pmax), again)) return false;
      const long long emin = ei.min(), emax = ei.max();
      if (!tell(si.gq(home, emin - pmax), again) || !tell(si.lq(home, emax - pmin), again)) return false;
      // Reads si's bounds afresh, so the duration bounds use the start just narrowed above.
      if (!tell(pi.gq(home, emin - si.max()), again) || !tell(pi.lq(home, emax - si.min()), again)) return false;
      changed |= again;
    }
  }
  return true;
}

TaskPropagator::TaskPropagator(Home home, ViewArray<IntView>& s, ViewArray<IntView>& p, ViewArray<IntView>& e,
                               int level)
    : Propagator(home), s_(s), p_(p), e_(e), level_(level) {
  // The derived constructor schedules: cost() is not available yet.
  s_.subscribe(home, *this, PC_INT_BND, false);
  p_.subscribe(home, *this, PC_INT_BND, false);
  e_.subscribe(home, *this, PC_INT_BND, false);
}

TaskPropagator::TaskPropagator(Space& home, TaskPropagator& q) : Propagator(home, q), level_(q.level_) {
  s_.update(home, q.s_);
  p_.update(home, q.p_);
  e_.update(home, q.e_);
}

bool TaskPropagator::tasksAssigned() const { return s_.assigned() && p_.assigned() && e_.assigned(); }

// Writes a task's est and lct back through its smallest duration, which every allowed duration
// permits. Example: est 4, lct 10, pmin 3 gives s in [4,7] and e in [7,10].
bool TaskPropagator::narrow(Space& home, int i, long long est, long long lct, bool& changed) {
  const long long pmin = p_[i].min();
  return tell(s_[i].gq(home, est), changed) && tell(e_[i].gq(home, est + pmin), changed) &&
         tell(e_[i].lq(home, lct), changed) && tell(s_[i].lq(home, lct - pmin), changed);
}

void TaskPropagator::reschedule(Space& home) {
  s_.reschedule(home, *this, PC_INT_BND);
  p_.reschedule(home, *this, PC_INT_BND);
  e_.reschedule(home, *this, PC_INT_BND);
}

// Subscriptions are cancelled before the base disposes, and the returned size covers all three
// view arrays.
std::size_t TaskPropagator::dispose(Space& home) {
  s_.cancel(home, *this, PC_INT_BND);
  p_.cancel(home, *this, PC_INT_BND);
  e_.cancel(home, *this, PC_INT_BND);
  (void)Propagator::dispose(home);
  return sizeof(*this);
}

}  // namespace Tarvane::Int::Scheduling
