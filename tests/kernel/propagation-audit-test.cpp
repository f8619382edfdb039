// Propagation audit of the kernel's constraints: what a propagator does on a
// domain, not only which solutions search finds. Every constraint is a row
// of a table (variables with the value ranges their random domains are drawn
// from, post function, predicate, claimed consistency level). For random
// domains with holes D2, and D1 obtained from D2 by removing random values,
// each row is checked for
//  - soundness: no solution within the domains is removed, failure only
//    without solutions, and an all-assigned result is a solution;
//  - honest fixpoints: after status(), rescheduling every propagator and
//    running status() again changes no domain;
//  - the claimed level: domain consistency (every value left has a support)
//    or bounds(Z) consistency (every bound left has a support in which the
//    other variables lie within their bounds, holes ignored);
//  - monotonicity: the result from D1 lies within the result from D2, and
//    order independence: D2's result restricted to D1 (in random order, with
//    random propagation in between) propagates to exactly D1's result;
//  - subsumption: a full assignment told after posting (one variable at a
//    time) or before it fails exactly when it is no solution, and on a
//    solution leaves no propagator.
// Inputs on which a check once failed are kept as fixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/int/arithmetic.h"
#include "kernel/int/bool-ops.h"
#include "kernel/int/channel.h"
#include "kernel/int/count.h"
#include "kernel/int/element.h"
#include "kernel/int/gcc.h"
#include "kernel/int/lex.h"
#include "kernel/int/order.h"
#include "kernel/int/reify.h"
#include "kernel/kernel.h"
#include "tests/kernel/relations.h"

using namespace Tarvane;

namespace {

using KernelTest::holds;
using KernelTest::reified;

using Tuple = std::vector<int>;
/// Ascending values per variable: integer variables first, then Booleans.
using Doms = std::vector<std::vector<int>>;

// A space with a tuple's integer variables in x and its Boolean variables in b. Tuple positions
// count x first, then b, and doms(), restrict() and every row predicate use that layout.
class Model : public Space {
public:
  IntVarArray x;
  BoolVarArray b;
  // The first ints entries of d become integer variables with exactly those values. The rest
  // become Booleans from their first to their last value, so {0}, {1} and {0, 1} are their only
  // shapes.
  Model(const Doms& d, int ints) {
    IntVarArgs xa;
    BoolVarArgs ba;
    for (int i = 0; i < static_cast<int>(d.size()); ++i) {
      const std::vector<int>& v = d[static_cast<std::size_t>(i)];
      if (i < ints)
        xa << IntVar(*this, IntSet(v.data(), static_cast<int>(v.size())));
      else
        ba << BoolVar(*this, v.front(), v.back());
    }
    x = IntVarArray(*this, xa);
    b = BoolVarArray(*this, ba);
  }
  // Used by clone(). Both arrays are carried over, so a clone can be restricted and read like the
  // original.
  Model(Model& s) : Space(s) {
    x.update(*this, s.x);
    b.update(*this, s.b);
  }
  Space* copy() override { return new Model(*this); }

  // Reads the current domains back in tuple layout. The checks compare these lists with == and
  // binary-search them, so they rely on the values coming out ascending.
  Doms doms() const {
    Doms d;
    for (const IntVar& v : x) {
      d.emplace_back();
      for (IntVarValues i(v); i(); ++i) d.back().push_back(i.val());
    }
    for (const BoolVar& v : b) {
      d.emplace_back();
      for (int k = v.min(); k <= v.max(); ++k) d.back().push_back(k);
    }
    return d;
  }
  /// Restricts variable i (in tuple order) to the values v.
  void restrict(int i, const std::vector<int>& v) {
    // Integer positions are intersected with the given values. A Boolean is told a value only when
    // exactly one is given, since a two-value list is the whole Boolean domain and restricts
    // nothing.
    if (i < x.size()) {
      dom(*this, x[i], IntSet(v.data(), static_cast<int>(v.size())));
    } else if (v.size() == 1) {
      // Tuple position i maps to b[i - x.size()].
      rel(*this, b[i - x.size()], IRT_EQ, v.front());
    }
  }
  // Picks variables by position with repeats allowed, so a row can pass one variable several times
  // to one constraint.
  IntVarArgs xs(std::initializer_list<int> i) const {
    IntVarArgs a;
    for (int k : i) a << x[k];
    return a;
  }
  BoolVarArgs bs(std::initializer_list<int> i) const {
    BoolVarArgs a;
    for (int k : i) a << b[k];
    return a;
  }
};

// A row's claimed consistency. None leaves only the soundness, fixpoint, monotonicity and
// subsumption checks.
enum class Level { None, Bounds, Domain };

/// An integer variable whose random domains are subsets of lo, lo + step,
/// ... up to hi (a step above 1 makes domains wider than a bit-set word).
struct Range {
  int lo, hi;
  int step = 1;
  std::vector<int> values() const {
    std::vector<int> v;
    // k is long long so that k += step past hi cannot overflow when hi is near the integer limit.
    // For example, {-120, 120, 40} gives -120, -80, -40, 0, 40, 80, 120.
    for (long long k = lo; k <= hi; k += step) v.push_back(static_cast<int>(k));
    return v;
  }
};

// One audited constraint. The integer ranges come first in the tuple, then bools Booleans. post
// puts the constraint on a fresh model, and pred is the reference over full tuples.
struct Row {
  std::string name;
  std::vector<Range> ints;
  int bools;
  std::function<void(Model&)> post;
  // pred is also called on tuples drawn from domain hulls in the bounds check, so it must be
  // defined for every value of the ranges. This is why rows guard indexes and divisors before
  // using them.
  std::function<bool(const Tuple&)> pred;
  Level level = Level::None;
  /// Variables the level is claimed for (tuple positions); empty: all.
  std::vector<int> claimed = {};
  int arity() const { return static_cast<int>(ints.size()) + bools; }
};

// Prints domains as brace lists separated by spaces, for example {1,3,5} {1,5}. Failure messages
// and the repeated-variable test use this format.
std::string show(const Doms& d) {
  std::ostringstream os;
  for (std::size_t i = 0; i < d.size(); ++i) {
    os << (i ? " " : "") << '{';
    for (std::size_t k = 0; k < d[i].size(); ++k) os << (k ? "," : "") << d[i][k];
    os << '}';
  }
  return os.str();
}

// A tuple prints as singleton domains, for example {1} {2}.
std::string show(const Tuple& t) { return show(Doms{t}); }

/// Every tuple of the product of d that satisfies pred; only the first when
/// first is set.
std::vector<Tuple> solutions(const Doms& d, const std::function<bool(const Tuple&)>& pred, bool first = false) {
  std::vector<Tuple> out;
  Tuple t(d.size());
  // rec(i) returns true only to unwind all levels at once after the first solution when first is
  // set. Otherwise the whole product is enumerated in the order of d's values.
  std::function<bool(std::size_t)> rec = [&](std::size_t i) {
    if (i == d.size()) {
      if (pred(t)) out.push_back(t);
      return first && !out.empty();
    }
    for (int v : d[i]) {
      t[i] = v;
      if (rec(i + 1)) return true;
    }
    return false;
  };
  rec(0);
  return out;
}

// binary_search needs each domain sorted, which domains(), shrink() and doms() all keep.
bool within(const Tuple& t, const Doms& d) {
  for (std::size_t i = 0; i < t.size(); ++i)
    if (!std::binary_search(d[i].begin(), d[i].end(), t[i])) return false;
  return true;
}

// At each position every value of a must be in b. std::includes also needs both lists sorted.
bool subset(const Doms& a, const Doms& b) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!std::includes(b[i].begin(), b[i].end(), a[i].begin(), a[i].end())) return false;
  return true;
}

// Every position must hold exactly one value. An empty domain counts as unassigned.
bool assigned(const Doms& d) {
  for (const auto& v : d)
    if (v.size() != 1) return false;
  return true;
}

/// The outcome of propagation.
struct Result {
  // d holds the domains after propagation and is empty whenever failed is set.
  bool failed;
  Doms d;
};

// Runs every check of one row with its own random stream. Every random choice, from domains to the
// order of tells, comes from rnd_, so one seed reproduces a row's whole run. errors_ counts failed
// checks so a broken row stops early.
class Audit {
public:
  // r_ is a reference, so the row must outlive the audit. audit() and the Fixtures test keep their
  // rows in a vector that does.
  Audit(const Row& r, unsigned int seed) : r_(r), rnd_(seed) {}

  /// Random domains: mostly random subsets of each range, some intervals.
  Doms domains() {
    Doms d;
    for (const Range& g : r_.ints) {
      std::vector<int> all = g.values(), v;
      auto n = static_cast<unsigned int>(all.size());
      // When rnd_(4) is 0, the domain is the run of range values between two random positions,
      // ends included. Otherwise each value is kept unless rnd_(3) is 0, and an emptied list gets
      // one random value.
      if (rnd_(4) == 0) {
        unsigned int a = rnd_(n), b = rnd_(n);
        v.assign(all.begin() + std::min(a, b), all.begin() + std::max(a, b) + 1);
      } else {
        for (int k : all)
          if (rnd_(3) != 0) v.push_back(k);
        if (v.empty()) v.push_back(all[rnd_(n)]);
      }
      d.push_back(v);
    }
    // Each Boolean starts as 0, as 1 or unassigned.
    for (int i = 0; i < r_.bools; ++i) {
      unsigned int k = rnd_(4);
      d.push_back(k == 0 ? std::vector<int>{0} : k == 1 ? std::vector<int>{1} : std::vector<int>{0, 1});
    }
    return d;
  }

