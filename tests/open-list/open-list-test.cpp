// Open variable lists: argument and usage errors with their texts, the
// capacity rule, the alias check, materialization through the factory and
// the callback (in local-information mode, restored when an exception
// passes), cloning (also in the middle of growth) and disposal, and the open
// constraints' reasoning about the items still to come.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "int/open-constraints.h"

namespace {

using namespace Tarvane;

/// A space with a few variables and one open integer list.
class ListSpace : public Space {
public:
  IntVarArray x;
  OpenIntVarList list;
  ListSpace(int n, int lo, int hi) : x(*this, n, lo, hi) {}
  ListSpace(ListSpace& s) : Space(s) {
    x.update(*this, s.x);
    list.update(*this, s.list);
  }
  Space* copy() override { return new ListSpace(*this); }
  ListSpace* cloneList() { return static_cast<ListSpace*>(clone()); }
};

std::string what(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

TEST(OpenList, ErrorsCarryTheirLocationAndMessage) {
  ListSpace s(2, 0, 5);
  OpenIntVarList l(s, IntSet(0, 5), 4);
  l.append(s, s.x[0]);
  struct Case {
    std::function<void()> f;
    const char* text;
  };
  const Case cases[] = {
      {[&] { OpenIntVarList(s, -1); }, "OpenVarList: attempt to create variable with empty domain"},
      {[&] { OpenIntVarList(s, -2147483646); }, "OpenVarList: attempt to create variable with empty domain"},
      {[&] { OpenIntVarList(s, 2147483647); }, "OpenVarList: number out of limits"},
      {[&] { OpenIntVarList(s, -2147483647); }, "OpenVarList: number out of limits"},
      {[&] { OpenIntVarList(s, -2147483647 - 1); }, "OpenVarList: number out of limits"},
      {[&] { OpenVarList<IntVar>(s, OpenVarList<IntVar>::Factory(), 3); }, "OpenVarList: invalid function"},
      {[&] { OpenIntVarList(s, std::function<IntSet(int)>(), 3); }, "OpenIntVarList: invalid function"},
      {[&] { l.append(s, s.x[0]); }, "OpenVarList::append: arguments contain the same variable twice"},
      {[&] { l.materialize(s, -1); }, "OpenVarList::materialize: number out of limits"},
      {[&] { l.materialize(s, 2147483647); }, "OpenVarList::materialize: number out of limits"},
  };
  for (const Case& c : cases) EXPECT_EQ(what(c.f), c.text);
  // The largest maximum is accepted.
  EXPECT_EQ(OpenIntVarList(s, 2147483646).length().max(), 2147483646);
  EXPECT_FALSE(s.failed());
  EXPECT_EQ(l.size(), 1);
}

TEST(OpenList, CapacityGrowsToFourThenByHalf) {
  ListSpace s(14, 0, 1);
  OpenIntVarList l(s, IntSet(0, 1), 20);
  std::vector<int> seen{l.capacity()};
  for (int i = 0; i < 14; i++) {
    l.append(s, s.x[i]);
    ASSERT_GE(l.capacity(), l.size());
    if (l.capacity() != seen.back()) seen.push_back(l.capacity());
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 4, 6, 9, 13, 19}));
  for (int i = 0; i < 14; i++) EXPECT_TRUE(l[i].same(s.x[i]));
}

TEST(OpenList, AppendingBeyondTheMaximumFailsAndStoresNothing) {
  ListSpace s(4, 0, 3);
  OpenIntVarList l(s, IntSet(0, 3), 3);
  for (int i = 0; i < 3; i++) l.append(s, s.x[i]);
  EXPECT_FALSE(s.failed());
  l.append(s, s.x[3]);
  EXPECT_TRUE(s.failed());
  EXPECT_EQ(l.size(), 3);
  // A failed space takes nothing, not even a duplicate.
  l.append(s, s.x[0]);
  EXPECT_EQ(l.size(), 3);
}

TEST(OpenList, AssignedVariablesAreNeverRefused) {
  ListSpace s(3, 0, 3);
  OpenIntVarList l(s, IntSet(0, 3), 10);
  IntVar one(s, 1, 1);
  l.append(s, one);
  l.append(s, one);  // assigned: allowed twice
  l.append(s, s.x[0]);
  rel(s, s.x[0], IRT_EQ, 2);
  l.append(s, s.x[0]);  // assigned by now: allowed again
  l.append(s, s.x[1]);
  EXPECT_EQ(what([&] { l.append(s, s.x[1]); }), "OpenVarList::append: arguments contain the same variable twice");
  EXPECT_EQ(l.aliasScan(), 5);
  EXPECT_EQ(l.size(), 5);
  EXPECT_FALSE(s.failed());
}

