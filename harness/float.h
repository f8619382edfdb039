// The float propagator harness: checks a constraint over float variables
// against its declarative meaning, the way the integer harness does for
// integer constraints.
//
// Float variables hold intervals of doubles, so an assignment gives every
// variable a small interval (two adjacent doubles, or one double), and a
// test's solution predicate answers true, false or maybe: some assignments
// cannot be decided under rounding, and no check that depends on the answer
// is made for them. For each assignment the harness builds fresh spaces in
// several orders of posting, assigning, pruning and disabling, compares the
// outcome with the answer, checks the control variable of reified
// constraints, and verifies that depth-first search finds a solution
// matching each solution assignment. A failed check is never thrown: run()
// writes a report to Test::olog (when logging) and returns false.
#pragma once

#include <ostream>
#include <string>

#include "harness/test.h"
#include "kernel/kernel.h"

namespace Test::Float {

using Tarvane::FloatNum;
using Tarvane::FloatRelType;
using Tarvane::FloatVal;
using Tarvane::FloatVarArray;
using Tarvane::Reify;
using Tarvane::ReifyMode;
using Tarvane::Space;
using Generator = Tarvane::Support::Rnd;

/// Answers of a solution predicate.
enum MaybeType { MT_FALSE = 0, MT_TRUE = 1, MT_MAYBE = 2 };

/// The rounding mode set upward for a scope; the previous mode comes back
/// at its end (also when the scope is left by an exception).
class UpwardScope {
public:
  UpwardScope();
  ~UpwardScope();
  UpwardScope(const UpwardScope&) = delete;
  UpwardScope& operator=(const UpwardScope&) = delete;

private:
  int mode_;
};

/// A random fraction in [0, 1): a draw below 2147483646 divided by
/// 2147483646, rounded downward, computed under upward rounding.
double fraction(Generator& rand);
/// a + f (b - a), not above the exact value; in [a, b) for a < b.
double lower_point(double a, double b, double f);
/// b - f (b - a), not below the exact value; in (a, b] for a < b.
double upper_point(double a, double b, double f);

class Test;

/// A source of assignments of n intervals from a domain d. The current
/// assignment is valid while has_more() holds; next() advances.
class Assignment {
public:
  Assignment(int n0, const FloatVal& d0) : n(n0), d(d0) {}
  virtual bool has_more() const = 0;
  virtual void next(Generator& rand) = 0;
  virtual FloatVal operator[](int i) const = 0;
  virtual void set(int i, const FloatVal& v) = 0;
  virtual ~Assignment() = default;
  int size() const noexcept { return n; }

protected:
  int n;
  FloatVal d;
};

/// Every combination of the points d.lo, d.lo + step, ... (each as the
/// interval [v, nextafter(v, v + 1)]), the last position moving fastest.
class CpltAssignment : public Assignment {
public:
  CpltAssignment(int n, const FloatVal& d, FloatNum step);
  ~CpltAssignment() override;
  bool has_more() const override;
  void next(Generator& rand) override;
  FloatVal operator[](int i) const override;
  void set(int i, const FloatVal& v) override;

protected:
  FloatVal* dsv;
  FloatNum step;
  /// Position i back to [d.lo, nextafter(d.lo, d.hi)].
  void reset(int i);
  /// Position i moved on by step.
  void advance(int i);
};

/// Positions 0 .. n-2 enumerated completely; the last position is filled by
/// the owning test's extendAssignment.
class ExtAssignment : public CpltAssignment {
public:
  ExtAssignment(int n, const FloatVal& d, FloatNum step, const Test* t, Generator& rand);
  void next(Generator& rand) override;

private:
  const Test* test;
};

/// A number of random assignments, each position a single point of d.
class RandomAssignment : public Assignment {
public:
  RandomAssignment(int n, const FloatVal& d, int count, Generator& rand);
  ~RandomAssignment() override;
  bool has_more() const override;
  void next(Generator& rand) override;
  FloatVal operator[](int i) const override;
  void set(int i, const FloatVal& v) override;

private:
  FloatVal* vals;
  int remaining;
  void fill(Generator& rand);
};

/// Writes "{[lo,hi],[lo,hi]}".
std::ostream& operator<<(std::ostream& os, const Assignment& a);

/// The space every check of the harness runs in.
class TestSpace : public Space {
public:
  FloatVal domain;
  FloatNum step;
  FloatVarArray x;
  Reify control;
  Test* test;
  bool reified_post;

  TestSpace(int n, FloatVal& d, FloatNum step, Test* t);
  TestSpace(int n, FloatVal& d, FloatNum step, Test* t, ReifyMode rm);
  TestSpace(TestSpace& s);
  Space* copy() override;
  /// Keeps x_i >= a[i].lo for every i (search restarts from an assignment).
  virtual void dropUntil(const Assignment& a);

  void post();
  bool failed();
  int propagators();
  void disable();
  void enable();
  bool assigned() const;
  void rel(int i, FloatRelType frt, FloatVal v);
  void rel(bool sol);
  void assign(const Assignment& a, MaybeType& sol, bool skip, Generator& rand);
  bool matchAssignment(const Assignment& a) const;
  void bound(Generator& rand);
  /// Bisects the widest unassigned variable (dirs[i] != 0: keep the lower
  /// half); returns its new width.
  FloatNum cut(int* dirs);
  void prune(int i, Generator& rand);
  void prune(Generator& rand);
  bool prune(const Assignment& a, bool testfix, Generator& rand);
  TestSpace* cloneTest();

private:
  /// The first unassigned variable cyclically from a random one.
  int rndvar(Generator& rand);
};

/// Base of every float constraint test.
class Test : public Base {
public:
  int var_count;
  FloatVal domain;
  FloatNum step;
  int assignment_type;  ///< 0 complete, 1 random, 2 extended
  bool reifiable;
  int reify_modes;
  bool check_search;
  bool check_fixpoint;
  bool check_subsumption;

  /// A test named "Float::" + s over a variables with domain d.
  Test(const std::string& s, int a, const FloatVal& d, FloatNum st, int at, bool r,
       TestTags tags = TestTags(TestTags::STANDARD));
  /// The same with domain [min, max].
  Test(const std::string& s, int a, FloatNum min, FloatNum max, FloatNum st, int at, bool r,
       TestTags tags = TestTags(TestTags::STANDARD));

  bool run() override;
  virtual Assignment* assignment() const;
  virtual bool extendAssignment(Assignment& a) const;
  virtual MaybeType is_solution(const Assignment& a) const = 0;
  virtual bool ignore(const Assignment& a) const;
  virtual void post(Space& home, FloatVarArray& x) = 0;
  virtual void post(Space& home, FloatVarArray& x, Reify r);
  /// No propagator left, or subsumption not checked (never for extended
  /// assignments).
  bool subsumed(const TestSpace& s) const;

  /// Text of a relation type ("Eq", "Nq", ...), for test names.
  static std::string str(FloatRelType frt);
  /// Whether x frt y holds for intervals: true, false or maybe.
  static MaybeType cmp(const FloatVal& x, FloatRelType frt, const FloatVal& y);
  /// The answer of an interval that must contain v: maybe when it holds v
  /// with other values, true for exactly v, false without v.
  static MaybeType eq(const FloatVal& x, FloatNum v);
};

/// The six relation types, for tests that iterate over them.
class FloatRelTypes {
public:
  static const FloatRelType frts[6];
};

}  // namespace Test::Float