  /// d with some values removed (every domain keeps one).
  Doms shrink(const Doms& d) {
    Doms s;
    for (const auto& v : d) {
      std::vector<int> k;
      // Each value survives unless rnd_(3) is 0, so D1 lies within D2 position by position. An
      // emptied domain gets one of its own values back, so D1 never holds an empty domain.
      for (int x : v)
        if (rnd_(3) != 0) k.push_back(x);
      if (k.empty()) k.push_back(v[rnd_(static_cast<unsigned int>(v.size()))]);
      s.push_back(k);
    }
    return s;
  }

  /// Runs every check on D2 and on D1 within it.
  void check(const Doms& d2, const Doms& d1) {
    // s2 is every solution in D2. Since D1 lies within D2, D1's solutions are exactly those of s2
    // that lie within D1, with no second enumeration.
    std::vector<Tuple> s2 = solutions(d2, r_.pred);
    std::vector<Tuple> s1;
    for (const Tuple& t : s2)
      if (within(t, d1)) s1.push_back(t);
    Model* m2 = fresh(d2);
    Result r2 = settle(*m2, "D2 " + show(d2));
    Model* m1 = fresh(d1);
    Result r1 = settle(*m1, "D1 " + show(d1));
    // m1 is no longer needed once settled. m2 is kept until its clone has been taken for the order
    // check.
    delete m1;
    sound(r2, s2, "D2 " + show(d2));
    sound(r1, s1, "D1 " + show(d1));
    level(r2, s2, "D2 " + show(d2));
    level(r1, s1, "D1 " + show(d1));
    // Every propagator of the table is meant to be monotone.
    std::string where = "D2 " + show(d2) + " D1 " + show(d1);
    // Removing values may only make propagation stronger, so if D2 fails, D1 must fail too.
    if (r2.failed) {
      expect(r1.failed, "not monotone: D2 fails, D1 does not: " + where);
    } else {
      // When neither fails, every value kept by D1's propagation must also survive D2's.
      if (!r1.failed)
        expect(subset(r1.d, r2.d), "not monotone: " + where + ": D1 gives " + show(r1.d) + ", D2 " + show(r2.d));
      // D2's result restricted to D1 in random order.
      Model* c = static_cast<Model*>(m2->clone());
      bool failed = false;
      // Each variable is intersected with its D1 domain in shuffled order. status() runs only when
      // rnd_(2) is 0, since && skips it otherwise, so propagation interleaves with the tells at
      // random points.
      for (int i : order()) {
        c->restrict(i, d1[static_cast<std::size_t>(i)]);
        if (rnd_(2) == 0 && c->status() == SS_FAILED) {
          failed = true;
          break;
        }
      }
      // A failure during the tells counts as the result. Otherwise settle() propagates the rest
      // and checks the fixpoint.
      Result ri = failed ? Result{true, {}} : settle(*c, "D2 then D1 " + where);
      delete c;
      // The fixpoint must not depend on the path taken. Propagating D2 and then applying D1's
      // restrictions has to give the same failure, or exactly the same domains, as propagating D1
      // directly.
      expect(ri.failed == r1.failed && (ri.failed || ri.d == r1.d),
             "order dependent: " + where + ": directly " + (r1.failed ? "failed" : show(r1.d)) +
                 ", from D2's result " + (ri.failed ? "failed" : show(ri.d)));
    }
    delete m2;
    assignment(d2, s2);
  }

  bool ok() const { return errors_ == 0; }
  // Three errors, matching the number expect() reports.
  bool tooMany() const { return errors_ >= 3; }

private:
  Model* fresh(const Doms& d) {
    // A new model on d with the row posted. Propagation is left to the caller's status().
    Model* m = new Model(d, static_cast<int>(r_.ints.size()));
    r_.post(*m);
    return m;
  }

  void expect(bool c, const std::string& what) {
    if (c) return;
    // Every failed check is counted, but only the first three are reported, since errors_ is
    // compared before it is incremented.
    if (errors_++ < 3) ADD_FAILURE() << r_.name << ": " << what;
  }

  /// Propagates m and checks that rerunning every propagator changes nothing.
  Result settle(Model& m, const std::string& where) {
    // A failing first status() is a result, not an error. sound() decides afterwards whether
    // failing was allowed.
    if (m.status() == SS_FAILED) return {true, {}};
    Doms d = m.doms();
    // Disabling and then enabling every group with the flag set reschedules all propagators, so
    // the second status() runs each of them once more on the settled domains.
    PropagatorGroup::all.disable(m);
    PropagatorGroup::all.enable(m, true);
    bool failed = m.status() == SS_FAILED;
    // The rerun must neither fail nor change a domain. Either way the domains of the first
    // status() are returned, so later checks see the first result.
    expect(!failed && m.doms() == d, "not at a fixpoint after " + where + ": " + show(d) + " then " +
                                         (failed ? "failed" : show(m.doms())));
    return {false, d};
  }

  void sound(const Result& r, const std::vector<Tuple>& sols, const std::string& where) {
    // Failure is allowed only on inputs with no solution. Otherwise the first solution is shown in
    // the report.
    if (r.failed) {
      expect(sols.empty(), "fails on " + where + " with solution " + (sols.empty() ? "" : show(sols.front())));
      return;
    }
    // Every solution of the input must survive propagation. The first removed one is reported and
    // the scan stops.
    for (const Tuple& t : sols)
      if (!within(t, r.d)) {
        expect(false, "removes solution " + show(t) + " from " + where + ": " + show(r.d));
        break;
      }
    // An all-assigned result is a tuple the propagator accepted, so it must satisfy the predicate.
    // If sols is empty, any such result is an error.
    if (assigned(r.d)) {
      Tuple t;
      for (const auto& v : r.d) t.push_back(v.front());
      expect(r_.pred(t), "accepts non-solution " + show(t) + " from " + where);
    }
  }

  std::vector<int> claimed() const {
    // An empty claimed list in the row means every tuple position, Booleans included.
    if (!r_.claimed.empty()) return r_.claimed;
    std::vector<int> all;
    for (int i = 0; i < r_.arity(); ++i) all.push_back(i);
    return all;
  }

  void level(const Result& r, const std::vector<Tuple>& sols, const std::string& where) {
    // Failures and rows without a claim are skipped here. Failure is judged by sound().
    if (r.failed || r_.level == Level::None) return;
    // Domain level: every value kept at a claimed position needs a solution that takes it and lies
    // entirely within the propagated domains. The input's solutions are the candidates, because a
    // sound propagator removes none of them.
    if (r_.level == Level::Domain) {
      for (int i : claimed())
        for (int v : r.d[static_cast<std::size_t>(i)]) {
          bool sup = std::any_of(sols.begin(), sols.end(), [&](const Tuple& t) {
            return t[static_cast<std::size_t>(i)] == v && within(t, r.d);
          });
          expect(sup, "not domain consistent on " + where + ": " + show(r.d) + ": variable " + std::to_string(i) +
                          " keeps " + std::to_string(v));
        }
      return;
    }
    // Bounds level: each domain is replaced by its hull, every value from its minimum to its
    // maximum. For example, {1, 3} becomes {1, 2, 3}.
    Doms hull;
    for (const auto& v : r.d) {
      hull.emplace_back();
      for (int k = v.front(); k <= v.back(); ++k) hull.back().push_back(k);
    }
    // Each claimed minimum and maximum is fixed in a copy of the hull, and one solution there is
    // enough. Other positions may take values the propagated domains do not hold; that is
    // bounds(Z).
    for (int i : claimed())
      for (int v : {r.d[static_cast<std::size_t>(i)].front(), r.d[static_cast<std::size_t>(i)].back()}) {
        Doms h = hull;
        h[static_cast<std::size_t>(i)] = {v};
        expect(!solutions(h, r_.pred, true).empty(), "not bounds consistent on " + where + ": " + show(r.d) +
                                                         ": variable " + std::to_string(i) + " keeps bound " +
                                                         std::to_string(v));
      }
  }

  std::vector<int> order() {
    // Positions 0..arity-1 are shuffled by swapping each position, from the back, with a random
    // one at or before it.
    std::vector<int> o;
    for (int i = 0; i < r_.arity(); ++i) o.push_back(i);
    for (int i = r_.arity(); i > 1; --i)
      std::swap(o[static_cast<std::size_t>(i - 1)], o[rnd_(static_cast<unsigned int>(i))]);
    return o;
  }

  /// A full assignment (a solution half of the time), mostly told after
  /// posting, one variable at a time in random order, else before posting.
  void assignment(const Doms& d, const std::vector<Tuple>& sols) {
    Tuple t;
    // When solutions exist and rnd_(2) is 0, t is a random solution. Otherwise each position takes
    // a random value of D2, which may or may not form a solution.
    if (!sols.empty() && rnd_(2) == 0) {
      t = sols[rnd_(static_cast<unsigned int>(sols.size()))];
    } else {
      for (const auto& v : d) t.push_back(v[rnd_(static_cast<unsigned int>(v.size()))]);
    }
    bool sol = r_.pred(t);
    // When rnd_(4) is 0 the tuple is given as singleton domains before posting. Otherwise the row
    // is posted on D2 and the values are told afterwards.
    bool before = rnd_(4) == 0;
    std::string where = show(t) + (before ? " told before posting" : " told after posting on " + show(d));
    Doms single;
    for (int v : t) single.push_back({v});
    Model* m = fresh(before ? single : d);
    // status() runs after posting only when rnd_(2) is 0, so some runs post and tell with no
    // propagation in between.
    bool failed = rnd_(2) == 0 && m->status() == SS_FAILED;
    if (!before)
      for (int i : order()) {
        if (failed) break;
        m->restrict(i, {t[static_cast<std::size_t>(i)]});
        failed = rnd_(2) == 0 && m->status() == SS_FAILED;
      }
    // The last status() propagates whatever the random skips left undone, unless a failure was
    // already seen.
    failed = failed || m->status() == SS_FAILED;
    // The outcome must match the predicate: fail exactly on non-solutions.
    expect(failed != sol, (sol ? "fails on solution " : "accepts non-solution ") + where);
    // On an accepted solution, every propagator should be subsumed once all variables are
    // assigned.
    if (sol && !failed)
      expect(m->propagators() == 0,
             "keeps " + std::to_string(m->propagators()) + " propagator(s) on solution " + where);
    delete m;
  }

