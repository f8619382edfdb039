// Post functions of the resource-scheduling constraints: argument checks,
// fixed arguments turned into assigned variables, end variables created for
// the fixed-duration forms, then the propagator.
#include <algorithm>

#include "kernel/exception.h"
#include "kernel/int/limits.h"
#include "kernel/int/scheduling/propagators.h"
#include "kernel/int/scheduling/scheduling.h"

namespace Tarvane {

namespace {

using Int::IntView;

// Throws ArgumentSizeMismatch at location when the sizes differ; every post function checks sizes
// before it touches the space.
void same_size(int a, int b, const char* location) {
  if (a != b) throw Int::ArgumentSizeMismatch(location);
}

/// Constants at least lo, within the integer limits.
void check_constants(const IntArgs& c, int lo, const char* location) {
  // Each value first goes through Int::Limits::check; with lo set to Int::Limits::min only that
  // check remains, as for capacities and usages.
  for (int v : c) {
    Int::Limits::check(v, location);
    if (v < lo) throw Int::OutOfLimits(location);
  }
}

// Each constant becomes a variable of domain {c[i]}, so the propagators treat fixed arguments as
// ordinary views.
IntVarArgs constant_vars(Space& home, const IntArgs& c) {
  IntVarArgs x(c.size());
  for (int i = 0; i < c.size(); ++i) x[i] = IntVar(home, c[i], c[i]);
  return x;
}

/// End variables s + p for fixed durations, within the integer limits; false
/// (and the space failed) when some task cannot end within them.
bool end_vars(Space& home, const IntVarArgs& s, const IntArgs& p, IntVarArgs& e) {
  // Sums are taken in long long so they cannot overflow int: s in [0, 10] with p = 3 gives e in
  // [3, 13], while a start whose smallest sum exceeds Int::Limits::max fails the space.
  e = IntVarArgs(s.size());
  for (int i = 0; i < s.size(); ++i) {
    const long long lo = std::max<long long>(static_cast<long long>(s[i].min()) + p[i], Int::Limits::min);
    const long long hi = std::min<long long>(static_cast<long long>(s[i].max()) + p[i], Int::Limits::max);
    if (lo > hi) {
      home.fail();
      return false;
    }
    e[i] = IntVar(home, static_cast<int>(lo), static_cast<int>(hi));
  }
  return true;
}

/// Durations (variables) are at least 0.
bool non_negative(Space& home, const IntVarArgs& p) {
  // A duration whose largest value is negative fails here, before any propagator exists.
  for (int i = 0; i < p.size(); ++i) {
    IntView v(p[i]);
    if (me_failed(v.gq(home, 0))) return false;
  }
  return true;
}

// Only the two lowest bits of ipl are kept; the propagators compare the result with IPL_VAL and
// IPL_DOM.
int level_of(IntPropLevel ipl) { return static_cast<int>(ipl) & 3; }

// A failed post fails the home, since the public functions return nothing.
void post_unary(Home home, const IntVarArgs& s, const IntVarArgs& p, const IntVarArgs& e, IntPropLevel ipl) {
  if (!non_negative(home.space(), p)) {
    home.fail();
    return;
  }
  ViewArray<IntView> vs(home, s), vp(home, p), ve(home, e);
  if (Int::Scheduling::Unary::post(home, vs, vp, ve, level_of(ipl)) == ES_FAILED) home.fail();
}

void post_cumulative(Home home, IntVar b, const IntVarArgs& s, const IntVarArgs& p, const IntVarArgs& e,
                     const IntArgs& h, IntPropLevel ipl) {
  if (!non_negative(home.space(), p)) {
    home.fail();
    return;
  }
  // Constant heights become assigned variables, whose smallest value is what the propagator
  // counts.
  IntVarArgs hv = constant_vars(home.space(), h);
  ViewArray<IntView> vs(home, s), vp(home, p), ve(home, e), vh(home, hv);
  if (Int::Scheduling::Cumulative::post(home, b, vs, vp, ve, vh, level_of(ipl)) == ES_FAILED) home.fail();
}

void post_cumulatives(Home home, const IntVarArgs& m, const IntVarArgs& s, const IntVarArgs& p,
                      const IntVarArgs& e, const IntVarArgs& u, const IntArgs& q, bool atMost, IntPropLevel ipl) {
  Space& sp = home.space();
  if (!non_negative(sp, p)) {
    home.fail();
    return;
  }
  // Machine values index q, so each domain is cut to [0, q.size() - 1]; with q empty the bound -1
  // fails the space.
  for (int i = 0; i < m.size(); ++i) {
    IntView v(m[i]);
    if (me_failed(v.gq(sp, 0)) || me_failed(v.lq(sp, q.size() - 1))) {
      home.fail();
      return;
    }
  }
  // Capacities become assigned variables too; the propagator is created directly, with no post
  // status to check.
  IntVarArgs qv = constant_vars(sp, q);
  ViewArray<IntView> vm(home, m), vs(home, s), vp(home, p), ve(home, e), vu(home, u), vq(home, qv);
  (void)new (home) Int::Scheduling::Cumulatives(home, vm, vs, vp, ve, vu, vq, atMost, level_of(ipl));
}

// The eight forms of cumulatives differ only in which of M, P and U are
// constants; they meet here with every argument as variables.
template <class MA, class PA, class UA>
void cumulatives_any(Home home, const MA& m, const IntVarArgs& s, const PA& p, const IntVarArgs& e, const UA& u,
                     const IntArgs& q, bool atMost, IntPropLevel ipl) {
  const char* loc = "Int::cumulatives";
  same_size(m.size(), s.size(), loc);
  same_size(p.size(), s.size(), loc);
  same_size(e.size(), s.size(), loc);
  same_size(u.size(), s.size(), loc);
  check_constants(q, Int::Limits::min, loc);
  // Constant machines must be valid indices into q; variable machines are pruned to that range in
  // post_cumulatives instead.
  if constexpr (std::is_same_v<MA, IntArgs>) {
    check_constants(m, 0, loc);
    for (int v : m)
      if (v >= q.size()) throw Int::OutOfLimits(loc);
  }
  if constexpr (std::is_same_v<PA, IntArgs>) check_constants(p, 0, loc);
  if constexpr (std::is_same_v<UA, IntArgs>) check_constants(u, Int::Limits::min, loc);
  // The checks above run even in a failed home or with no tasks, so malformed arguments always
  // throw.
  if (home.failed() || s.size() == 0) return;
  PostInfo pi(home);
  Space& sp = home.space();
  // Both branches yield IntVarArgs, so one deduced return type serves constant and variable
  // arguments alike.
  auto vars = [&](const auto& a) {
    if constexpr (std::is_same_v<std::decay_t<decltype(a)>, IntArgs>)
      return constant_vars(sp, a);
    else
      return a;
  };
  post_cumulatives(home, vars(m), s, vars(p), e, vars(u), q, atMost, ipl);
}

}  // namespace

// When some start plus duration leaves the integer limits, end_vars has already failed the space
// and nothing is posted.
void unary(Home home, const IntVarArgs& s, const IntArgs& p, IntPropLevel ipl) {
  same_size(s.size(), p.size(), "Int::unary");
  check_constants(p, 0, "Int::unary");
  if (home.failed() || s.size() == 0) return;
  PostInfo pi(home);
  Space& sp = home.space();
  IntVarArgs e;
  if (end_vars(sp, s, p, e)) post_unary(home, s, constant_vars(sp, p), e, ipl);
}

// The caller's ends are kept; the propagator links s + p = e itself.
void unary(Home home, const IntVarArgs& s, const IntVarArgs& p, const IntVarArgs& e, IntPropLevel ipl) {
  same_size(s.size(), p.size(), "Int::unary");
  same_size(s.size(), e.size(), "Int::unary");
  if (home.failed() || s.size() == 0) return;
  PostInfo pi(home);
  post_unary(home, s, p, e, ipl);
}

// Durations and heights must be at least 0, and b stays a variable whose bounds the propagator
// narrows.
void cumulative(Home home, IntVar b, const IntVarArgs& s, const IntArgs& p, const IntArgs& h, IntPropLevel ipl) {
  same_size(s.size(), p.size(), "Int::cumulative");
  same_size(s.size(), h.size(), "Int::cumulative");
  check_constants(p, 0, "Int::cumulative");
  check_constants(h, 0, "Int::cumulative");
  if (home.failed() || s.size() == 0) return;
  PostInfo pi(home);
  Space& sp = home.space();
  IntVarArgs e;
  if (end_vars(sp, s, p, e)) post_cumulative(home, b, s, constant_vars(sp, p), e, h, ipl);
}

void cumulative(Home home, IntVar b, const IntVarArgs& s, const IntVarArgs& p, const IntVarArgs& e,
                const IntArgs& h, IntPropLevel ipl) {
  same_size(s.size(), p.size(), "Int::cumulative");
  same_size(s.size(), e.size(), "Int::cumulative");
  same_size(s.size(), h.size(), "Int::cumulative");
  check_constants(h, 0, "Int::cumulative");
  if (home.failed() || s.size() == 0) return;
  PostInfo pi(home);
  post_cumulative(home, b, s, p, e, h, ipl);
}

// A constant capacity becomes an assigned variable, created only in a home that has not failed,
// and goes to the variable-capacity form, which runs the remaining checks.
void cumulative(Home home, int c, const IntVarArgs& s, const IntArgs& p, const IntArgs& h, IntPropLevel ipl) {
  Int::Limits::check(c, "Int::cumulative");
  if (home.failed()) return;
  cumulative(home, IntVar(home.space(), c, c), s, p, h, ipl);
}

void cumulative(Home home, int c, const IntVarArgs& s, const IntVarArgs& p, const IntVarArgs& e, const IntArgs& h,
                IntPropLevel ipl) {
  Int::Limits::check(c, "Int::cumulative");
  if (home.failed()) return;
  cumulative(home, IntVar(home.space(), c, c), s, p, e, h, ipl);
}

// Each expansion defines one public overload that forwards to cumulatives_any, whose template
// arguments decide at compile time which of M, P and U are checked and converted as constants.
#define TARVANE_CUMULATIVES(MA, PA, UA)                                                                    \
  void cumulatives(Home home, const MA& m, const IntVarArgs& s, const PA& p, const IntVarArgs& e, const UA& u, \
                   const IntArgs& q, bool atMost, IntPropLevel ipl) {                                      \
    cumulatives_any(home, m, s, p, e, u, q, atMost, ipl);                                                  \
  }
// All eight combinations of constant or variable M, P and U.
TARVANE_CUMULATIVES(IntArgs, IntArgs, IntArgs)
TARVANE_CUMULATIVES(IntArgs, IntArgs, IntVarArgs)
TARVANE_CUMULATIVES(IntArgs, IntVarArgs, IntArgs)
TARVANE_CUMULATIVES(IntArgs, IntVarArgs, IntVarArgs)
TARVANE_CUMULATIVES(IntVarArgs, IntArgs, IntArgs)
TARVANE_CUMULATIVES(IntVarArgs, IntArgs, IntVarArgs)
TARVANE_CUMULATIVES(IntVarArgs, IntVarArgs, IntArgs)
TARVANE_CUMULATIVES(IntVarArgs, IntVarArgs, IntVarArgs)
#undef TARVANE_CUMULATIVES

}  // namespace Tarvane