TEST(OpenList, LengthRequirementsMaterializeThroughTheFactoryAndCallback) {
  ListSpace s(2, 0, 9);
  std::vector<int> positions;
  std::vector<bool> local;
  s.list = OpenIntVarList(
      s, [](int i) { return IntSet(10 * i, 10 * i + 1); },
      [&](Space& home, OpenVarList<IntVar> l, int i) {
        positions.push_back(i);
        local.push_back(home.localInfo());
        // Propagators posted here take their information from the space.
        rel(home, l[i], IRT_NQ, IntVar(home, 10 * i, 10 * i));
        rel(home, l[i], IRT_LQ, IntVar(home, 0, 100));
      },
      8);
  ASSERT_NE(s.propInfo(), nullptr);  // the materializing propagator's entry
  const unsigned int entries = s.propInfo()->size();
  const unsigned int propagators = PropagatorGroup::all.size(s);
  s.list.append(s, s.x[0]);
  s.list.append(s, s.x[1]);
  rel(s, s.list.length(), IRT_GQ, 5);
  EXPECT_EQ(s.list.size(), 2);  // created only when propagation runs
  ASSERT_NE(s.status(), SS_FAILED);
  EXPECT_FALSE(s.localInfo());
  // The callbacks' propagators took their entries from the space: the
  // shared table did not grow.
  EXPECT_GT(PropagatorGroup::all.size(s), propagators);
  EXPECT_EQ(s.propInfo()->size(), entries);
  ASSERT_EQ(s.list.size(), 5);
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(local, std::vector<bool>(5, true));
  for (int i = 2; i < 5; i++) EXPECT_TRUE(s.list[i].assigned() && s.list[i].val() == 10 * i + 1) << i;
  EXPECT_EQ(s.list.appended().min(), 5);
  EXPECT_EQ(s.list.length().min(), 5);
  // Fixing the length ends the materializing propagator.
  const unsigned int before = PropagatorGroup::all.size(s);
  s.list.close(s);
  (void)s.status();
  EXPECT_EQ(PropagatorGroup::all.size(s), before - 1);
  EXPECT_TRUE(s.list.length().assigned());
}

TEST(OpenList, ExceptionsFromCallbackAndFactoryRestoreTheMode) {
  ListSpace s(1, 0, 3);
  OpenIntVarList thrower(
      s, IntSet(0, 3), [](Space&, OpenVarList<IntVar>, int) { throw std::runtime_error("callback"); }, 5);
  EXPECT_THROW(thrower.append(s, s.x[0]), std::runtime_error);
  EXPECT_FALSE(s.localInfo());
  EXPECT_EQ(thrower.size(), 1);  // the item was stored before the callback ran
  OpenIntVarList failing(
      s, [](int i) -> IntSet { throw std::runtime_error("item " + std::to_string(i)); }, 5);
  EXPECT_THROW(failing.materialize(s, 2), std::runtime_error);
  EXPECT_FALSE(s.localInfo());
  // Also when the mode was on before: it stays on.
  {
    Space::LocalInfoScope on(s);
    EXPECT_THROW(failing.materialize(s, 2), std::runtime_error);
    EXPECT_TRUE(s.localInfo());
  }
  EXPECT_FALSE(s.localInfo());
}

TEST(OpenList, CloneHoldsTheItemsAndRebuildsTheAliasSet) {
  ListSpace s(4, 0, 3);
  s.list = OpenIntVarList(s, IntSet(0, 3), 6);
  for (int i = 0; i < 3; i++) s.list.append(s, s.x[i]);
  rel(s, s.list.length(), IRT_LQ, 5);
  EXPECT_EQ(s.list.aliasScan(), 2);
  std::unique_ptr<ListSpace> c(s.cloneList());
  EXPECT_NE(c->list.obj(), s.list.obj());
  ASSERT_EQ(c->list.size(), 3);
  EXPECT_EQ(c->list.capacity(), 3);
  EXPECT_EQ(c->list.aliasScan(), 0);
  for (int i = 0; i < 3; i++) EXPECT_TRUE(c->list[i].same(c->x[i]));
  EXPECT_EQ(c->list.length().min(), 3);
  EXPECT_EQ(c->list.length().max(), 5);
  EXPECT_EQ(c->list.appended().min(), 3);
  EXPECT_EQ(c->list.appended().max(), 6);
  EXPECT_EQ(what([&] { c->list.append(*c, c->x[1]); }), "OpenVarList::append: arguments contain the same variable twice");
  EXPECT_EQ(c->list.aliasScan(), 3);
  c->list.append(*c, c->x[3]);
  EXPECT_EQ(c->list.size(), 4);
  EXPECT_EQ(s.list.size(), 3);  // the original is untouched
  EXPECT_EQ(s.list.length().min(), 3);
}