  const Row& r_;
  Support::Rnd rnd_;
  int errors_ = 0;
};

// The number of random D2/D1 pairs per row. A row that reaches three errors gets fewer.
constexpr int iterations = 2000;

// Rows get consecutive seeds from seed onward. Adding a row to a table therefore changes the
// random inputs of later rows in that table, but not those of other tables, which start from their
// own seeds.
void audit(const std::vector<Row>& rows, unsigned int seed) {
  for (const Row& r : rows) {
    Audit a(r, seed++);
    for (int it = 0; it < iterations && !a.tooMany(); ++it) {
      Doms d2 = a.domains();
      Doms d1 = a.shrink(d2);
      a.check(d2, d1);
    }
  }
}

// ---- the table ----

const char* relName[] = {"=", "!=", "<=", "<", ">=", ">"};
// Same order as relName, so index k names rels[k]. modes and modeName are paired the same way.
const IntRelType rels[] = {IRT_EQ, IRT_NQ, IRT_LQ, IRT_LE, IRT_GQ, IRT_GR};
const ReifyMode modes[] = {RM_EQV, RM_IMP, RM_PMI};
const char* modeName[] = {"<=>", "=>", "<="};

std::vector<Row> relRows() {
  std::vector<Row> rows;
  for (int k = 0; k < 6; ++k) {
    IntRelType r = rels[k];
    std::string n = relName[k];
    for (IntPropLevel ipl : {IPL_BND, IPL_DOM}) {
      std::string l = ipl == IPL_DOM ? " (dom)" : "";
      // Only domain-level equality claims a level. The other two-variable relations and all chains
      // get the soundness, fixpoint, monotonicity and subsumption checks only.
      rows.push_back({"x " + n + " y" + l, {{-3, 3}, {-3, 3}}, 0,
                      [=](Model& m) { rel(m, m.x[0], r, m.x[1], ipl); },
                      [=](const Tuple& t) { return holds(t[0], r, t[1]); },
                      r == IRT_EQ && ipl == IPL_DOM ? Level::Domain : Level::None});
      rows.push_back({"chain x " + n + " y " + n + " z" + l, {{-2, 2}, {-2, 2}, {-2, 2}}, 0,
                      [=](Model& m) { rel(m, m.xs({0, 1, 2}), r, ipl); },
                      [=](const Tuple& t) { return holds(t[0], r, t[1]) && holds(t[1], r, t[2]); }});
    }
    // Relations with constants are immediate domain updates: exact.
    rows.push_back({"x " + n + " 1", {{-3, 3}}, 0, [=](Model& m) { rel(m, m.x[0], r, 1); },
                    [=](const Tuple& t) { return holds(t[0], r, 1); }, Level::Domain});
    // An array on the left relates each element to y, so both x0 and x1 are compared with x2.
    rows.push_back({"x_i " + n + " y", {{-2, 2}, {-2, 2}, {-2, 2}}, 0,
                    [=](Model& m) { rel(m, m.xs({0, 1}), r, m.x[2]); },
                    [=](const Tuple& t) { return holds(t[0], r, t[2]) && holds(t[1], r, t[2]); }});
    // For =, <= and >= every value stays. For !=, < and > propagation must fail.
    rows.push_back({"x " + n + " x", {{-2, 2}}, 0, [=](Model& m) { rel(m, m.x[0], r, m.x[0]); },
                    [=](const Tuple& t) { return holds(t[0], r, t[0]); }, Level::Domain});
    // For example, b < 1 leaves only 0, and b > 1 has no solution.
    rows.push_back({"b " + n + " 1", {}, 1, [=](Model& m) { rel(m, m.b[0], r, 1); },
                    [=](const Tuple& t) { return holds(t[0], r, 1); }, Level::Domain});
    rows.push_back({"b0 " + n + " b1", {}, 2, [=](Model& m) { rel(m, m.b[0], r, m.b[1]); },
                    [=](const Tuple& t) { return holds(t[0], r, t[1]); }});
  }
  // Domains wider than a bit-set word keep their holes as range arrays.
  rows.push_back({"x = y (dom, wide)", {{-120, 120, 40}, {-120, 120, 40}}, 0,
                  [](Model& m) { rel(m, m.x[0], IRT_EQ, m.x[1], IPL_DOM); },
                  [](const Tuple& t) { return t[0] == t[1]; }, Level::Domain});
  rows.push_back({"x < y (wide)", {{-120, 120, 40}, {-120, 120, 40}}, 0,
                  [](Model& m) { rel(m, m.x[0], IRT_LE, m.x[1]); },
                  [](const Tuple& t) { return t[0] < t[1]; }});
  // Precedences over offset views, as the order constraint posts them.
  for (int p : {-2, 0, 3})
    rows.push_back({"x + " + std::to_string(p) + " <= y", {{-3, 4}, {-3, 4}}, 0,
                    [=](Model& m) {
                      TARVANE_POST_CHECK(m, Int::Order::post_precedence(m, m.x[0], p, m.x[1]));
                    },
                    [=](const Tuple& t) { return t[0] + p <= t[1]; }});
  // Domain updates (exact).
  rows.push_back({"dom x 0..2", {{-3, 3}}, 0, [](Model& m) { dom(m, m.x[0], 0, 2); },
                  [](const Tuple& t) { return 0 <= t[0] && t[0] <= 2; }, Level::Domain});
  rows.push_back({"dom x {-2,0,1,3}", {{-3, 3}}, 0, [](Model& m) { dom(m, m.x[0], IntSet{-2, 0, 1, 3}); },
                  [](const Tuple& t) { return t[0] == -2 || t[0] == 0 || t[0] == 1 || t[0] == 3; }, Level::Domain});
  // d is a separate variable of the model and not in the tuple, so only x is checked.
  rows.push_back({"dom x d (d = {-3,-1,2})", {{-3, 3}}, 0,
                  [](Model& m) { dom(m, m.x[0], IntVar(m, IntSet{-3, -1, 2})); },
                  [](const Tuple& t) { return t[0] == -3 || t[0] == -1 || t[0] == 2; }, Level::Domain});
  // dom with a Boolean fixed to 1 must assign b to 1.
  rows.push_back({"dom b d (d = 1)", {}, 1, [](Model& m) { dom(m, m.b[0], BoolVar(m, 1, 1)); },
                  [](const Tuple& t) { return t[0] == 1; }, Level::Domain});
  // x spans -1..2, so channelling it to a Boolean must remove -1 and 2. The tuple is (x, b).
  rows.push_back({"channel b x", {{-1, 2}}, 1, [](Model& m) { channel(m, m.b[0], m.x[0]); },
                  [](const Tuple& t) { return t[0] == t[1]; }});
  return rows;
}

std::vector<Row> reifiedRows() {
  std::vector<Row> rows;
  for (int k = 0; k < 6; ++k)
    for (int mk = 0; mk < 3; ++mk) {
      IntRelType r = rels[k];
      ReifyMode md = modes[mk];
      std::string n = std::string("(") + relName[k] + ") " + modeName[mk] + " b";
      for (IntPropLevel ipl : {IPL_BND, IPL_DOM}) {
        // The domain level is posted only for equality.
        if (ipl == IPL_DOM && r != IRT_EQ) continue;
        // The tuple is (x, y, b), and the reference combines the relation's truth, b and the mode
        // through KernelTest::reified.
        rows.push_back({"x " + n + (ipl == IPL_DOM ? " (dom)" : ""), {{-2, 2}, {-2, 2}}, 1,
                        [=](Model& m) { rel(m, m.x[0], r, m.x[1], Reify(m.b[0], md), ipl); },
                        [=](const Tuple& t) { return reified(holds(t[0], r, t[1]), t[2], md); }});
      }
      rows.push_back({"x c " + n, {{-3, 3}}, 1, [=](Model& m) { rel(m, m.x[0], r, 1, Reify(m.b[0], md)); },
                      [=](const Tuple& t) { return reified(holds(t[0], r, 1), t[1], md); }});
      rows.push_back({"2x - y c " + n, {{-2, 2}, {-2, 2}}, 1,
                      [=](Model& m) { linear(m, IntArgs{2, -1}, m.xs({0, 1}), r, 1, Reify(m.b[0], md)); },
                      [=](const Tuple& t) { return reified(holds(2 * t[0] - t[1], r, 1), t[2], md); }});
      rows.push_back({"x + y z " + n, {{-2, 2}, {-2, 2}, {-2, 2}}, 1,
                      [=](Model& m) { linear(m, m.xs({0, 1}), r, m.x[2], Reify(m.b[0], md)); },
                      [=](const Tuple& t) { return reified(holds(t[0] + t[1], r, t[2]), t[3], md); }});
      // One variable on both sides.
      rows.push_back({"x x " + n, {{-2, 2}}, 1, [=](Model& m) { rel(m, m.x[0], r, m.x[0], Reify(m.b[0], md)); },
                      [=](const Tuple& t) { return reified(holds(t[0], r, t[0]), t[1], md); }});
      // x + y r x reduces to y r 0, leaving x free.
      rows.push_back({"x + y x " + n, {{-2, 2}, {-2, 2}}, 1,
                      [=](Model& m) { linear(m, m.xs({0, 1}), r, m.x[0], Reify(m.b[0], md)); },
                      [=](const Tuple& t) { return reified(holds(t[0] + t[1], r, t[0]), t[2], md); }});
      // b0 is repeated, so the sum is 2b0 + b1. b2 is the reification variable.
      rows.push_back({"b0 + b0 + b1 1 " + n, {}, 3,
                      [=](Model& m) { linear(m, m.bs({0, 0, 1}), r, 1, Reify(m.b[2], md)); },
                      [=](const Tuple& t) { return reified(holds(2 * t[0] + t[1], r, 1), t[2], md); }});
      // The sum is 2x - y r 0, with y ranging over -3..3.
      rows.push_back({"x + x - y c (repeated) " + n, {{-2, 2}, {-3, 3}}, 1,
                      [=](Model& m) { linear(m, IntArgs{1, 1, -1}, m.xs({0, 0, 1}), r, 0, Reify(m.b[0], md)); },
                      [=](const Tuple& t) { return reified(holds(2 * t[0] - t[1], r, 0), t[2], md); }});
    }
  return rows;
}

