// Propagators of the resource-scheduling constraints. All three keep start,
// duration and end views per task (fixed durations are assigned variables,
// and the end variables of the fixed-duration forms are created at posting),
// enforce S + P = E on bounds, and hand copies of the bounds to the rules of
// rules.h, repeating until the bounds no longer change.
#pragma once

#include "kernel/int/scheduling/rules.h"
#include "kernel/int/view.h"
#include "kernel/propagators.h"

namespace Tarvane::Int::Scheduling {

/// Bounds reasoning on s + p = e for every task; false on failure, changed
/// set when a bound moved.
bool link_tasks(Space& home, ViewArray<IntView>& s, ViewArray<IntView>& p, ViewArray<IntView>& e, bool& changed);

/// Subscribes to and keeps the task views of a resource propagator.
class TaskPropagator : public Propagator {
protected:
  ViewArray<IntView> s_, p_, e_;
  int level_;
  TaskPropagator(Home home, ViewArray<IntView>& s, ViewArray<IntView>& p, ViewArray<IntView>& e, int level);
  TaskPropagator(Space& home, TaskPropagator& q);
  bool tasksAssigned() const;
  /// Tightens task i to start at or after est and end at or before lct.
  bool narrow(Space& home, int i, long long est, long long lct, bool& changed);

public:
  void reschedule(Space& home) override;
  std::size_t dispose(Space& home) override;
};

/// Unary resource. Level IPL_VAL: overload checking; IPL_DEF and IPL_BND:
/// with detectable precedences and not-first/not-last; IPL_DOM: with edge
/// finding as well.
class Unary : public TaskPropagator {
public:
  Unary(Home home, ViewArray<IntView>& s, ViewArray<IntView>& p, ViewArray<IntView>& e, int level);
  Unary(Space& home, Unary& q);
  Actor* copy(Space& home) override { return new (home) Unary(home, *this); }
  PropCost cost(const Space&, const ModEventDelta&) const override {
    return PropCost::linear(PropCost::HI, static_cast<unsigned int>(s_.size()));
  }
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
  static ExecStatus post(Home home, ViewArray<IntView>& s, ViewArray<IntView>& p, ViewArray<IntView>& e,
                         int level);
};

/// Cumulative resource with capacity b and heights h (the smallest height
/// counts). Time-tabling at every level; IPL_DEF and IPL_BND add energetic
/// overload checking, IPL_DOM edge finding.
class Cumulative : public TaskPropagator {
public:
  Cumulative(Home home, IntView b, ViewArray<IntView>& s, ViewArray<IntView>& p, ViewArray<IntView>& e,
             ViewArray<IntView>& h, int level);
  Cumulative(Space& home, Cumulative& q);
  Actor* copy(Space& home) override { return new (home) Cumulative(home, *this); }
  PropCost cost(const Space&, const ModEventDelta&) const override {
    return PropCost::quadratic(PropCost::LO, static_cast<unsigned int>(s_.size()));
  }
  void reschedule(Space& home) override;
  std::size_t dispose(Space& home) override;
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
  static ExecStatus post(Home home, IntView b, ViewArray<IntView>& s, ViewArray<IntView>& p,
                         ViewArray<IntView>& e, ViewArray<IntView>& h, int level);

private:
  IntView b_;
  ViewArray<IntView> h_;
};

/// Multi-machine cumulatives: time-tabling per machine on the compulsory
/// parts of the tasks fixed to it, machine values removed from tasks that fit
/// nowhere on them, starts and ends moved for tasks fixed to a machine
/// (at-most); a failure test on the largest possible load (at-least).
class Cumulatives : public TaskPropagator {
public:
  Cumulatives(Home home, ViewArray<IntView>& m, ViewArray<IntView>& s, ViewArray<IntView>& p,
              ViewArray<IntView>& e, ViewArray<IntView>& u, ViewArray<IntView>& q, bool atMost, int level);
  Cumulatives(Space& home, Cumulatives& q);
  Actor* copy(Space& home) override { return new (home) Cumulatives(home, *this); }
  PropCost cost(const Space&, const ModEventDelta&) const override {
    return PropCost::quadratic(PropCost::HI, static_cast<unsigned int>(s_.size()));
  }
  void reschedule(Space& home) override;
  std::size_t dispose(Space& home) override;
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;

private:
  /// One sweep over machine k; false on failure.
  bool machine(Space& home, int k, bool& changed);
  ViewArray<IntView> m_, u_, q_;
  bool atMost_;
};

}  // namespace Tarvane::Int::Scheduling
