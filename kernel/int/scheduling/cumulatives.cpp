// Multi-machine cumulatives propagator. Per machine, one sweep builds the
// profile of a lower and an upper bound of the load at every time, and the
// number of tasks surely running there on that machine:
// - lower bound: the smallest usage of every task fixed to the machine over
//   its compulsory part, plus every negative smallest usage of a task that
//   may use the machine over all the times it may run;
// - upper bound: the largest positive usage of every task that may use the
//   machine over all the times it may run, plus the negative largest usages
//   of fixed tasks over their compulsory parts.
// Where a task surely runs the load must respect the capacity. For at-most
// machines a task of positive usage must also find a start at which its
// smallest usage fits beside the lower bound; if none exists the machine is
// removed from its choices, and a task fixed to the machine has its start and
// end moved to the first and last places that fit. At a full assignment both
// bounds equal the load, so the check is exact.
#include <algorithm>

#include "kernel/int/scheduling/propagators.h"

namespace Tarvane::Int::Scheduling {

Cumulatives::Cumulatives(Home home, ViewArray<IntView>& m, ViewArray<IntView>& s, ViewArray<IntView>& p,
                         ViewArray<IntView>& e, ViewArray<IntView>& u, ViewArray<IntView>& q, bool atMost,
                         int level)
    : TaskPropagator(home, s, p, e, level), m_(m), u_(u), q_(q), atMost_(atMost) {
  m_.subscribe(home, *this, PC_INT_DOM, false);
  u_.subscribe(home, *this, PC_INT_BND, false);
  home.space().schedule(*this, MedShift::Int, ME_INT_DOM);
}

Cumulatives::Cumulatives(Space& home, Cumulatives& q) : TaskPropagator(home, q), atMost_(q.atMost_) {
  m_.update(home, q.m_);
  u_.update(home, q.u_);
  q_.update(home, q.q_);
}

void Cumulatives::reschedule(Space& home) {
  TaskPropagator::reschedule(home);
  m_.reschedule(home, *this, PC_INT_DOM);
  u_.reschedule(home, *this, PC_INT_BND);
}

std::size_t Cumulatives::dispose(Space& home) {
  m_.cancel(home, *this, PC_INT_DOM);
  u_.cancel(home, *this, PC_INT_BND);
  (void)TaskPropagator::dispose(home);
  return sizeof(*this);
}

namespace {

struct Event {
  long long at, lo, hi;
  int count;
};

struct Segment {
  long long a, b, lo, hi;
  int count;
};

void add(std::vector<Event>& ev, long long a, long long b, long long lo, long long hi, int count) {
  if (a >= b) return;
  ev.push_back({a, lo, hi, count});
  ev.push_back({b, -lo, -hi, -count});
}

}  // namespace

bool Cumulatives::machine(Space& home, int k, bool& changed) {
  const long long cap = q_[k].val();
  std::vector<Event> ev;
  for (int i = 0; i < s_.size(); ++i) {
    if (!m_[i].in(k)) continue;
    const bool sure = m_[i].assigned();
    const long long est = s_[i].min(), lst = s_[i].max(), ect = e_[i].min(), lct = e_[i].max();
    const long long umin = u_[i].min(), umax = u_[i].max();
    const bool compulsory = sure && lst < ect;
    if (umin < 0)
      add(ev, est, lct, umin, 0, 0);
    else if (compulsory)
      add(ev, lst, ect, umin, 0, 0);
    if (compulsory && umax < 0)
      add(ev, lst, ect, 0, umax, 0);
    else if (umax > 0)
      add(ev, est, lct, 0, umax, 0);
    if (compulsory) add(ev, lst, ect, 0, 0, 1);
  }
  std::sort(ev.begin(), ev.end(), [](const Event& a, const Event& b) { return a.at < b.at; });
  std::vector<Segment> seg;
  long long lo = 0, hi = 0;
  int count = 0;
  for (std::size_t x = 0; x < ev.size();) {
    const long long at = ev[x].at;
    while (x < ev.size() && ev[x].at == at) {
      lo += ev[x].lo;
      hi += ev[x].hi;
      count += ev[x].count;
      ++x;
    }
    if (x < ev.size()) seg.push_back({at, ev[x].at, lo, hi, count});
  }
  for (const Segment& g : seg)
    if (g.count > 0 && (atMost_ ? g.lo > cap : g.hi < cap)) return false;
  if (!atMost_) return true;
  for (int i = 0; i < s_.size(); ++i) {
    if (!m_[i].in(k)) continue;
    const long long p = p_[i].min(), umin = u_[i].min();
    if (p <= 0 || umin <= 0) continue;
    const bool sure = m_[i].assigned();
    const long long est = s_[i].min(), lst = s_[i].max(), ect = e_[i].min(), lct = e_[i].max();
    const bool compulsory = sure && lst < ect;
    auto own = [&](const Segment& g) { return compulsory && lst <= g.a && g.b <= ect ? umin : 0; };
    bool fits = umin <= cap;
    long long first = est, last = lct;
    if (fits) {
      for (const Segment& g : seg) {
        if (g.a >= first + p) break;
        if (g.b > first && g.lo - own(g) + umin > cap) first = g.b;
      }
      for (auto it = seg.rbegin(); it != seg.rend(); ++it) {
        if (it->b <= last - p) break;
        if (it->a < last && it->lo - own(*it) + umin > cap) last = it->a;
      }
      fits = first <= lst && last - p >= est && first + p <= last;
    }
    if (!fits) {
      if (sure) return false;
      ModEvent me = m_[i].nq(home, k);
      if (me_failed(me)) return false;
      changed = true;
    } else if (sure && !narrow(home, i, first, last, changed)) {
      return false;
    }
  }
  return true;
}

ExecStatus Cumulatives::propagate(Space& home, const ModEventDelta&) {
  for (;;) {
    bool changed = false;
    if (!link_tasks(home, s_, p_, e_, changed)) return ES_FAILED;
    for (int k = 0; k < q_.size(); ++k)
      if (!machine(home, k, changed)) return ES_FAILED;
    if (!changed) break;
  }
  if (tasksAssigned() && m_.assigned() && u_.assigned()) return home.ES_SUBSUMED(*this);
  return ES_FIX;
}

}  // namespace Tarvane::Int::Scheduling
