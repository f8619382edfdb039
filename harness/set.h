// The set propagator harness: checks a constraint over set variables (and
// optionally integer variables) against its declarative meaning.
//
// A concrete test derives from Test::Set::SetTest, states the number of set
// and integer variables and the domain (the upper bound of every set and
// the domain of every integer), says which assignments are solutions and
// how to post the constraint (plain and, when it can be reified, reified).
// For every assignment of subsets and values the harness builds fresh spaces
// in several orders of posting, assigning, pruning, disabling and cloning,
// and checks that the propagator fails exactly on non-solutions, is subsumed
// on solutions, reaches fixpoints and sets its control variable in every
// reification mode. A failed check writes a report to Test::olog (when
// logging) and makes run() return false; the runner prints the replay line.
#pragma once

#include <ostream>
#include <string>

#include "harness/int.h"
#include "kernel/set.h"

namespace Test::Set {

using Tarvane::IntRelType;
using Tarvane::IntSet;
using Tarvane::IntVarArray;
using Tarvane::Reify;
using Tarvane::ReifyMode;
using Tarvane::SetOpType;
using Tarvane::SetRelType;
using Tarvane::SetVarArray;
using Tarvane::Space;
using Generator = Tarvane::Support::Rnd;

/// The subsets of a domain d, by index: bit j of the index says whether the
/// j-th smallest value of d is in the subset.
class CountableSet {
public:
  CountableSet() = default;
  explicit CountableSet(const IntSet& d) { init(d); }
  void init(const IntSet& d);
  bool operator()() const noexcept { return cur < lim; }
  void operator++() noexcept { ++cur; }
  unsigned int val() const noexcept { return cur; }
  const IntSet& domain() const noexcept { return d; }

private:
  IntSet d;
  unsigned int cur = 0;
  unsigned int lim = 0;
};

/// The ranges of subset `index` of d.
class CountableSetRanges {
public:
  CountableSetRanges(const IntSet& d, unsigned int index);
  bool operator()() const noexcept { return i < n; }
  void operator++() noexcept { ++i; }
  int min() const noexcept { return r[i][0]; }
  int max() const noexcept { return r[i][1]; }

private:
  int r[32][2];
  int n = 0;
  int i = 0;
};

/// Every combination of n subsets of d and k values of d; the last set
/// position moves fastest, and each combination of integer values meets
/// every combination of subsets.
class SetAssignment {
public:
  SetAssignment(int n, const IntSet& d, int k);
  ~SetAssignment();
  SetAssignment(const SetAssignment&) = delete;
  SetAssignment& operator=(const SetAssignment&) = delete;
  bool has_more() const noexcept { return !done; }
  void next(Generator& rand);
  /// The subset at set position i.
  IntSet operator[](int i) const;
  /// The index of the subset at set position i.
  unsigned int index(int i) const noexcept { return sets[i].val(); }
  /// The value at integer position j.
  int ints(int j) const { return (*iv)[j]; }
  int size() const noexcept { return n; }
  int intSize() const noexcept { return k; }
  const IntSet& domain() const noexcept { return d; }

private:
  int n;
  IntSet d;
  int k;
  CountableSet* sets;
  Test::Int::CpltAssignment* iv;
  bool done;
};

/// Writes "{s0,s1}" and, with integers, the integer part "{v0,v1}".
std::ostream& operator<<(std::ostream& os, const SetAssignment& a);

class SetTest;

/// The space every check of the set harness runs in.
class SetTestSpace : public Space {
public:
  IntSet domain;
  SetVarArray x;
  IntVarArray y;
  int int_count;
  Reify control;
  bool reified_post;
  SetTest* test;

  SetTestSpace(int n, IntSet& d, int k, SetTest* t, bool log = true);
  SetTestSpace(int n, IntSet& d, int k, SetTest* t, ReifyMode rm, bool log = true);
  SetTestSpace(SetTestSpace& s);
  Space* copy() override;

  void post();
  bool failed();
  bool subsumed(bool flag);
  int propagators();
  bool assigned() const;
  void rel(int i, SetRelType srt, const IntSet& s);
  void cardinality(int i, int lo, int hi);
  void rel(int i, IntRelType irt, int v);
  void rel(bool sol);
  void assign(const SetAssignment& a, Generator& rand);
  void removeFromLub(int v, int i, const SetAssignment& a);
  void removeFromLub(int v, int i, const SetAssignment& a, SetTestSpace& other);
  void addToGlb(int v, int i, const SetAssignment& a);
  void addToGlb(int v, int i, const SetAssignment& a, SetTestSpace& other);
  bool fixprob();
  bool prune(const SetAssignment& a, Generator& rand);
  void disable();
  void enable();
  bool disabled(const SetAssignment& a, SetTestSpace& other, Generator& rand);
  bool same(SetTestSpace& other);
  SetTestSpace* cloneTest() { return static_cast<SetTestSpace*>(clone()); }

private:
  /// Steps 1 to 3 of prune: a variable choice and one pruning, posted on
  /// this space and, when given, on other too.
  void pruneStep(const SetAssignment& a, Generator& rand, SetTestSpace* other);
};

/// Base of every set constraint test.
class SetTest : public Base {
public:
  int var_count;
  IntSet domain;
  bool reifiable;
  int int_count;
  bool check_disable = true;
  bool check_subsumption = true;

  /// A test named "Set::" + s over n set variables (and k integers) on d.
  SetTest(const std::string& s, int n, const IntSet& d, bool r = false, int k = 0,
          TestTags tags = TestTags(TestTags::STANDARD));

  bool run() override;
  virtual bool is_solution(const SetAssignment& a) const = 0;
  virtual void post(Space& home, SetVarArray& x, IntVarArray& y) = 0;
  virtual void post(Space& home, SetVarArray& x, IntVarArray& y, Reify r);

  /// Text of a relation or operation, for test names.
  static std::string str(SetRelType srt);
  static std::string str(SetOpType sot);
};

/// The six set relations equal .. complement.
class SetRelTypes {
public:
  static const SetRelType srts[6];
};
/// The four set operations.
class SetOpTypes {
public:
  static const SetOpType sots[4];
};

}  // namespace Test::Set