TEST(OpenList, TheFunctionsBlockIsSharedAndReleasedWithTheLastSpace) {
  // The object is copied when the first handle to it is updated: the space's
  // own handle, or (when the space keeps none) the materializing
  // propagator's. Either way the copy is disposed with its space.
  for (bool spaceHoldsHandle : {true, false}) {
    SCOPED_TRACE(spaceHoldsHandle ? "space handle" : "propagator handle only");
    auto token = std::make_shared<int>(0);
    auto* s = new ListSpace(1, 0, 1);
    OpenIntVarList l(*s, OpenIntVarList::factory([token](int) { return IntSet(0, 1); }), 4);
    if (spaceHoldsHandle) s->list = l;
    const long shared = token.use_count();
    Space* c = s->clone();
    EXPECT_EQ(token.use_count(), shared);  // copies share the block
    delete s;
    EXPECT_EQ(token.use_count(), shared);
    delete c;
    EXPECT_EQ(token.use_count(), 1);
  }
}

/// Model for the mid-growth clone: items 1..3 summing to s, 0/1 flags
/// counted by c; both lists grow after posting.
class GrowthSpace : public Space {
public:
  IntVar s, c;
  OpenIntVarList items;
  OpenBoolVarList flags;
  GrowthSpace() : s(*this, 0, 20), c(*this, 0, 6) {
    items = OpenIntVarList(*this, IntSet(1, 3), 6);
    flags = OpenBoolVarList(*this, 6);
    open_linear(*this, items, 1, 3, s);
    open_count(*this, flags, 1, c);
  }
  GrowthSpace(GrowthSpace& g) : Space(g) {
    s.update(*this, g.s);
    c.update(*this, g.c);
    items.update(*this, g.items);
    flags.update(*this, g.flags);
  }
  Space* copy() override { return new GrowthSpace(*this); }
  /// The bounds of every variable the model sees, in one list.
  std::vector<int> picture() const {
    std::vector<int> p{s.min(), s.max(), c.min(), c.max(), items.size(), flags.size(),
                       items.length().min(), items.length().max(), flags.length().min(), flags.length().max()};
    for (int i = 0; i < items.size(); i++) p.insert(p.end(), {items[i].min(), items[i].max()});
    for (int i = 0; i < flags.size(); i++) p.insert(p.end(), {flags[i].min(), flags[i].max()});
    return p;
  }
};

TEST(OpenList, CloneTakenMidGrowthBehavesLikeTheOriginal) {
  GrowthSpace g;
  g.items.append(g, IntVar(g, 1, 3));
  g.flags.append(g, BoolVar(g, 0, 1));
  ASSERT_NE(g.status(), SS_FAILED);
  std::unique_ptr<GrowthSpace> c(static_cast<GrowthSpace*>(g.clone()));
  // The same further growth and pruning on both, step by step.
  const std::vector<std::function<void(GrowthSpace&)>> steps = {
      [](GrowthSpace& h) { h.items.append(h, IntVar(h, 2, 3)); },
      [](GrowthSpace& h) { h.flags.append(h, BoolVar(h, 0, 1)); },
      [](GrowthSpace& h) { rel(h, h.s, IRT_GQ, 9); },
      [](GrowthSpace& h) { rel(h, h.items.length(), IRT_LQ, 3); },
      [](GrowthSpace& h) { rel(h, h.flags.length(), IRT_LQ, 4); },
      [](GrowthSpace& h) { rel(h, h.c, IRT_EQ, 4); },
  };
  for (std::size_t i = 0; i < steps.size(); i++) {
    steps[i](g);
    steps[i](*c);
    const SpaceStatus a = g.status(), b = c->status();
    ASSERT_EQ(a, b) << "step " << i;
    ASSERT_EQ(g.picture(), c->picture()) << "step " << i;
  }
  // s >= 9 with at most 3 items of at most 3: a third item is created and
  // all are 3. c = 4 with at most 4 flags: two more flags, all 1.
  ASSERT_EQ(g.items.size(), 3);
  for (int i = 0; i < 3; i++) EXPECT_EQ(g.items[i].val(), 3);
  EXPECT_EQ(g.s.val(), 9);
  ASSERT_EQ(g.flags.size(), 4);
  for (int i = 0; i < 4; i++) EXPECT_EQ(g.flags[i].val(), 1);
  EXPECT_TRUE(g.flags.length().assigned());
}

