// Harness tests of the resource-scheduling constraints: unary, cumulative
// and all eight forms of cumulatives, on a few tasks over small domains.
// Variables: the starts, then (variable forms) durations and ends, heights
// or usages, machines; the rest of each instance is constant.
#include <algorithm>
#include <string>
#include <vector>

#include "harness/int.h"
#include "kernel/int/scheduling/scheduling.h"

namespace {

using namespace Tarvane;
using Test::Int::Assignment;

// Gives "Def" for the default level and the harness name for every other level.
std::string level_name(IntPropLevel ipl) { return ipl == IPL_DEF ? "Def" : Test::Int::Test::str(ipl); }

// Copies n consecutive variables of x, starting at index from, into a new argument array.
IntVarArgs slice(IntVarArray& x, int from, int n) {
  IntVarArgs a(n);
  for (int i = 0; i < n; ++i) a[i] = x[from + i];
  return a;
}

/// Whether tasks with starts s and durations p (only those of positive
/// duration) never overlap.
bool disjoint(const std::vector<int>& s, const std::vector<int>& p) {
  // Two tasks overlap when each starts before the other ends; for example, s = 0, p = 2 and s = 1,
  // p = 1 overlap. Tasks with zero duration are skipped, so they may sit anywhere.
  for (std::size_t i = 0; i < s.size(); ++i)
    for (std::size_t j = i + 1; j < s.size(); ++j)
      if (p[i] > 0 && p[j] > 0 && s[i] < s[j] + p[j] && s[j] < s[i] + p[i]) return false;
  return true;
}

/// Whether at every time some task runs, the heights of the running ones
/// satisfy the capacity (at most c, or at least c).
bool loads_fit(const std::vector<int>& s, const std::vector<int>& p, const std::vector<int>& h, long long c,
               bool atMost) {
  // An empty task set always fits, and the guard also keeps min_element off an empty range.
  if (s.empty()) return true;
  // The horizon runs from the earliest start to the latest end, since no load can arise outside
  // it.
  const int from = *std::min_element(s.begin(), s.end());
  int to = from;
  for (std::size_t i = 0; i < s.size(); ++i) to = std::max(to, s[i] + p[i]);
  for (int t = from; t < to; ++t) {
    long long load = 0;
    bool runs = false;
    for (std::size_t j = 0; j < s.size(); ++j)
      if (s[j] <= t && t < s[j] + p[j]) {
        load += h[j];
        runs = true;
      }
    // Times when no task runs are skipped, so an at-least capacity binds only while something
    // runs. For example, heights 1 and 2 overlapping against at most 2 give load 3 and fail.
    if (runs && (atMost ? load > c : load < c)) return false;
  }
  return true;
}

// Variables are the starts only; the durations p are constants.
class UnaryFixed : public Test::Int::Test {
  IntArgs p;

public:
  UnaryFixed(const std::string& name, const IntArgs& p0, int lo, int hi, IntPropLevel ipl,
             ::Test::TestTags tags = ::Test::TestTags(::Test::TestTags::STANDARD))
      : Test("Unary::Fixed::" + name + "::" + level_name(ipl), p0.size(), lo, hi, false, ipl, tags), p(p0) {}
  bool is_solution(const Assignment& x) const override {
    std::vector<int> s, d;
    for (int i = 0; i < p.size(); ++i) {
      // An end beyond the integer limits cannot be represented.
      if (static_cast<long long>(x[i]) + p[i] > Int::Limits::max) return false;
      s.push_back(x[i]);
      d.push_back(p[i]);
    }
    return disjoint(s, d);
  }
  void post(Space& home, IntVarArray& x) override { unary(home, slice(x, 0, p.size()), p, prop_level); }
};

/// x = s[n], p[n], e[n].
class UnaryVar : public Test::Int::Test {
  int n;

public:
  UnaryVar(int n0, int lo, int hi, IntPropLevel ipl)
      : Test("Unary::Var::" + std::to_string(n0) + "::" + level_name(ipl), 3 * n0, lo, hi, false, ipl), n(n0) {}
  bool is_solution(const Assignment& x) const override {
    std::vector<int> s, d;
    for (int i = 0; i < n; ++i) {
      // A duration must not be negative, and the end variable must equal start plus duration. For
      // example, s = 1, p = 1, e = 2 passes, while e = 1 fails.
      if (x[n + i] < 0 || x[i] + x[n + i] != x[2 * n + i]) return false;
      s.push_back(x[i]);
      d.push_back(x[n + i]);
    }
    return disjoint(s, d);
  }
  void post(Space& home, IntVarArray& x) override {
    unary(home, slice(x, 0, n), slice(x, n, n), slice(x, 2 * n, n), prop_level);
  }
};

/// x = b, s[n].
class CumulativeFixed : public Test::Int::Test {
  // Holds constant durations p and heights h. Variable 0 is the capacity, and the starts follow
  // it.
  IntArgs p, h;

public:
  CumulativeFixed(const std::string& name, const IntArgs& p0, const IntArgs& h0, int lo, int hi, IntPropLevel ipl)
      : Test("Cumulative::Fixed::" + name + "::" + level_name(ipl), p0.size() + 1, lo, hi, false, ipl),
        p(p0),
        h(h0) {}
  bool is_solution(const Assignment& x) const override {
    std::vector<int> s, d, hh;
    for (int i = 0; i < p.size(); ++i) {
      s.push_back(x[1 + i]);
      d.push_back(p[i]);
      hh.push_back(h[i]);
    }
    // Checks the capacity x[0] as an upper bound on the load at every time a task runs.
    return loads_fit(s, d, hh, x[0], true);
  }
  void post(Space& home, IntVarArray& x) override { cumulative(home, x[0], slice(x, 1, p.size()), p, h, prop_level); }
};

/// x = b, s[n], p[n], e[n].
class CumulativeVar : public Test::Int::Test {
  IntArgs h;

public:
  CumulativeVar(const std::string& name, const IntArgs& h0, int lo, int hi, IntPropLevel ipl)
      : Test("Cumulative::Var::" + name + "::" + level_name(ipl), 3 * h0.size() + 1, lo, hi, false, ipl), h(h0) {}
  bool is_solution(const Assignment& x) const override {
    const int n = h.size();
    std::vector<int> s, d, hh;
    for (int i = 0; i < n; ++i) {
      // Starts sit at 1 .. n, durations at 1 + n and ends at 1 + 2n. With n = 2, these are indices
      // 1-2, 3-4 and 5-6.
      if (x[1 + n + i] < 0 || x[1 + i] + x[1 + n + i] != x[1 + 2 * n + i]) return false;
      s.push_back(x[1 + i]);
      d.push_back(x[1 + n + i]);
      hh.push_back(h[i]);
    }
    return loads_fit(s, d, hh, x[0], true);
  }
  void post(Space& home, IntVarArray& x) override {
    const int n = h.size();
    cumulative(home, x[0], slice(x, 1, n), slice(x, 1 + n, n), slice(x, 1 + 2 * n, n), h, prop_level);
  }
};

/// One form of cumulatives: each of machines, durations and usages is a
/// constant array or variables. x = [m[n]], s[n], [p[n]], e[n], [u[n]].
class Cumulatives : public Test::Int::Test {
  IntArgs m, p, u, q;
  bool mVar, pVar, uVar, atMost;
  int n;