std::vector<Row> linearRows() {
  std::vector<Row> rows;
  for (int k = 0; k < 6; ++k) {
    IntRelType r = rels[k];
    std::string n = relName[k];
    rows.push_back({"x + y + z " + n + " 1", {{-2, 2}, {-2, 2}, {-2, 2}}, 0,
                    [=](Model& m) { linear(m, m.xs({0, 1, 2}), r, 1); },
                    [=](const Tuple& t) { return holds(t[0] + t[1] + t[2], r, 1); }});
    rows.push_back({"2x - 3y + z " + n + " 1", {{-2, 2}, {-2, 2}, {-3, 3}}, 0,
                    [=](Model& m) { linear(m, IntArgs{2, -3, 1}, m.xs({0, 1, 2}), r, 1); },
                    [=](const Tuple& t) { return holds(2 * t[0] - 3 * t[1] + t[2], r, 1); }});
    // Five terms with mixed signs and coefficients up to 5. e is the only variable over -3..3.
    rows.push_back({"3a - 2b + 5c - d + e " + n + " 2", {{-2, 2}, {-2, 2}, {-2, 2}, {-2, 2}, {-3, 3}}, 0,
                    [=](Model& m) { linear(m, IntArgs{3, -2, 5, -1, 1}, m.xs({0, 1, 2, 3, 4}), r, 2); },
                    [=](const Tuple& t) { return holds(3 * t[0] - 2 * t[1] + 5 * t[2] - t[3] + t[4], r, 2); }});
    rows.push_back({"x + y " + n + " z", {{-2, 2}, {-2, 2}, {-3, 3}}, 0,
                    [=](Model& m) { linear(m, m.xs({0, 1}), r, m.x[2]); },
                    [=](const Tuple& t) { return holds(t[0] + t[1], r, t[2]); }});
    rows.push_back({"3x - 2y " + n + " z", {{-2, 2}, {-2, 2}, {-4, 4}}, 0,
                    [=](Model& m) { linear(m, IntArgs{3, -2}, m.xs({0, 1}), r, m.x[2]); },
                    [=](const Tuple& t) { return holds(3 * t[0] - 2 * t[1], r, t[2]); }});
    // 0/1 coefficients and 0/1 variables (pseudo-Boolean sums).
    rows.push_back({"x + 0y + z + w " + n + " 2 (0/1)", {{0, 1}, {0, 1}, {0, 1}, {0, 1}}, 0,
                    [=](Model& m) { linear(m, IntArgs{1, 0, 1, 1}, m.xs({0, 1, 2, 3}), r, 2); },
                    [=](const Tuple& t) { return holds(t[0] + t[2] + t[3], r, 2); }});
    // 2x - 2y is even, so = 1 must always fail and != 1 must prune nothing.
    rows.push_back({"x + x - 2y " + n + " 1 (repeated)", {{-3, 3}, {-3, 3}}, 0,
                    [=](Model& m) { linear(m, IntArgs{1, 1, -2}, m.xs({0, 0, 1}), r, 1); },
                    [=](const Tuple& t) { return holds(2 * t[0] - 2 * t[1], r, 1); }});
    // 3x = 4 has no integer solution. 3x <= 4 leaves -3..1 of -3..3.
    rows.push_back({"3x " + n + " 4", {{-3, 3}}, 0, [=](Model& m) { linear(m, IntArgs{3}, m.xs({0}), r, 4); },
                    [=](const Tuple& t) { return holds(3 * t[0], r, 4); }});
    // x cancels, so it must keep its whole domain while y alone meets the relation.
    rows.push_back({"x - x + y " + n + " 1 (cancelling)", {{-3, 3}, {-3, 3}}, 0,
                    [=](Model& m) { linear(m, IntArgs{1, -1, 1}, m.xs({0, 0, 1}), r, 1); },
                    [=](const Tuple& t) { return holds(t[1], r, 1); }});
    // x and y take -75..75 in steps of 25 (seven values), z takes -150..150 (thirteen values).
    rows.push_back({"x + y " + n + " z (wide)", {{-75, 75, 25}, {-75, 75, 25}, {-150, 150, 25}}, 0,
                    [=](Model& m) { linear(m, m.xs({0, 1}), r, m.x[2]); },
                    [=](const Tuple& t) { return holds(t[0] + t[1], r, t[2]); }});
    // Sums and products beyond 32 bits.
    constexpr int top = Int::Limits::max;
    // x + y is at least 2 * top - 8, above every z. So = and <= have no solution and > holds
    // everywhere, and the reference sums in long long to avoid leaving the int range.
    rows.push_back({"x + y " + n + " z (near the limit)", {{top - 4, top}, {top - 4, top}, {top - 4, top}}, 0,
                    [=](Model& m) { linear(m, m.xs({0, 1}), r, m.x[2]); },
                    [=](const Tuple& t) { return holds(static_cast<long long>(t[0]) + t[1], r, t[2]); }});
    // 3x - 3y is about 6 * top, far beyond 32 bits, so the reference computes it in long long. x
    // is near top and y near -top.
    rows.push_back({"3x - 3y " + n + " 3 (near the limits)", {{top - 4, top}, {-top, -top + 4}}, 0,
                    [=](Model& m) { linear(m, IntArgs{3, -3}, m.xs({0, 1}), r, 3); },
                    [=](const Tuple& t) { return holds(3LL * t[0] - 3LL * t[1], r, 3); }});
  }
  return rows;
}

std::vector<Row> booleanLinearRows() {
  std::vector<Row> rows;
  for (int k = 0; k < 6; ++k) {
    IntRelType r = rels[k];
    std::string n = relName[k];
    rows.push_back({"b0 + b1 + b2 " + n + " 1", {}, 3, [=](Model& m) { linear(m, m.bs({0, 1, 2}), r, 1); },
                    [=](const Tuple& t) { return holds(t[0] + t[1] + t[2], r, 1); }});
    rows.push_back({"2b0 - b1 + 3b2 " + n + " 2", {}, 3,
                    [=](Model& m) { linear(m, IntArgs{2, -1, 3}, m.bs({0, 1, 2}), r, 2); },
                    [=](const Tuple& t) { return holds(2 * t[0] - t[1] + 3 * t[2], r, 2); }});
    // z is an integer variable, so it takes position 0 and the Booleans take 1..3. Hence t[1] +
    // t[2] + t[3] is compared with t[0].
    rows.push_back({"b0 + b1 + b2 " + n + " z", {{-1, 4}}, 3,
                    [=](Model& m) { linear(m, m.bs({0, 1, 2}), r, m.x[0]); },
                    [=](const Tuple& t) { return holds(t[1] + t[2] + t[3], r, t[0]); }});
    // Same layout: z first, then b0 and b1 at positions 1 and 2.
    rows.push_back({"3b0 - 2b1 " + n + " z", {{-3, 4}}, 2,
                    [=](Model& m) { linear(m, IntArgs{3, -2}, m.bs({0, 1}), r, m.x[0]); },
                    [=](const Tuple& t) { return holds(3 * t[1] - 2 * t[2], r, t[0]); }});
    // The sum posted is b0 + b0. b1 is in the tuple but in no term, so it must keep its domain.
    rows.push_back({"b0 + b0 - b1 " + n + " 1 (repeated)", {}, 2,
                    [=](Model& m) { linear(m, m.bs({0, 0}), r, 1); },
                    [=](const Tuple& t) { return holds(2 * t[0], r, 1); }});
    for (int mk = 0; mk < 3; ++mk) {
      ReifyMode md = modes[mk];
      std::string rn = std::string("(") + relName[k] + ") " + modeName[mk] + " b";
      // b2, the third Boolean, is the reification variable.
      rows.push_back({"b0 + b1 1 " + rn, {}, 3,
                      [=](Model& m) { linear(m, m.bs({0, 1}), r, 1, Reify(m.b[2], md)); },
                      [=](const Tuple& t) { return reified(holds(t[0] + t[1], r, 1), t[2], md); }});
      // z is at position 0, b0 and b1 at 1 and 2, and the reification variable b2 at 3.
      rows.push_back({"2b0 - b1 z " + rn, {{-2, 3}}, 3,
                      [=](Model& m) { linear(m, IntArgs{2, -1}, m.bs({0, 1}), r, m.x[0], Reify(m.b[2], md)); },
                      [=](const Tuple& t) { return reified(holds(2 * t[1] - t[2], r, t[0]), t[3], md); }});
    }
  }
  return rows;
}

// Pairwise comparison. It is true when no two values are equal, including for tuples of fewer than
// two values.
bool alldiff(const Tuple& t) {
  for (std::size_t i = 0; i < t.size(); ++i)
    for (std::size_t j = i + 1; j < t.size(); ++j)
      if (t[i] == t[j]) return false;
  return true;
}