struct LinearCase {
  int lo, hi, s;             // items in lo..hi summing to s, at most 10 of them
  int lengthMin, lengthMax;  // the length's bounds after propagation (-1: failure)
};

TEST(OpenConstraints, SumBoundsTheLength) {
  const LinearCase cases[] = {
      {1, 3, 7, 3, 7},     // at least ceil(7/3) items, at most 7
      {-2, -1, -5, 3, 5},  // negative items
      {0, 4, 0, 0, 10},    // zeros allow any length
      {2, 2, 7, -1, -1},   // an odd sum of twos
      {1, 1, 11, -1, -1},  // more items than the list may hold
  };
  for (const LinearCase& k : cases) {
    SCOPED_TRACE(std::to_string(k.lo) + ".." + std::to_string(k.hi) + " sum " + std::to_string(k.s));
    ListSpace sp(0, 0, 0);
    OpenIntVarList l(sp, IntSet(k.lo, k.hi), 10);
    IntVar s(sp, k.s, k.s);
    open_linear(sp, l, k.lo, k.hi, s);
    if (k.lengthMin < 0) {
      EXPECT_EQ(sp.status(), SS_FAILED);
      continue;
    }
    ASSERT_NE(sp.status(), SS_FAILED);
    EXPECT_EQ(l.length().min(), k.lengthMin);
    EXPECT_EQ(l.length().max(), k.lengthMax);
    EXPECT_EQ(l.size(), k.lengthMin);  // the required items were created
  }
}

TEST(OpenConstraints, ArgumentErrorsCarryTheirLocation) {
  ListSpace s(1, 0, 3);
  OpenIntVarList l(s, IntSet(0, 3), 4);
  const OpenIntVarList none;
  IntVar c(s, 0, 4);
  struct Case {
    std::function<void()> f;
    const char* text;
  };
  const Case cases[] = {
      {[&] { open_linear(s, none, 0, 3, c); }, "Int::open_linear: illegal operation"},
      {[&] { open_linear(s, l, -2147483647, 3, c); }, "Int::open_linear: number out of limits"},
      {[&] { open_linear(s, l, 0, 2147483647, c); }, "Int::open_linear: number out of limits"},
      {[&] { open_distinct(s, none); }, "Int::open_distinct: illegal operation"},
      {[&] { open_count(s, none, 1, c); }, "Int::open_count: illegal operation"},
      {[&] { open_count(s, OpenBoolVarList(), 1, c); }, "Int::open_count: illegal operation"},
  };
  for (const Case& k : cases) EXPECT_EQ(what(k.f), k.text);
  EXPECT_EQ(PropagatorGroup::all.size(s), 1u);  // only the list's own propagator
}

TEST(OpenConstraints, SumAtTheIntegerLimitsStaysExact) {
  // Up to 2^31 - 2 items of magnitude up to 2^31 - 2: the bounds are
  // computed in 64 bits without overflow.
  ListSpace sp(0, 0, 0);
  OpenIntVarList l(sp, 2147483646);
  IntVar s(sp, 5, 5);
  open_linear(sp, l, Int::Limits::min, Int::Limits::max, s);
  ASSERT_NE(sp.status(), SS_FAILED);
  EXPECT_EQ(l.length().min(), 1);  // a sum of 5 needs an item
  EXPECT_EQ(l.length().max(), 2147483646);
  ASSERT_EQ(l.size(), 1);
  EXPECT_EQ(l[0].min(), Int::Limits::min);
  rel(sp, l.length(), IRT_EQ, 1);
  ASSERT_NE(sp.status(), SS_FAILED);
  EXPECT_TRUE(l[0].assigned() && l[0].val() == 5);
  EXPECT_EQ(PropagatorGroup::all.size(sp), 0u);  // everything decided: subsumed
}

TEST(OpenConstraints, DistinctReachesItemsAppendedLater) {
  ListSpace s(3, 0, 2);
  OpenIntVarList l(s, IntSet(0, 2), 5);
  open_distinct(s, l);
  l.append(s, s.x[0]);
  rel(s, s.x[0], IRT_EQ, 1);
  ASSERT_NE(s.status(), SS_FAILED);
  l.append(s, s.x[1]);
  ASSERT_NE(s.status(), SS_FAILED);
  EXPECT_FALSE(s.x[1].in(1));
  l.append(s, s.x[2]);
  rel(s, s.x[1], IRT_EQ, 0);
  ASSERT_NE(s.status(), SS_FAILED);
  EXPECT_TRUE(s.x[2].assigned() && s.x[2].val() == 2);
  // A fourth item has no value left.
  l.materialize(s, 4);
  EXPECT_EQ(s.status(), SS_FAILED);
}

}  // namespace