  // Starts and ends are always variables, and each variable group adds n more. With n = 2 and all
  // three groups variable, this gives 2 * 5 = 10.
  static int arity(int n, bool mv, bool pv, bool uv) { return n * (2 + mv + pv + uv); }
  static std::string name(bool mv, bool pv, bool uv, bool am) {
    auto f = [](bool v) { return v ? "Var" : "Int"; };
    return std::string("Cumulatives::") + f(mv) + "::" + f(pv) + "::" + f(uv) + (am ? "::AtMost" : "::AtLeast");
  }

public:
  Cumulatives(bool mv, bool pv, bool uv, bool am, const IntArgs& m0, const IntArgs& p0, const IntArgs& u0,
              const IntArgs& q0, int lo, int hi)
      : Test(name(mv, pv, uv, am), arity(m0.size(), mv, pv, uv), lo, hi, false),
        m(m0),
        p(p0),
        u(u0),
        q(q0),
        mVar(mv),
        pVar(pv),
        uVar(uv),
        atMost(am),
        n(m0.size()) {
    // Larger products of domains are sampled; search order is then not
    // the enumeration order.
    long long total = 1;
    // The product of the domain sizes counts the full enumeration. Ten variables over 0 .. 2 give
    // 3^10 = 59049 > 5000, so search checking is turned off.
    for (int i = 0; i < var_count; ++i) total *= hi - lo + 1;
    if (total > 5000) check_search = false;
  }
  // Recomputes the same product from the stored domain. Up to 5000 it enumerates every assignment;
  // above that it draws 1500 random ones.
  Assignment* assignment() const override {
    long long total = 1;
    for (int i = 0; i < var_count; ++i) total *= domain.max() - domain.min() + 1;
    if (total <= 5000) return ::Test::Int::Test::assignment();
    return new ::Test::Int::RandomAssignment(var_count, domain, 1500, const_cast<Cumulatives*>(this)->rand);
  }
  // Positions of the groups in x.
  int at_s() const { return mVar ? n : 0; }
  // Each group follows the previous one, and absent groups take no room. For example, with n = 2
  // and only the usages variable, starts are at 0, ends at 2 and usages at 4; at_p also gives 2
  // but is never read.
  int at_p() const { return at_s() + n; }
  int at_e() const { return at_p() + (pVar ? n : 0); }
  int at_u() const { return at_e() + n; }
  bool is_solution(const Assignment& x) const override {
    std::vector<int> mm, s, d, uu;
    for (int i = 0; i < n; ++i) {
      mm.push_back(mVar ? x[i] : m[i]);
      s.push_back(x[at_s() + i]);
      d.push_back(pVar ? x[at_p() + i] : p[i]);
      uu.push_back(uVar ? x[at_u() + i] : u[i]);
      // A machine must index q, a duration must not be negative, and the end must match start plus
      // duration. Otherwise the assignment fails before any load is checked.
      if (mm.back() < 0 || mm.back() >= q.size() || d.back() < 0 || s.back() + d.back() != x[at_e() + i])
        return false;
    }
    // Each machine k gets its own tasks, and their loads are checked against q[k] in the at-most
    // or at-least direction.
    for (int k = 0; k < q.size(); ++k) {
      std::vector<int> sk, dk, uk;
      for (int i = 0; i < n; ++i)
        if (mm[static_cast<std::size_t>(i)] == k) {
          sk.push_back(s[static_cast<std::size_t>(i)]);
          dk.push_back(d[static_cast<std::size_t>(i)]);
          uk.push_back(uu[static_cast<std::size_t>(i)]);
        }
      if (!loads_fit(sk, dk, uk, q[k], atMost)) return false;
    }
    return true;
  }
  void post(Space& home, IntVarArray& x) override {
    const IntVarArgs s = slice(x, at_s(), n), e = slice(x, at_e(), n);
    // Groups that are not variables stay empty and are not passed on.
    const IntVarArgs mv = mVar ? slice(x, 0, n) : IntVarArgs(), pv = pVar ? slice(x, at_p(), n) : IntVarArgs(),
                     uv = uVar ? slice(x, at_u(), n) : IntVarArgs();
    // Every combination names its overload explicitly.
    if (!mVar && !pVar && !uVar) cumulatives(home, m, s, p, e, u, q, atMost);
    // Exactly one of the eight conditions holds, so each test posts exactly one constraint.
    if (!mVar && !pVar && uVar) cumulatives(home, m, s, p, e, uv, q, atMost);
    if (!mVar && pVar && !uVar) cumulatives(home, m, s, pv, e, u, q, atMost);
    if (!mVar && pVar && uVar) cumulatives(home, m, s, pv, e, uv, q, atMost);
    if (mVar && !pVar && !uVar) cumulatives(home, mv, s, p, e, u, q, atMost);
    if (mVar && !pVar && uVar) cumulatives(home, mv, s, p, e, uv, q, atMost);
    if (mVar && pVar && !uVar) cumulatives(home, mv, s, pv, e, u, q, atMost);
    if (mVar && pVar && uVar) cumulatives(home, mv, s, pv, e, uv, q, atMost);
  }
};

struct Create {
  Create() {
    // Every level gets the same unary and cumulative instances.
    const IntPropLevel levels[] = {IPL_DEF, IPL_VAL, IPL_BND, IPL_DOM};
    for (IntPropLevel ipl : levels) {
      new UnaryFixed("2-1-2", IntArgs({2, 1, 2}), 0, 4, ipl);
      new UnaryFixed("3-0-2", IntArgs({3, 0, 2}), -1, 3, ipl);
      new UnaryFixed("1-1-1-1", IntArgs({1, 1, 1, 1}), 0, 3, ipl);
      new UnaryVar(2, -1, 2, ipl);
      // Starts range up to the largest integer, so start plus duration can pass it; is_solution
      // rejects those ends.
      new UnaryFixed("limits", IntArgs({2, 1}), Int::Limits::max - 3, Int::Limits::max, ipl);
      new UnaryFixed("wide", IntArgs({3, 1, 2, 2}), 0, 6, ipl, ::Test::TestTags(::Test::TestTags::SWEEP));
      new CumulativeFixed("2-1-2", IntArgs({2, 1, 2}), IntArgs({1, 2, 1}), 0, 3, ipl);
      new CumulativeFixed("3-2-0", IntArgs({3, 2, 1}), IntArgs({2, 0, 1}), -1, 2, ipl);
      new CumulativeVar("1-2", IntArgs({1, 2}), 0, 2, ipl);
    }
    // Bits 0, 1 and 2 make the machines, durations and usages variable, and a clear bit 3 selects
    // at most. This gives 8 forms in both directions, 16 in all.
    for (int f = 0; f < 16; ++f) {
      const bool mv = f & 1, pv = f & 2, uv = f & 4, am = (f & 8) == 0;
      // Both tasks on machine 1 where they are constants; usages 1 and 2
      // against capacities 1 and 2.
      new Cumulatives(mv, pv, uv, am, IntArgs({1, 1}), IntArgs({2, 1}), IntArgs({1, 2}), IntArgs({1, 2}), 0, 2);
    }
    // At most, with three tasks on machines 0 and 1, capacities 1 and 1, and a usage of -1 on the
    // last task, which runs on machine 0.
    new Cumulatives(false, false, false, true, IntArgs({0, 1, 0}), IntArgs({2, 1, 2}), IntArgs({1, 2, -1}),
                    IntArgs({1, 1}), 0, 3);
    // At least, with two tasks on machine 0 against capacity 2 and one task on machine 1 against
    // capacity 1.
    new Cumulatives(false, false, false, false, IntArgs({0, 0, 1}), IntArgs({2, 2, 1}), IntArgs({1, 1, 2}),
                    IntArgs({2, 1}), 0, 3);
  }
} create;

}  // namespace