std::vector<Row> distinctRows() {
  std::vector<Row> rows;
  // name is indexed directly by the level's value.
  const char* name[] = {"", "val", "bnd", "dom"};
  for (IntPropLevel ipl : {IPL_VAL, IPL_BND, IPL_DOM}) {
    // Bounds consistency is claimed for IPL_BND, domain consistency for IPL_DOM, and none for
    // IPL_VAL.
    Level l = ipl == IPL_BND ? Level::Bounds : ipl == IPL_DOM ? Level::Domain : Level::None;
    std::string n = name[ipl];
    rows.push_back({"distinct " + n, {{0, 4}, {0, 4}, {0, 4}, {0, 4}}, 0,
                    [=](Model& m) { distinct(m, m.xs({0, 1, 2, 3}), ipl); }, alldiff, l});
    // Five views share values 0..4 plus one extra value, which makes Hall intervals frequent.
    rows.push_back({"distinct " + n + " (5 views)", {{0, 4}, {0, 4}, {0, 4}, {0, 4}, {0, 5}}, 0,
                    [=](Model& m) { distinct(m, m.xs({0, 1, 2, 3, 4}), ipl); }, alldiff, l});
    rows.push_back({"distinct " + n + " (6 views)", {{0, 5}, {0, 5}, {0, 5}, {0, 5}, {0, 5}, {0, 6}}, 0,
                    [=](Model& m) { distinct(m, m.xs({0, 1, 2, 3, 4, 5}), ipl); }, alldiff, l});
    // The views are x0, x1 + 1, x2 - 1 and x3 + 2, each variable ranging over -2..3.
    rows.push_back({"distinct " + n + " with offsets", {{-2, 3}, {-2, 3}, {-2, 3}, {-2, 3}}, 0,
                    [=](Model& m) { distinct(m, IntArgs{0, 1, -1, 2}, m.xs({0, 1, 2, 3}), ipl); },
                    [](const Tuple& t) { return alldiff({t[0], t[1] + 1, t[2] - 1, t[3] + 2}); }, l});
    // A repeated variable under different offsets is no conflict.
    rows.push_back({"distinct " + n + " x, x + 1, y", {{-2, 2}, {-2, 2}}, 0,
                    [=](Model& m) { distinct(m, IntArgs{0, 1, 0}, m.xs({0, 0, 1}), ipl); },
                    [](const Tuple& t) { return alldiff({t[0], t[0] + 1, t[1]}); }});
    // Wide rows run at value and domain level only.
    if (ipl != IPL_BND)
      rows.push_back({"distinct " + n + " (wide)", {{0, 120, 30}, {0, 120, 30}, {0, 120, 30}, {0, 120, 30}}, 0,
                      [=](Model& m) { distinct(m, m.xs({0, 1, 2, 3}), ipl); }, alldiff, l});
    // No tuple is a solution. Without a claimed level the result may stay unfailed while not all
    // assigned, but every full assignment must fail.
    rows.push_back({"distinct " + n + " x + 1, y, x + 1", {{-2, 2}, {-2, 2}}, 0,
                    [=](Model& m) { distinct(m, IntArgs{1, 0, 1}, m.xs({0, 1, 0}), ipl); },
                    [](const Tuple&) { return false; }});
    // With a level claimed and no solution at all, any domain left would lack support, so at
    // bounds and domain level the propagator must fail outright.
    rows.push_back({"distinct " + n + " x, y, x", {{-2, 2}, {-2, 2}}, 0,
                    [=](Model& m) { distinct(m, m.xs({0, 1, 0}), ipl); }, [](const Tuple&) { return false; }, l});
    // One variable seen through several views under different offsets: no
    // consistency is claimed for such arrays, but every fixpoint must be one.
    rows.push_back({"distinct " + n + " c, c - 3, a - 3, b", {{-1, 3}, {-1, 3}, {-1, 3}}, 0,
                    [=](Model& m) { distinct(m, IntArgs{0, -3, -3, 0}, m.xs({2, 2, 0, 1}), ipl); },
                    [](const Tuple& t) { return alldiff({t[2], t[2] - 3, t[0] - 3, t[1]}); }});
    rows.push_back({"distinct " + n + " a - 2, b - 1, c, c - 2", {{-1, 3}, {-1, 3}, {-1, 3}}, 0,
                    [=](Model& m) { distinct(m, IntArgs{-2, -1, 0, -2}, m.xs({0, 1, 2, 2}), ipl); },
                    [](const Tuple& t) { return alldiff({t[0] - 2, t[1] - 1, t[2], t[2] - 2}); }});
    // x appears under offsets 0, 2 and 4 and y under 1 and 3: six views on three variables over
    // -2..4.
    rows.push_back({"distinct " + n + " x, x + 2, y + 1, z, y + 3, x + 4", {{-2, 4}, {-2, 4}, {-2, 4}}, 0,
                    [=](Model& m) { distinct(m, IntArgs{0, 2, 1, 0, 3, 4}, m.xs({0, 0, 1, 2, 1, 0}), ipl); },
                    [](const Tuple& t) { return alldiff({t[0], t[0] + 2, t[1] + 1, t[2], t[1] + 3, t[0] + 4}); }});
    // Values run from -60 to 60 in steps of 20, with each variable under two offsets.
    rows.push_back({"distinct " + n + " x, y - 1, x - 1, y + 1 (wide)", {{-60, 60, 20}, {-60, 60, 20}}, 0,
                    [=](Model& m) { distinct(m, IntArgs{0, -1, -1, 1}, m.xs({0, 1, 0, 1}), ipl); },
                    [](const Tuple& t) { return alldiff({t[0], t[1] - 1, t[0] - 1, t[1] + 1}); }});
  }
  return rows;
}

std::vector<Row> elementRows() {
  // c holds five constants. The index ranges span -1..5, so -1 and 5 must always be removed.
  static const std::vector<int> c{3, -1, 3, 0, 2};
  // An index selects an entry only when it is 0..4. Predicates test this before indexing.
  auto at = [](int i) { return i >= 0 && i < static_cast<int>(c.size()); };
  // Every row claims domain level, and arrays of variables claim it only for index and result. For
  // example, element c x 3 leaves x in {0, 2}, and element c x x has no solution because no c[i]
  // equals i, so it must fail.
  return {
      {"element c x y", {{-1, 5}, {-2, 4}}, 0,
       [](Model& m) { element(m, IntArgs(c.size(), c.data()), m.x[0], m.x[1]); },
       [=](const Tuple& t) { return at(t[0]) && c[static_cast<std::size_t>(t[0])] == t[1]; }, Level::Domain},
      {"element c x 3", {{-1, 5}}, 0, [](Model& m) { element(m, IntArgs(c.size(), c.data()), m.x[0], 3); },
       [=](const Tuple& t) { return at(t[0]) && c[static_cast<std::size_t>(t[0])] == 3; }, Level::Domain},
      {"element c x x", {{-1, 5}}, 0, [](Model& m) { element(m, IntArgs(c.size(), c.data()), m.x[0], m.x[0]); },
       [=](const Tuple& t) { return at(t[0]) && c[static_cast<std::size_t>(t[0])] == t[0]; }, Level::Domain},
      {"element a x y", {{-2, 2}, {-2, 2}, {-2, 2}, {-1, 3}, {-2, 2}}, 0,
       [](Model& m) { element(m, m.xs({0, 1, 2}), m.x[3], m.x[4]); },
       [](const Tuple& t) { return t[3] >= 0 && t[3] < 3 && t[static_cast<std::size_t>(t[3])] == t[4]; },
       Level::Domain, {3, 4}},
      {"element a x 1", {{-2, 2}, {-2, 2}, {-2, 2}, {-1, 3}}, 0,
       [](Model& m) { element(m, m.xs({0, 1, 2}), m.x[3], 1); },
       [](const Tuple& t) { return t[3] >= 0 && t[3] < 3 && t[static_cast<std::size_t>(t[3])] == 1; },
       Level::Domain, {3}},
      {"element (a0) x y", {{-2, 2}, {-1, 1}, {-2, 2}}, 0, [](Model& m) { element(m, m.xs({0}), m.x[1], m.x[2]); },
       [](const Tuple& t) { return t[1] == 0 && t[0] == t[2]; }, Level::Domain, {1, 2}},
      {"element c x y (wide)", {{-1, 5}, {-200, 400, 100}}, 0,
       [](Model& m) { element(m, IntArgs{300, -100, 300, 0, 200}, m.x[0], m.x[1]); },
       [](const Tuple& t) {
         // w repeats the posted constants, and the index is checked before use.
         static const int w[] = {300, -100, 300, 0, 200};
         return t[0] >= 0 && t[0] < 5 && w[t[0]] == t[1];
       },
       Level::Domain},
      {"element a x x", {{-1, 3}, {-1, 3}, {-1, 3}, {-1, 3}}, 0,
       [](Model& m) { element(m, m.xs({0, 1, 2}), m.x[3], m.x[3]); },
       [](const Tuple& t) { return t[3] >= 0 && t[3] < 3 && t[static_cast<std::size_t>(t[3])] == t[3]; },
       Level::Domain, {3}},
      // One variable twice in the array, and also as the result.
      {"element (a, a, b) x y", {{-2, 2}, {-2, 2}, {-1, 3}, {-2, 2}}, 0,
       [](Model& m) { element(m, m.xs({0, 0, 1}), m.x[2], m.x[3]); },
       [](const Tuple& t) {
         // The array is (a, a, b), with index t[2] and result t[3].
         const int a[] = {t[0], t[0], t[1]};
         return t[2] >= 0 && t[2] < 3 && a[t[2]] == t[3];
       },
       Level::Domain, {2, 3}},
      {"element (a, y, a) x y", {{-2, 2}, {-1, 3}, {-2, 2}}, 0,
       [](Model& m) { element(m, m.xs({0, 2, 0}), m.x[1], m.x[2]); },
       [](const Tuple& t) {
         // The array is (a, y, a). Index 1 selects y itself, so y = y holds for any y.
         const int a[] = {t[0], t[2], t[0]};
         return t[1] >= 0 && t[1] < 3 && a[t[1]] == t[2];
       },
       Level::Domain, {1, 2}},
      // Index and result shared with the array: y = (a0, x, y)[x].
      {"element (a0, x, y) x y", {{-1, 3}, {-1, 3}, {-1, 3}}, 0,
       [](Model& m) { element(m, m.xs({0, 1, 2}), m.x[1], m.x[2]); },
       [](const Tuple& t) { return t[1] >= 0 && t[1] < 3 && t[static_cast<std::size_t>(t[1])] == t[2]; },
       Level::Domain, {1, 2}},
      // y = (x, y, a2)[x].
      {"element (x, y, a2) x y", {{-1, 3}, {-1, 3}, {-1, 3}}, 0,
       [](Model& m) { element(m, m.xs({0, 1, 2}), m.x[0], m.x[1]); },
       [](const Tuple& t) { return t[0] >= 0 && t[0] < 3 && t[static_cast<std::size_t>(t[0])] == t[1]; },
       Level::Domain, {0, 1}},
  };
}

