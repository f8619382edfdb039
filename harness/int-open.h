// The open-list harness: checks constraints over open variable lists, which
// see their items arrive after posting.
//
// A test derives from Test::Int::OpenTest and posts its constraint in
// post_open on an open list and on the variables passed directly. The
// variables of an assignment are the open_count list items first, then the
// directly passed ones. run() first runs the whole integer battery with the
// list filled in one go after posting, then replays, for at most 16 solutions
// and 16 non-solutions, a randomised incremental history: the constraint is
// posted at a random point between the first and the last append, appends
// alternate with length requirements (which make the list create its items),
// pruning compatible with the assignment, and one clone that must behave
// like the space it was taken from.
#pragma once

#include "harness/int.h"
#include "int/open-list.h"

namespace Test::Int {

class OpenTest;

/// The space of one incremental history: a test space with an open list of
/// at most open_count + 1 items whose item i (i < open_count) is x[i].
class OpenTestSpace : public TestSpace {
public:
  int open_count;
  Tarvane::OpenVarList<Tarvane::IntVar> list;

  OpenTestSpace(int n, IntSet& d, OpenTest* t, int open_count);
  OpenTestSpace(OpenTestSpace& s);
  Space* copy() override;

  /// Posts the test's constraint on the list and the direct variables.
  void post_open();
  /// False when the space failed, the length cannot be open_count or some
  /// x[i] cannot take a[i].
  bool still_possible(const Assignment& a);
  /// Completes the history with a and tells whether the outcome agrees
  /// with sol.
  bool final_check(const Assignment& a, bool sol, Generator& rand);
};

/// Base of tests of constraints over open integer lists.
class OpenTest : public Test {
public:
  int open_count;

  /// A test named "Int::" + name over open_count list items and fixed_count
  /// direct variables, all over dom.
  OpenTest(const std::string& name, int open_count, int fixed_count, const IntSet& dom,
           IntPropLevel ipl = Tarvane::IPL_DEF, TestTags tags = TestTags(TestTags::STANDARD));

  bool run() override;
  /// Creates the list, posts through post_open, appends x[0 .. open_count-1]
  /// and closes the list.
  void post(Space& home, IntVarArray& x) override;
  /// Posts the constraint on the items of list and on x[open_count ..].
  virtual void post_open(Space& home, Tarvane::OpenIntVarList& list, IntVarArray& x) = 0;

private:
  bool history(const Assignment& a, bool sol);
};

}  // namespace Test::Int
