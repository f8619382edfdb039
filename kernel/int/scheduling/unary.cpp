// Unary resource propagator: the rules of rules.h on the tasks of positive
// smallest duration, in both time directions, until no bound moves.
#include "kernel/int/scheduling/propagators.h"

namespace Tarvane::Int::Scheduling {

Unary::Unary(Home home, ViewArray<IntView>& s, ViewArray<IntView>& p, ViewArray<IntView>& e, int level)
    : TaskPropagator(home, s, p, e, level) {
  home.space().schedule(*this, MedShift::Int, ME_INT_BND);
}

Unary::Unary(Space& home, Unary& q) : TaskPropagator(home, q) {}

ExecStatus Unary::post(Home home, ViewArray<IntView>& s, ViewArray<IntView>& p, ViewArray<IntView>& e, int level) {
  (void)new (home) Unary(home, s, p, e, level);
  return ES_OK;
}

ExecStatus Unary::propagate(Space& home, const ModEventDelta&) {
  std::vector<UnaryTask> t;
  std::vector<int> id;
  // Repeats whole rounds because narrowing or linking can move bounds that enable more pruning in
  // the next round.
  for (;;) {
    bool changed = false;
    if (!link_tasks(home, s_, p_, e_, changed)) return ES_FAILED;
    t.clear();
    id.clear();
    for (int i = 0; i < s_.size(); ++i)
      if (p_[i].min() > 0) {
        t.push_back({s_[i].min(), e_[i].max(), p_[i].min()});
        id.push_back(i);
      }
    if (!unary_overload(t)) return ES_FAILED;
    if (level_ != IPL_VAL) {
      if (!unary_detectable(t) || !unary_not_last(t)) return ES_FAILED;
      // After this call the copies are mirrored; each branch below must mirror once more so that
      // narrow() sees the original time axis.
      mirror(t);
      if (!unary_detectable(t) || !unary_not_last(t)) return ES_FAILED;
      if (level_ == IPL_DOM) {
        // Edge finding runs first on the mirrored axis, then after mirroring back on the forward
        // one, which leaves the orientation as narrow() needs it.
        if (!unary_edge_finding(t)) return ES_FAILED;
        mirror(t);
        if (!unary_edge_finding(t)) return ES_FAILED;
      } else {
        mirror(t);
      }
    }
    for (std::size_t k = 0; k < t.size(); ++k)
      if (!narrow(home, id[k], t[k].est, t[k].lct, changed)) return ES_FAILED;
    if (!changed) break;
  }
  if (tasksAssigned()) return home.ES_SUBSUMED(*this);
  // ES_FIX because the loop only ends when a round changed nothing.
  return ES_FIX;
}

}  // namespace Tarvane::Int::Scheduling
