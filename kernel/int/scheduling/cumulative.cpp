// Cumulative resource propagator: time-tabling on compulsory parts in both
// time directions, then energetic overload checking or edge finding, until
// no bound moves. The capacity's lower bound follows the highest compulsory
// profile; its upper bound is the capacity the rules work with.
#include <algorithm>

#include "kernel/int/scheduling/propagators.h"
#include "kernel/int/scheduling/theta-tree.h"

namespace Tarvane::Int::Scheduling {

namespace {

void shift(std::vector<CumTask>& t, long long d) {
  for (CumTask& x : t) {
    x.est += d;
    x.lst += d;
    x.ect += d;
    x.lct += d;
  }
}

}  // namespace

Cumulative::Cumulative(Home home, IntView b, ViewArray<IntView>& s, ViewArray<IntView>& p, ViewArray<IntView>& e,
                       ViewArray<IntView>& h, int level)
    : TaskPropagator(home, s, p, e, level), b_(b), h_(h) {
  b_.subscribe(home, *this, PC_INT_BND, false);
  h_.subscribe(home, *this, PC_INT_BND, false);
  home.space().schedule(*this, MedShift::Int, ME_INT_BND);
}

Cumulative::Cumulative(Space& home, Cumulative& q) : TaskPropagator(home, q) {
  b_.update(home, q.b_);
  h_.update(home, q.h_);
}

void Cumulative::reschedule(Space& home) {
  TaskPropagator::reschedule(home);
  b_.reschedule(home, *this, PC_INT_BND);
  h_.reschedule(home, *this, PC_INT_BND);
}

std::size_t Cumulative::dispose(Space& home) {
  b_.cancel(home, *this, PC_INT_BND);
  h_.cancel(home, *this, PC_INT_BND);
  (void)TaskPropagator::dispose(home);
  return sizeof(*this);
}

ExecStatus Cumulative::post(Home home, IntView b, ViewArray<IntView>& s, ViewArray<IntView>& p,
                            ViewArray<IntView>& e, ViewArray<IntView>& h, int level) {
  (void)new (home) Cumulative(home, b, s, p, e, h, level);
  return ES_OK;
}

ExecStatus Cumulative::propagate(Space& home, const ModEventDelta&) {
  std::vector<CumTask> t;
  std::vector<int> id;
  for (;;) {
    bool changed = false;
    if (!link_tasks(home, s_, p_, e_, changed)) return ES_FAILED;
    const long long c = b_.max();
    t.clear();
    id.clear();
    for (int i = 0; i < s_.size(); ++i) {
      if (h_[i].min() > c) {
        // Too high to run at all: the task must take no time.
        ModEvent me = p_[i].lq(home, 0);
        if (me_failed(me)) return ES_FAILED;
        if (me_modified(me)) changed = true;
      }
      if (p_[i].min() > 0 && h_[i].min() > 0) {
        t.push_back({s_[i].min(), s_[i].max(), e_[i].min(), e_[i].max(), p_[i].min(), h_[i].min()});
        id.push_back(i);
      }
    }
    if (changed) continue;
    long long top = 0;
    if (!cumulative_timetable(t, c, top)) return ES_FAILED;
    {
      ModEvent me = b_.gq(home, top);
      if (me_failed(me)) return ES_FAILED;
    }
    mirror(t);
    if (!cumulative_timetable(t, c, top)) return ES_FAILED;
    mirror(t);
    // The energetic rules multiply times by the capacity: they run on times
    // counted from the earliest start, and only while the products stay far
    // from overflowing.
    long long from = ThetaLambdaTree::maxTime, to = -ThetaLambdaTree::maxTime, energy = 0;
    bool small = c < (1LL << 31);
    for (const CumTask& x : t) {
      from = std::min(from, x.est);
      to = std::max(to, x.lct);
      energy += x.p * x.h;
    }
    small = small && (t.empty() || (to - from < (1LL << 29) && energy < (1LL << 60) / 4 &&
                                    c * (to - from + 1) < (1LL << 60) / 4));
    if (small && level_ != IPL_VAL) {
      shift(t, -from);
      if (level_ == IPL_DOM) {
        if (!cumulative_edge_finding(t, c)) return ES_FAILED;
        mirror(t);
        shift(t, to - from);
        if (!cumulative_edge_finding(t, c)) return ES_FAILED;
        shift(t, from - to);
        mirror(t);
      } else if (!cumulative_overload(t, c)) {
        return ES_FAILED;
      }
      shift(t, from);
    }
    for (std::size_t k = 0; k < t.size(); ++k)
      if (!narrow(home, id[k], t[k].est, t[k].lct, changed)) return ES_FAILED;
    if (!changed) break;
  }
  if (tasksAssigned() && h_.assigned()) return home.ES_SUBSUMED(*this);
  return ES_FIX;
}

}  // namespace Tarvane::Int::Scheduling