// Squares in long long.
long long ipow2(long long v) { return v * v; }

std::vector<Row> arithmeticRows() {
  // Minimum and maximum of the first n values of t.
  auto imin = [](const Tuple& t, long n) { return *std::min_element(t.begin(), t.begin() + n); };
  auto imax = [](const Tuple& t, long n) { return *std::max_element(t.begin(), t.begin() + n); };
  // No row claims a level. Division and remainder follow C++: quotients truncate toward zero and
  // remainders take the dividend's sign, for example -7 / 2 = -3 and -7 % 3 = -1, and a zero
  // divisor is no solution. In mult near the limit, only 46339 * 46341, 46340 * 46340 and 46341 *
  // 46339 land in z's range, while 46338 * 46342 = 2147395596 misses it by one.
  return {
      {"abs", {{-4, 4}, {-2, 5}}, 0, [](Model& m) { abs(m, m.x[0], m.x[1]); },
       [](const Tuple& t) { return std::abs(t[0]) == t[1]; }},
      {"abs x x", {{-3, 3}}, 0, [](Model& m) { abs(m, m.x[0], m.x[0]); },
       [](const Tuple& t) { return std::abs(t[0]) == t[0]; }},
      {"min x y z", {{-3, 3}, {-3, 3}, {-3, 3}}, 0, [](Model& m) { min(m, m.x[0], m.x[1], m.x[2]); },
       [=](const Tuple& t) { return imin(t, 2) == t[2]; }},
      {"max x y z", {{-3, 3}, {-3, 3}, {-3, 3}}, 0, [](Model& m) { max(m, m.x[0], m.x[1], m.x[2]); },
       [=](const Tuple& t) { return imax(t, 2) == t[2]; }},
      {"min of 3", {{-2, 3}, {-2, 3}, {-2, 3}, {-2, 3}}, 0, [](Model& m) { min(m, m.xs({0, 1, 2}), m.x[3]); },
       [=](const Tuple& t) { return imin(t, 3) == t[3]; }},
      {"max of 3", {{-2, 3}, {-2, 3}, {-2, 3}, {-2, 3}}, 0, [](Model& m) { max(m, m.xs({0, 1, 2}), m.x[3]); },
       [=](const Tuple& t) { return imax(t, 3) == t[3]; }},
      {"min of 1", {{-3, 3}, {-3, 3}}, 0, [](Model& m) { min(m, m.xs({0}), m.x[1]); },
       [](const Tuple& t) { return t[0] == t[1]; }},
      {"min x y x", {{-3, 3}, {-3, 3}}, 0, [](Model& m) { min(m, m.x[0], m.x[1], m.x[0]); },
       [](const Tuple& t) { return std::min(t[0], t[1]) == t[0]; }},
      {"mult", {{-3, 3}, {-3, 3}, {-7, 7}}, 0, [](Model& m) { mult(m, m.x[0], m.x[1], m.x[2]); },
       [](const Tuple& t) { return t[0] * t[1] == t[2]; }},
      {"mult x x y", {{-3, 3}, {-2, 9}}, 0, [](Model& m) { mult(m, m.x[0], m.x[0], m.x[1]); },
       [](const Tuple& t) { return t[0] * t[0] == t[1]; }},
      {"mult x y x", {{-3, 3}, {-3, 3}}, 0, [](Model& m) { mult(m, m.x[0], m.x[1], m.x[0]); },
       [](const Tuple& t) { return t[0] * t[1] == t[0]; }},
      {"sqr", {{-4, 4}, {-2, 12}}, 0, [](Model& m) { sqr(m, m.x[0], m.x[1]); },
       [](const Tuple& t) { return ipow2(t[0]) == t[1]; }},
      {"div", {{-7, 7}, {-3, 3}, {-4, 4}}, 0, [](Model& m) { div(m, m.x[0], m.x[1], m.x[2]); },
       [](const Tuple& t) { return t[1] != 0 && t[0] / t[1] == t[2]; }},
      {"mod", {{-7, 7}, {-4, 4}, {-4, 4}}, 0, [](Model& m) { mod(m, m.x[0], m.x[1], m.x[2]); },
       [](const Tuple& t) { return t[1] != 0 && t[0] % t[1] == t[2]; }},
      {"divmod", {{-6, 6}, {-3, 3}, {-3, 3}, {-3, 3}}, 0,
       [](Model& m) { divmod(m, m.x[0], m.x[1], m.x[2], m.x[3]); },
       [](const Tuple& t) { return t[1] != 0 && t[0] / t[1] == t[2] && t[0] % t[1] == t[3]; }},
      {"div x y x", {{-4, 4}, {-3, 3}}, 0, [](Model& m) { div(m, m.x[0], m.x[1], m.x[0]); },
       [](const Tuple& t) { return t[1] != 0 && t[0] / t[1] == t[0]; }},
      {"abs (wide)", {{-200, 200, 50}, {-100, 300, 50}}, 0, [](Model& m) { abs(m, m.x[0], m.x[1]); },
       [](const Tuple& t) { return std::abs(t[0]) == t[1]; }},
      {"mult (wide)", {{-90, 90, 30}, {-90, 90, 30}, {-8100, 8100, 900}}, 0,
       [](Model& m) { mult(m, m.x[0], m.x[1], m.x[2]); }, [](const Tuple& t) { return t[0] * t[1] == t[2]; }},
      {"mod (wide)", {{-700, 700, 100}, {-300, 300, 100}, {-300, 300, 100}}, 0,
       [](Model& m) { mod(m, m.x[0], m.x[1], m.x[2]); },
       [](const Tuple& t) { return t[1] != 0 && t[0] % t[1] == t[2]; }},
      // Products and quotients at the integer limits (46340^2 = 2147395600,
      // 46342^2 is beyond them).
      {"mult (near the limit)", {{46338, 46342}, {46338, 46342}, {2147395597, 2147395603}}, 0,
       [](Model& m) { mult(m, m.x[0], m.x[1], m.x[2]); },
       [](const Tuple& t) { return static_cast<long long>(t[0]) * t[1] == t[2]; }},
      {"abs (near the limits)", {{Int::Limits::min, Int::Limits::min + 4}, {Int::Limits::max - 4, Int::Limits::max}},
       0, [](Model& m) { abs(m, m.x[0], m.x[1]); },
       [](const Tuple& t) { return -static_cast<long long>(t[0]) == t[1]; }},
      {"div (near the limits)",
       {{Int::Limits::min, Int::Limits::min + 2}, {-2, 2}, {Int::Limits::max - 2, Int::Limits::max}}, 0,
       [](Model& m) { div(m, m.x[0], m.x[1], m.x[2]); },
       [](const Tuple& t) { return t[1] != 0 && t[0] / t[1] == t[2]; }},
  };
}

// Two-input reference on 0/1 values. The final return is reached only for a code outside the five
// operations.
bool op(BoolOpType o, int a, int b) {
  switch (o) {
    case BOT_AND: return a && b;
    case BOT_OR: return a || b;
    case BOT_IMP: return !a || b;
    case BOT_EQV: return a == b;
    case BOT_XOR: return a != b;
  }
  return false;
}

/// op over all of x, implication right-associated, equivalence left.
int nop(BoolOpType o, const Tuple& x) {
  // Implication on (1, 1, 0) gives 1 -> (1 -> 0) = 1 -> 0 = 0. Equivalence folds from the left, as
  // ((x0 = x1) = x2), and xor is the parity of the ones. With one input, implication and
  // equivalence return it unchanged.
  switch (o) {
    case BOT_AND: return std::all_of(x.begin(), x.end(), [](int v) { return v == 1; });
    case BOT_OR: return std::any_of(x.begin(), x.end(), [](int v) { return v == 1; });
    case BOT_IMP: {
      int r = x.back();
      // i runs from size - 2 down to 0. Decrementing inside the test keeps the unsigned index from
      // wrapping below zero.
      for (std::size_t i = x.size() - 1; i-- > 0;) r = op(BOT_IMP, x[i], r);
      return r;
    }
    case BOT_EQV: {
      int r = x.front();
      for (std::size_t i = 1; i < x.size(); ++i) r = op(BOT_EQV, r, x[i]);
      return r;
    }
    case BOT_XOR: return static_cast<int>(std::count(x.begin(), x.end(), 1) % 2);
  }
  return 0;
}

