/*
 * Picks and posts a model for cumulative scheduling, given start times s, durations p, heights h
 * and a capacity b. choose_cumulative tests, in order, the task count, whether no two tasks can
 * ever overlap, fixed heights and a fixed capacity; post_cumulative_choice then posts the matching
 * single-task, unary, cumulative, cumulatives or time-indexed model and returns the choice.
 * post_cumulatives_choice records which of p, m and u are fixed, creates end variables when e is
 * empty, and forwards to the matching cumulatives overload. Both check argument sizes before
 * looking at the home.
 */
#include "kernel/int/scheduling/choice.h"

#include <algorithm>
#include <climits>

#include "kernel/exception.h"
#include "kernel/int/arithmetic.h"
#include "kernel/int/limits.h"
#include "kernel/int/reify.h"
#include "kernel/int/scheduling/scheduling.h"

namespace Tarvane {

namespace {

// True for an empty array.
bool fixed(const IntVarArgs& x) {
  for (const IntVar& v : x)
    if (!v.assigned()) return false;
  return true;
}

IntArgs values(const IntVarArgs& x) {
  IntArgs a;
  // Precondition: every variable is assigned; each caller checks this first with fixed.
  for (const IntVar& v : x) a << v.val();
  return a;
}

/// E_k = S_k + P_k as new variables (bounds within the integer limits).
IntVarArgs ends(Home home, const IntVarArgs& s, const IntVarArgs& p) {
  IntVarArgs e(s.size());
  for (int k = s.size() - 1; k >= 0; --k) {
    // The sum is clamped to the integer limits in long long, so it cannot overflow int; min(lo,
    // hi) keeps the domain non-empty when clamping leaves lo above hi.
    const long long lo = std::max<long long>(static_cast<long long>(s[k].min()) + p[k].min(), Int::Limits::min);
    const long long hi = std::min<long long>(static_cast<long long>(s[k].max()) + p[k].max(), Int::Limits::max);
    e[k] = IntVar(home.space(), static_cast<int>(std::min(lo, hi)), static_cast<int>(hi));
    linear(home, IntArgs({1, 1, -1}), IntVarArgs({s[k], p[k], e[k]}), IRT_EQ, 0);
  }
  return e;
}

bool disjunctive(const IntVarArgs& p, const IntVarArgs& h, IntVar b) {
  // A task that may last 0 occupies no time, so this test needs every duration to be at least 1.
  for (const IntVar& d : p)
    if (d.min() < 1) return false;
  // h1 and h2 become the two smallest minimum heights.
  int h1 = INT_MAX, h2 = INT_MAX;
  for (const IntVar& x : h) {
    const int v = x.min();
    if (v < h1) {
      h2 = h1;
      h1 = v;
    } else if (v < h2) {
      h2 = v;
    }
  }
  const long long c = b.max();
  // No two tasks can overlap when even the two smallest heights exceed the largest capacity
  // together. With capacity 10 and minimum heights 4, 7 and 9: 5 is not below 4, but 5 < 7 and 4 +
  // 7 = 11 > 10. h1 > c / 2 under integer division already gives 2 * h1 > c.
  return c / 2 < h1 || (c / 2 < h2 && c < static_cast<long long>(h1) + h2);
}

}  // namespace

CumulativeChoice choose_cumulative(const IntVarArgs& s, const IntVarArgs& p, const IntVarArgs& h, IntVar b) {
  if (s.size() != p.size() || s.size() != h.size()) throw Int::ArgumentSizeMismatch("Int::cumulative");
  if (s.size() == 0) return CumulativeChoice::Nothing;
  if (s.size() == 1) return CumulativeChoice::SingleTask;
  if (disjunctive(p, h, b)) return CumulativeChoice::Unary;
  if (fixed(h)) return CumulativeChoice::Cumulative;
  if (b.assigned()) return CumulativeChoice::Cumulatives;
  return CumulativeChoice::TimeIndexed;
}

CumulativeChoice post_cumulative_choice(Home home, const IntVarArgs& s, const IntVarArgs& p, const IntVarArgs& h,
                                        IntVar b, IntPropLevel ipl) {
  const CumulativeChoice c = choose_cumulative(s, p, h, b);
  // The choice is made first, so size mismatches throw even on a failed home.
  if (home.failed()) return c;
  const int n = s.size();
  switch (c) {
    case CumulativeChoice::Nothing: break;
    case CumulativeChoice::SingleTask: {
      // (P_0 > 0) implies (H_0 <= B).
      BoolVar runs(home.space(), 0, 1), fits(home.space(), 0, 1);
      // Reifying both sides means a task of duration 0 puts no bound on its height.
      rel(home, p[0], IRT_GR, 0, Reify(runs));
      rel(home, h[0], IRT_LQ, b, Reify(fits));
      rel(home, runs, BOT_IMP, fits, 1);
      break;
    }
    case CumulativeChoice::Unary: {
      // Since tasks never overlap, the only capacity rule left is that the largest height fits.
      IntVar top(home.space(), Int::Limits::min, Int::Limits::max);
      max(home, h, top);
      rel(home, b, IRT_GQ, top);
      // Fixed durations use the constant overload; variable durations also need end variables.
      if (fixed(p))
        unary(home, s, values(p), ipl);
      else
        unary(home, s, p, ends(home, s, p), ipl);
      break;
    }
    case CumulativeChoice::Cumulative:
      if (fixed(p))
        cumulative(home, b, s, values(p), values(h), ipl);
      else
        cumulative(home, b, s, p, ends(home, s, p), values(h), ipl);
      break;
    case CumulativeChoice::Cumulatives:
      // Every task goes to one machine, whose limit is the now-fixed capacity value.
      cumulatives(home, IntArgs::create(n, 0, 0), s, p, ends(home, s, p), h, IntArgs({b.val()}), true, ipl);
      break;
    case CumulativeChoice::TimeIndexed: {
      // One load constraint is posted per time point from the earliest start to the latest
      // possible end. The model therefore grows with the horizon times the task count.
      long long tmin = LLONG_MAX, tmax = LLONG_MIN;
      for (int k = 0; k < n; ++k) {
        tmin = std::min<long long>(tmin, s[k].min());
        tmax = std::max<long long>(tmax, static_cast<long long>(s[k].max()) + p[k].max());
      }
      const IntVarArgs e = ends(home, s, p);
      for (long long t = tmin; t < tmax; ++t) {
        IntVarArgs load;
        for (int k = 0; k < n; ++k) {
          // (S_k <= t) and (t < E_k), as 0/1, times H_k.
          BoolVar started(home.space(), 0, 1), running(home.space(), 0, 1), on(home.space(), 0, 1);
          rel(home, s[k], IRT_LQ, static_cast<int>(t), Reify(started));
          rel(home, e[k], IRT_GR, static_cast<int>(t), Reify(running));
          rel(home, started, BOT_AND, running, on);
          IntVar x(home.space(), 0, 1);
          channel(home, on, x);
          // y is x * H_k, which is either 0 or H_k, so its domain spans both: H_k in 2..5 gives
          // 0..5.
          const long long lo = std::min(0, h[k].min()), hi = std::max(0, h[k].max());
          IntVar y(home.space(), static_cast<int>(lo), static_cast<int>(hi));
          mult(home, x, h[k], y);
          load << y;
        }
        linear(home, load, IRT_LQ, b);
      }
      break;
    }
  }
  return c;
}

CumulativesForm post_cumulatives_choice(Home home, const IntVarArgs& s, const IntVarArgs& p, const IntVarArgs& e,
                                        const IntVarArgs& u, const IntVarArgs& m, const IntArgs& q, bool atMost,
                                        IntPropLevel ipl) {
  if (p.size() != s.size() || u.size() != s.size() || m.size() != s.size() || (e.size() != 0 && e.size() != s.size()))
    throw Int::ArgumentSizeMismatch("Int::cumulatives");
  // Ends are created only when e is empty and there is at least one task.
  CumulativesForm f{fixed(p), fixed(m), fixed(u), e.size() == 0 && s.size() > 0};
  if (home.failed()) return f;
  const IntVarArgs ee = f.endsCreated ? ends(home, s, p) : e;
  // Constant arrays are built only for fixed inputs; the others stay empty.
  const IntArgs pc = f.pFixed ? values(p) : IntArgs(), mc = f.mFixed ? values(m) : IntArgs(),
                uc = f.uFixed ? values(u) : IntArgs();
  // The eight overloads, chosen by which arrays are fixed.
  if (f.pFixed) {
    if (f.mFixed) {
      if (f.uFixed) cumulatives(home, mc, s, pc, ee, uc, q, atMost, ipl);
      else cumulatives(home, mc, s, pc, ee, u, q, atMost, ipl);
    } else {
      if (f.uFixed) cumulatives(home, m, s, pc, ee, uc, q, atMost, ipl);
      else cumulatives(home, m, s, pc, ee, u, q, atMost, ipl);
    }
  } else {
    if (f.mFixed) {
      if (f.uFixed) cumulatives(home, mc, s, p, ee, uc, q, atMost, ipl);
      else cumulatives(home, mc, s, p, ee, u, q, atMost, ipl);
    } else {
      if (f.uFixed) cumulatives(home, m, s, p, ee, uc, q, atMost, ipl);
      else cumulatives(home, m, s, p, ee, u, q, atMost, ipl);
    }
  }
  return f;
}

}  // namespace Tarvane
