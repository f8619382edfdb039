// The Fan test space and its brancher.
#include "tests/explorer/trees.h"

#include <ostream>

#include "explorer/space-node.h"

namespace Tarvane::ExplorerTest {

namespace {
// Every Fan posts one of these. Each commit appends the chosen alternative to path, so the length
// of path is the level of the node being branched.
class FanBrancher : public Brancher {
public:
  explicit FanBrancher(Home home) : Brancher(home) {}
  FanBrancher(Space& home, FanBrancher& b) : Brancher(home, b) {}
  Actor* copy(Space& home) override { return new (home) FanBrancher(home, *this); }
  // The brancher keeps branching while fewer than depth alternatives have been committed. With
  // depth 3, nodes at level 3 have no branching left.
  bool status(const Space& home) const override {
    const Fan& f = static_cast<const Fan&>(home);
    return static_cast<int>(f.path.size()) < f.depth;
  }
  const Choice* choice(Space& home) override {
    const Fan& f = static_cast<const Fan&>(home);
    // A StopChoice is made only when the level equals stopLevel. The default of -1 never matches,
    // because a size cast to int is never negative.
    if (static_cast<int>(f.path.size()) == f.stopLevel)
      return new Sylvo::StopChoice(*this, static_cast<unsigned>(f.arity));
    return new Choice(*this, static_cast<unsigned>(f.arity));
  }
  const Choice* choice(const Space&, Archive& e) override {
    unsigned alt;
    e >> alt;
    // The rebuilt choice is always a plain Choice, with the alternative count read from the
    // archive.
    return new Choice(*this, alt);
  }
  ExecStatus commit(Space& home, const Choice& c, unsigned a) override {
    Fan& f = static_cast<Fan&>(home);
    f.path.push_back(static_cast<int>(a));
    // With failLast, only the last alternative fails. For example, with arity 3, committing
    // alternative 2 gives ES_FAILED.
    return f.failLast && a + 1 == c.alternatives() ? ES_FAILED : ES_OK;
  }
  void print(const Space& home, const Choice&, unsigned a, std::ostream& o) const override {
    o << "L" << static_cast<const Fan&>(home).path.size() << "=" << a;
  }
  std::size_t dispose(Space& home) override {
    (void)Brancher::dispose(home);
    return sizeof(*this);
  }
};
}  // namespace

Fan::Fan(int d, int a, bool f, int stop) : depth(d), arity(a), failLast(f), stopLevel(stop) {
  (void)new (*this) FanBrancher(*this);
}

}  // namespace Tarvane::ExplorerTest