std::vector<Row> booleanRows() {
  std::vector<Row> rows;
  const BoolOpType ops[] = {BOT_AND, BOT_OR, BOT_IMP, BOT_EQV, BOT_XOR};
  const char* opName[] = {"and", "or", "imp", "eqv", "xor"};
  for (int k = 0; k < 5; ++k) {
    BoolOpType o = ops[k];
    std::string n = opName[k];
    // Two-input operations are domain consistent by enumeration; so is
    // parity (n-ary xor and eqv).
    rows.push_back({"b0 " + n + " b1 = b2", {}, 3, [=](Model& m) { rel(m, m.b[0], o, m.b[1], m.b[2]); },
                    [=](const Tuple& t) { return op(o, t[0], t[1]) == t[2]; }, Level::Domain});
    for (int c : {0, 1})
      rows.push_back({"b0 " + n + " b1 = " + std::to_string(c), {}, 2,
                      [=](Model& m) { rel(m, m.b[0], o, m.b[1], c); },
                      [=](const Tuple& t) { return op(o, t[0], t[1]) == c; }, Level::Domain});
    // b0 on both sides: for example, b0 and b1 = b0 holds whenever b0 = 0 or b1 = 1.
    rows.push_back({"b0 " + n + " b1 = b0", {}, 2, [=](Model& m) { rel(m, m.b[0], o, m.b[1], m.b[0]); },
                    [=](const Tuple& t) { return op(o, t[0], t[1]) == t[0]; }, Level::Domain});
    // Both inputs are one variable: for example, b0 xor b0 = b1 forces b1 = 0.
    rows.push_back({"b0 " + n + " b0 = b1", {}, 2, [=](Model& m) { rel(m, m.b[0], o, m.b[0], m.b[1]); },
                    [=](const Tuple& t) { return op(o, t[0], t[0]) == t[1]; }, Level::Domain});
    // Among the n-ary rows, only xor and eqv claim domain consistency.
    Level nl = o == BOT_XOR || o == BOT_EQV ? Level::Domain : Level::None;
    rows.push_back({n + "(b0, b1, b2) = b3", {}, 4, [=](Model& m) { rel(m, o, m.bs({0, 1, 2}), m.b[3]); },
                    [=](const Tuple& t) { return nop(o, {t[0], t[1], t[2]}) == t[3]; }, nl});
    for (int c : {0, 1})
      rows.push_back({n + "(b0, b1, b2, b3) = " + std::to_string(c), {}, 4,
                      [=](Model& m) { rel(m, o, m.bs({0, 1, 2, 3}), c); },
                      [=](const Tuple& t) { return nop(o, {t[0], t[1], t[2], t[3]}) == c; }, nl});
    rows.push_back({n + "(b0) = b1", {}, 2, [=](Model& m) { rel(m, o, m.bs({0}), m.b[1]); },
                    [=](const Tuple& t) { return nop(o, {t[0]}) == t[1]; }, nl});
    // b0 appears twice. Under xor it cancels, so b2 must equal b1.
    rows.push_back({n + "(b0, b1, b0) = b2", {}, 3, [=](Model& m) { rel(m, o, m.bs({0, 1, 0}), m.b[2]); },
                    [=](const Tuple& t) { return nop(o, {t[0], t[1], t[0]}) == t[2]; }});
  }
  for (BoolOpType o : {BOT_AND, BOT_OR}) {
    std::string n = o == BOT_AND ? "and" : "or";
    // b0 and b1 are positive literals, b2 and b3 negated ones, and b4 is the result.
    rows.push_back({"clause " + n + "(b0, b1, !b2, !b3) = b4", {}, 5,
                    [=](Model& m) { clause(m, o, m.bs({0, 1}), m.bs({2, 3}), m.b[4]); },
                    [=](const Tuple& t) { return nop(o, {t[0], t[1], 1 - t[2], 1 - t[3]}) == t[4]; }});
    for (int c : {0, 1})
      rows.push_back({"clause " + n + "(b0, !b1, !b2) = " + std::to_string(c), {}, 3,
                      [=](Model& m) { clause(m, o, m.bs({0}), m.bs({1, 2}), c); },
                      [=](const Tuple& t) { return nop(o, {t[0], 1 - t[1], 1 - t[2]}) == c; }});
    // b0 is both positive and negated, so OR is always 1 and AND always 0. b2 is decided
    // regardless of b0 and b1.
    rows.push_back({"clause " + n + "(b0, !b0, b1) = b2", {}, 3,
                    [=](Model& m) { clause(m, o, m.bs({0, 1}), m.bs({0}), m.b[2]); },
                    [=](const Tuple& t) { return nop(o, {t[0], t[1], 1 - t[0]}) == t[2]; }});
  }
  return rows;
}

std::vector<Row> orderRows() {
  std::vector<Row> rows;
  // Offsets include 0. With p0 = p1 = 0 and x0 = x1, both choices of b hold, so b must stay open.
  for (int p0 : {0, 2})
    for (int p1 : {0, 3})
      rows.push_back({"order p0 " + std::to_string(p0) + " p1 " + std::to_string(p1), {{0, 6}, {0, 6}}, 1,
                      [=](Model& m) {
                        TARVANE_POST_CHECK(m, Int::Order::OrderProp::post(m, m.x[0], m.x[1], m.b[0], p0, p1));
                      },
                      [=](const Tuple& t) {
                        // The tuple is (x0, x1, b).
                        return (t[2] == 0 && t[0] + p0 <= t[1]) || (t[2] == 1 && t[1] + p1 <= t[0]);
                      }});
  return rows;
}

/// count, global cardinality, inverse channel and lexicographic order.
std::vector<Row> globalRows() {
  std::vector<Row> rows;
  // Counts how many of the first three entries equal y.
  auto count3 = [](const Tuple& t, int y) {
    return static_cast<int>(t[0] == y) + static_cast<int>(t[1] == y) + static_cast<int>(t[2] == y);
  };
  for (int k = 0; k < 6; ++k) {
    IntRelType r = rels[k];
    std::string n = relName[k];
    // A constant value: every relation is domain consistent.
    rows.push_back({"count(x0..x2 = 1) " + n + " z", {{-1, 2}, {-1, 2}, {-1, 2}, {-1, 4}}, 0,
                    [=](Model& m) { count(m, m.xs({0, 1, 2}), 1, r, m.x[3]); },
                    [=](const Tuple& t) { return holds(count3(t, 1), r, t[3]); }, Level::Domain});
    rows.push_back({"count(x0..x2 = y) " + n + " 1", {{-1, 2}, {-1, 2}, {-1, 2}, {-1, 2}}, 0,
                    [=](Model& m) { count(m, m.xs({0, 1, 2}), m.x[3], r, 1); },
                    [=](const Tuple& t) { return holds(count3(t, t[3]), r, 1); }});
    // x0 appears twice in the array, x2 is the value sought, and x1 is both an array element and
    // the count.
    rows.push_back({"count(x0, x1, x0 = y) " + n + " x1", {{-1, 2}, {-1, 3}, {-1, 2}}, 0,
                    [=](Model& m) { count(m, m.xs({0, 1, 0}), m.x[2], r, m.x[1]); },
                    [=](const Tuple& t) { return holds(count3({t[0], t[1], t[0]}, t[2]), r, t[1]); }});
  }
  // Closed requires every variable to take 0 or 2. Open also allows the other values of -1..3.
  for (bool closed : {true, false})
    for (IntPropLevel ipl : {IPL_VAL, IPL_DOM}) {
      std::string n = std::string(closed ? "closed" : "open") + (ipl == IPL_DOM ? " (dom)" : "");
      // Counts the zeros and twos among x0..x3 and compares them with c0 and c2. In closed mode,
      // any other value rejects the tuple.
      auto fits = [=](const Tuple& t, int c0, int c2) {
        int k0 = 0, k2 = 0;
        for (int i = 0; i < 4; ++i) {
          k0 += t[static_cast<std::size_t>(i)] == 0 ? 1 : 0;
          k2 += t[static_cast<std::size_t>(i)] == 2 ? 1 : 0;
          if (closed && t[static_cast<std::size_t>(i)] != 0 && t[static_cast<std::size_t>(i)] != 2) return false;
        }
        return k0 == c0 && k2 == c2;
      };
      // 0 must occur 1..2 times and 2 must occur 1..3 times, and the predicate tries every pair of
      // counts. Domain level is claimed only for IPL_DOM.
      rows.push_back({"gcc " + n + " x0..x3 {0: 1..2, 2: 1..3}", {{-1, 3}, {-1, 3}, {-1, 3}, {-1, 3}}, 0,
                      [=](Model& m) {
                        Int::GCC::post(m, m.xs({0, 1, 2, 3}), IntSetArgs{IntSet(1, 2), IntSet(1, 3)}, IntArgs{0, 2},
                                       closed, ipl);
                      },
                      [=](const Tuple& t) {
                        for (int c0 = 1; c0 <= 2; ++c0)
                          for (int c2 = 1; c2 <= 3; ++c2)
                            if (fits(t, c0, c2)) return true;
                        return false;
                      },
                      ipl == IPL_DOM ? Level::Domain : Level::None});
      // x4 (0..3) and x5 (-1..2) are the counts of 0 and 2. x5 = -1 can never be a count.
      rows.push_back({"gcc " + n + " x0..x3 {0: y0, 2: y1}", {{-1, 3}, {-1, 3}, {-1, 3}, {-1, 3}, {0, 3}, {-1, 2}}, 0,
                      [=](Model& m) { Int::GCC::post(m, m.xs({0, 1, 2, 3}), m.xs({4, 5}), IntArgs{0, 2}, closed, ipl); },
                      [=](const Tuple& t) { return fits(t, t[4], t[5]); }});
    }
  for (IntPropLevel ipl : {IPL_VAL, IPL_BND, IPL_DOM}) {
    std::string n = ipl == IPL_VAL ? "val" : ipl == IPL_BND ? "bnd" : "dom";
    // The predicate requires x_i + 1 = j exactly when y_j - 1 = i, for i and j in 0..2, with every
    // x_i in -1..1. For example, x0 = -1 pairs with y0 = 1. No level is claimed.
    rows.push_back({"inverse " + n + " x0..x2, y0..y2 (offsets 1, -1)",
                    {{-2, 2}, {-2, 2}, {-2, 2}, {0, 4}, {0, 4}, {0, 4}}, 0,
                    [=](Model& m) { channel(m, m.xs({0, 1, 2}), 1, m.xs({3, 4, 5}), -1, ipl); },
                    [](const Tuple& t) {
                      for (int i = 0; i < 3; ++i)
                        for (int j = 0; j < 3; ++j)
                          if ((t[static_cast<std::size_t>(i)] == j - 1) != (t[static_cast<std::size_t>(3 + j)] == i + 1))
                            return false;
                      for (int i = 0; i < 3; ++i)
                        if (t[static_cast<std::size_t>(i)] < -1 || t[static_cast<std::size_t>(i)] > 1) return false;
                      return true;
                    }});
  }
  for (int k = 0; k < 6; ++k) {
    IntRelType r = rels[k];
    std::string n = relName[k];
    // Only the ordering relations claim bounds consistency.
    const bool order = r != IRT_EQ && r != IRT_NQ;
    // std::vector compares lexicographically, so tuples of different lengths compare as well, a
    // proper prefix being smaller: (0, 1) < (0, 1, 0).
    auto cmp = [=](const Tuple& x, const Tuple& y) {
      switch (r) {
        case IRT_EQ: return x == y;
        case IRT_NQ: return x != y;
        case IRT_LQ: return x <= y;
        case IRT_LE: return x < y;
        case IRT_GQ: return x >= y;
        default: return x > y;
      }
    };
    rows.push_back({"(x0, x1, x2) " + n + " (x3, x4, x5)", {{-1, 2}, {-1, 2}, {-1, 2}, {-1, 2}, {-1, 2}, {-1, 2}}, 0,
                    [=](Model& m) { rel(m, m.xs({0, 1, 2}), r, m.xs({3, 4, 5})); },
                    [=](const Tuple& t) { return cmp({t[0], t[1], t[2]}, {t[3], t[4], t[5]}); },
                    order ? Level::Bounds : Level::None});
    // (x0, x1) never equals (x2), so = must fail and != holds everywhere.
    rows.push_back({"(x0, x1) " + n + " (x2)", {{-1, 2}, {-1, 2}, {-1, 2}}, 0,
                    [=](Model& m) { rel(m, m.xs({0, 1}), r, m.xs({2})); },
                    [=](const Tuple& t) { return cmp({t[0], t[1]}, {t[2]}); }, order ? Level::Bounds : Level::None});
    // A pair against its reverse: <= holds exactly when x0 <= x1.
    rows.push_back({"(x0, x1) " + n + " (x1, x0)", {{-1, 2}, {-1, 2}}, 0,
                    [=](Model& m) { rel(m, m.xs({0, 1}), r, m.xs({1, 0})); },
                    [=](const Tuple& t) { return cmp({t[0], t[1]}, {t[1], t[0]}); }});
    // Three Booleans against two, with domain level claimed for the ordering relations.
    rows.push_back({"(b0, b1, b2) " + n + " (b3, b4)", {}, 5,
                    [=](Model& m) { rel(m, m.bs({0, 1, 2}), r, m.bs({3, 4})); },
                    [=](const Tuple& t) { return cmp({t[0], t[1], t[2]}, {t[3], t[4]}); },
                    order ? Level::Domain : Level::None});
  }
  return rows;
}

