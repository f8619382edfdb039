// The integer propagator harness: checks a constraint over integer variables
// against its declarative meaning.
//
// A concrete test derives from Test::Int::Test, states the number of
// variables and their domain, says which assignments are solutions and how
// to post the constraint (plain and, when it can be reified, reified). For
// each assignment the harness builds fresh spaces in many orders of posting,
// assigning, pruning, cloning and disabling, and checks that the propagator
// fails exactly on non-solutions, is subsumed on solutions, reaches
// fixpoints, sets its control variable in every reification mode, finds
// exactly the solutions under search and achieves the consistency it claims.
// A failed check is never thrown: run() writes a report to Test::olog (when
// logging) and returns false, and the runner prints the replay line.
#pragma once

#include <ostream>
#include <string>

#include "harness/test.h"
#include "kernel/kernel.h"

namespace Test::Int {

using Tarvane::IntPropLevel;
using Tarvane::IntRelType;
using Tarvane::IntSet;
using Tarvane::IntVarArray;
using Tarvane::Reify;
using Tarvane::ReifyMode;
using Tarvane::Space;
using Generator = Tarvane::Support::Rnd;

/// A source of assignments of n values from a domain. The current assignment
/// is valid while has_more() holds; next() advances.
class Assignment {
public:
  Assignment(int n, const IntSet& d) : n(n), d(d) {}
  virtual bool has_more() const = 0;
  virtual void next(Generator& rand) = 0;
  virtual int operator[](int i) const = 0;
  virtual ~Assignment() = default;
  int size() const noexcept { return n; }

protected:
  int n;
  IntSet d;
};

/// Every assignment of d^n, the last position moving fastest.
class CpltAssignment : public Assignment {
public:
  CpltAssignment(int n, const IntSet& d);
  ~CpltAssignment() override;
  bool has_more() const override;
  void next(Generator& rand) override;
  int operator[](int i) const override;

private:
  /// Position of one value iterator: range index and current value.
  struct Position {
    int range;
    int value;
  };
  Position* dsv;
  void reset(int i);
};

/// A given number of uniformly random assignments of d^n.
class RandomAssignment : public Assignment {
public:
  RandomAssignment(int n, const IntSet& d, int count, Generator& rand);
  ~RandomAssignment() override;
  bool has_more() const override;
  void next(Generator& rand) override;
  int operator[](int i) const override;

private:
  int* vals;
  int left;
  void fill(Generator& rand);
};

/// Random assignments whose last m positions come from a second domain d2.
class RandomMixAssignment : public Assignment {
public:
  RandomMixAssignment(int n0, const IntSet& d0, int n1, const IntSet& d1, int count, Generator& rand);
  ~RandomMixAssignment() override;
  bool has_more() const override;
  void next(Generator& rand) override;
  int operator[](int i) const override;

private:
  int* vals;
  int left;
  int m;
  IntSet d2;
  void fill(Generator& rand);
};

/// Writes "{v0,v1,...}".
std::ostream& operator<<(std::ostream& os, const Assignment& a);

/// The value at index k (0-based, increasing order) of d.
int value_at(const IntSet& d, unsigned int k);

class Test;

/// The space every check of the harness runs in.
class TestSpace : public Space {
public:
  IntSet domain;
  IntVarArray x;
  Reify control;
  Test* test;
  bool reified_post;

  TestSpace(int n, IntSet& d, Test* t);
  TestSpace(int n, IntSet& d, Test* t, ReifyMode rm);
  TestSpace(TestSpace& s);
  Space* copy() override;

  void post();
  bool failed();
  int propagators();
  bool assigned() const;
  void rel(int i, IntRelType irt, int v);
  void rel(bool sol);
  int rndvar(Generator& rand);
  void rndrel(const Assignment& a, int i, IntRelType& irt, int& v, Generator& rand);
  void assign(const Assignment& a, bool skip, Generator& rand);
  void bound(Generator& rand);
  void prune(int i, bool bounds_only, Generator& rand);
  void prune(Generator& rand);
  bool prune(const Assignment& a, bool testfix, Generator& rand);
  void disable();
  void enable();
  bool disabled(const Assignment& a, TestSpace& other, bool testfix, Generator& rand);
  /// A clone of this space with its concrete type.
  TestSpace* cloneTest();

private:
  void tie(int n, IntSet& d);
};

/// Base of every integer constraint test.
class Test : public Base {
public:
  int var_count;
  IntSet domain;
  bool reifiable;
  int reify_modes;
  IntPropLevel prop_level;
  int consistency;
  bool check_search;
  bool check_fixpoint;

  /// Consistencies a test may claim.
  enum Consistency { NONE = 0, DOMAIN = 1, BOUNDS_D = 2, BOUNDS_Z = 3 };

  /// A test named "Int::" + s over a variables with domain d.
  Test(const std::string& s, int a, const IntSet& d, bool r = false,
       IntPropLevel i = Tarvane::IPL_DEF, TestTags tags = TestTags(TestTags::STANDARD));
  /// The same with domain min .. max.
  Test(const std::string& s, int a, int min, int max, bool r = false,
       IntPropLevel i = Tarvane::IPL_DEF, TestTags tags = TestTags(TestTags::STANDARD));

  bool run() override;
  virtual Assignment* assignment() const;
  virtual bool is_solution(const Assignment& a) const = 0;
  virtual bool ignore(const Assignment& a) const;
  virtual void post(Space& home, IntVarArray& x) = 0;
  virtual void post(Space& home, IntVarArray& x, Reify r);

  /// Text of a relation type ("=", "!=", ...), for test names.
  static std::string str(IntRelType irt);
  /// Text of a propagation level, for test names.
  static std::string str(IntPropLevel ipl);
  /// Whether x irt y holds.
  static bool cmp(long long x, IntRelType irt, long long y);
};

/// The six relation types, for tests that iterate over them.
class IntRelTypes {
public:
  static const IntRelType irts[6];
};
/// The five Boolean operations.
class BoolOpTypes {
public:
  static const Tarvane::BoolOpType bots[5];
};
/// Domain, bounds and value propagation.
class IntPropLevels {
public:
  static const IntPropLevel ipls[3];
};
/// Basic-and-advanced, advanced and basic propagation.
class IntPropBasicAdvanced {
public:
  static const IntPropLevel ipls[3];
};

}  // namespace Test::Int
