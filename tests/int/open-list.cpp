// Open-list harness tests of the constraints over open lists: the list
// items come first in an assignment, then the variables passed directly.
#include <algorithm>
#include <string>

#include "harness/int-open.h"
#include "int/open-constraints.h"

namespace {

using namespace Tarvane;
using Test::Int::Assignment;
using Test::Int::OpenTest;

std::string domain_name(const IntSet& d) {
  std::string s;
  for (int r = 0; r < d.ranges(); r++) {
    if (r > 0) s += ",";
    s += std::to_string(d.min(r));
    if (d.max(r) != d.min(r)) s += ".." + std::to_string(d.max(r));
  }
  return s;
}

/// The items sum to the last variable; each item lies in the test domain.
class Linear : public OpenTest {
public:
  Linear(int items, const IntSet& d, ::Test::TestTags tags)
      : OpenTest("OpenList::Linear::" + std::to_string(items) + "::" + domain_name(d), items, 1, d, IPL_DEF, tags) {}
  bool is_solution(const Assignment& x) const override {
    long long s = 0;
    for (int i = 0; i < open_count; i++) s += x[i];
    return s == x[open_count];
  }
  void post_open(Space& home, OpenIntVarList& list, IntVarArray& x) override {
    open_linear(home, list, domain.min(), domain.max(), x[open_count]);
  }
};

/// The items are pairwise different.
class Distinct : public OpenTest {
public:
  Distinct(int items, const IntSet& d, IntPropLevel ipl, ::Test::TestTags tags)
      : OpenTest("OpenList::Distinct::" + str(ipl) + "::" + std::to_string(items) + "::" + domain_name(d), items, 0, d,
                 ipl, tags) {}
  bool is_solution(const Assignment& x) const override {
    for (int i = 0; i < open_count; i++)
      for (int j = i + 1; j < open_count; j++)
        if (x[i] == x[j]) return false;
    return true;
  }
  void post_open(Space& home, OpenIntVarList& list, IntVarArray&) override { open_distinct(home, list, prop_level); }
};

/// The last variable counts the items equal to v.
class Count : public OpenTest {
  int v;

public:
  Count(int items, const IntSet& d, int v, ::Test::TestTags tags)
      : OpenTest("OpenList::Count::" + std::to_string(items) + "::" + domain_name(d) + "::" + std::to_string(v), items, 1,
                 d, IPL_DEF, tags),
        v(v) {}
  bool is_solution(const Assignment& x) const override {
    int c = 0;
    for (int i = 0; i < open_count; i++) c += x[i] == v ? 1 : 0;
    return c == x[open_count];
  }
  void post_open(Space& home, OpenIntVarList& list, IntVarArray& x) override {
    Tarvane::open_count(home, list, v, x[open_count]);
  }
};

struct Create {
  Create() {
    using Tags = ::Test::TestTags;
    // Sums: no item, signs mixed, only positive items (the sum bounds the
    // length from above and below), only negative items, a domain with holes.
    new Linear(0, IntSet(-1, 2), Tags::STANDARD);
    new Linear(2, IntSet(-1, 2), Tags::STANDARD);
    new Linear(3, IntSet(1, 3), Tags::STANDARD);
    new Linear(2, IntSet(-3, -1), Tags::STANDARD);
    new Linear(3, IntSet({-2, 0, 3}), Tags::STANDARD);
    new Linear(4, IntSet(0, 3), Tags::SWEEP);

    // Value propagation only, and the kernel's bounds and domain levels once
    // the list is complete (the domain level's claim is checked).
    for (IntPropLevel ipl : {IPL_VAL, IPL_BND, IPL_DOM}) {
      new Distinct(3, IntSet(0, 2), ipl, Tags::STANDARD);
      new Distinct(3, IntSet({-1, 1, 4}), ipl, Tags::STANDARD);
      new Distinct(4, IntSet(0, 2), ipl, Tags::STANDARD);  // pigeonhole: no solution at all
      new Distinct(5, IntSet(0, 4), ipl, Tags::SWEEP);
    }

    // Counts: 0/1 items, a value that is rarely there, a value that no item
    // can take.
    new Count(3, IntSet(0, 1), 1, Tags::STANDARD);
    new Count(3, IntSet(0, 2), 0, Tags::STANDARD);
    new Count(2, IntSet(-1, 2), 5, Tags::STANDARD);
    new Count(4, IntSet(0, 3), 2, Tags::SWEEP);
  }
} create;

}  // namespace