/// Inputs on which a check once failed: a row name, D2 and D1.
struct Fixture {
  // The row to run, looked up by exact name.
  std::string row;
  Doms d2, d1;
};

// Each entry runs one check() with its D2 and D1. In the first entry, x = y at domain level must
// leave {1,5} for both variables after D1.
const Fixture fixtures[] = {
    // Equality on domains stopped once sizes and bounds agreed, which does
    // not make the domains equal: 3 and 4 stayed.
    {"x = y (dom)", {{1, 3, 5}, {1, 4, 5}}, {{1, 3, 5}, {1, 5}}},
    {"element a x y", {{0}, {0}, {1, 3, 5}, {2}, {1, 4, 5}}, {{0}, {0}, {1, 3, 5}, {2}, {1, 5}}},
    // Index shared with the result or the array: index 1 has no support
    // since x = 1 forces the shared view to 1 as well.
    {"element a x x", {{0}, {0, 2}, {1, 2}, {1, 2}}, {{0}, {2}, {1, 2}, {1, 2}}},
    {"element (a0, x, y) x y", {{0}, {0, 1, 2}, {0, 2}}, {{0}, {0, 1, 2}, {2}}},
    // Two-input operations on one variable twice: b0 = (b0 -> b1) needs
    // b0 = b1 = 1, which enumerating the views independently did not see.
    {"b0 imp b1 = b0", {{0, 1}, {0, 1}}, {{0, 1}, {1}}},
    // A value removed from one view assigned the variable that another view
    // already passed by the scan shows: that view was never revisited.
    {"distinct val c, c - 3, a - 3, b", {{0}, {0, 1}, {0, 1}}, {{0}, {0, 1}, {0, 1}}},
    // Pruning one view of c changes another: the matching must run again.
    {"distinct dom a - 2, b - 1, c, c - 2", {{0, 1}, {0, 1}, {0, 1, 2}}, {{0, 1}, {0, 1}, {0, 1, 2}}},
    {"distinct bnd a - 2, b - 1, c, c - 2", {{0, 1}, {0, 1}, {0, 1, 2}}, {{0, 1}, {0, 1}, {0, 1, 2}}},
};

// Defined at the end of the file, after the tests that use it.
std::vector<Row> allRows();

TEST(PropagationAudit, Fixtures) {
  std::vector<Row> rows = allRows();
  // Seeds from 9000 drive only the random parts of check(): the tell order, the interleaved
  // status() calls and the full assignment.
  unsigned int seed = 9000;
  for (const Fixture& f : fixtures) {
    // find_if takes the first row with that name.
    auto r = std::find_if(rows.begin(), rows.end(), [&](const Row& x) { return x.name == f.row; });
    ASSERT_NE(r, rows.end()) << f.row;
    Audit a(*r, seed++);
    a.check(f.d2, f.d1);
    EXPECT_TRUE(a.ok()) << f.row;
  }
}

// The smallest arrays on which views of one variable under different offsets
// left work after status(): (c, c - 3, a - 3, b) needs value propagation to
// revisit a view the scan had passed, (a - 2, b - 1, c, c - 2) a second
// matching after c lost 0. One status() must reach what these domains allow.
TEST(PropagationAudit, RepeatedVariableReachesFixpoint) {
  struct Case {
    IntPropLevel ipl;
    std::vector<int> offsets, vars;  // vars: 0 = a, 1 = b, 2 = c
    Doms d, expected;
  };
  // First case: a = 0 makes a - 3 = -3, so c - 3 cannot be -3 and c = 1. The view c is then 1, so
  // b = 0, and the views are 1, -2, -3 and 0.
  const Doms first{{0}, {0, 1}, {0, 1}}, firstSolved{{0}, {0}, {1}};
  // Second case: c = 0 puts c - 2 at -2, forcing a - 2 = -1, which leaves both values of b - 1
  // taken. c = 1 gives a = 0, b = 1, and c = 2 gives a = 0, b = 0, so a = 0, b keeps both values
  // and c keeps 1 and 2.
  const Doms second{{0, 1}, {0, 1}, {0, 1, 2}}, secondSolved{{0}, {0, 1}, {1, 2}};
  // The first domains run at all three levels, the second at bounds and domain level only.
  const Case cases[] = {
      {IPL_VAL, {0, -3, -3, 0}, {2, 2, 0, 1}, first, firstSolved},
      {IPL_BND, {0, -3, -3, 0}, {2, 2, 0, 1}, first, firstSolved},
      {IPL_DOM, {0, -3, -3, 0}, {2, 2, 0, 1}, first, firstSolved},
      {IPL_BND, {-2, -1, 0, -2}, {0, 1, 2, 2}, second, secondSolved},
      {IPL_DOM, {-2, -1, 0, -2}, {0, 1, 2, 2}, second, secondSolved},
  };
  for (const Case& k : cases) {
    Model m(k.d, 3);
    IntVarArgs x;
    for (int i : k.vars) x << m.x[i];
    // Offsets pair with the views in x by position.
    distinct(m, IntArgs(static_cast<int>(k.offsets.size()), k.offsets.data()), x, k.ipl);
    ASSERT_NE(m.status(), SS_FAILED);
    // Compared as printed strings, so a mismatch shows both domain lists.
    EXPECT_EQ(show(m.doms()), show(k.expected)) << "level " << k.ipl << " on " << show(k.d);
  }
}

// Each table starts from its own seed, and audit() advances it per row.
TEST(PropagationAudit, Relations) { audit(relRows(), 1000); }
TEST(PropagationAudit, ReifiedRelationsAndLinear) { audit(reifiedRows(), 2000); }
TEST(PropagationAudit, Linear) { audit(linearRows(), 3000); }
TEST(PropagationAudit, BooleanLinear) { audit(booleanLinearRows(), 3500); }
TEST(PropagationAudit, Distinct) { audit(distinctRows(), 4000); }
TEST(PropagationAudit, Element) { audit(elementRows(), 5000); }
TEST(PropagationAudit, Arithmetic) { audit(arithmeticRows(), 6000); }
TEST(PropagationAudit, Boolean) { audit(booleanRows(), 7000); }
TEST(PropagationAudit, Order) { audit(orderRows(), 8000); }
TEST(PropagationAudit, Globals) { audit(globalRows(), 8500); }

// Concatenates every table in a fixed order. Only the Fixtures test uses the result, to find rows
// by name.
std::vector<Row> allRows() {
  std::vector<Row> all;
  for (auto table :
       {relRows, reifiedRows, linearRows, booleanLinearRows, distinctRows, elementRows, arithmeticRows, booleanRows, orderRows,
        globalRows}) {
    std::vector<Row> t = table();
    all.insert(all.end(), t.begin(), t.end());
  }
  return all;
}

}  // namespace
