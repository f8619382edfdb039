// Choice paths, the shared bound and the split, without MPI: every solution's
// path rebuilds that solution on a fresh model, malformed paths are refused,
// a bound never gets worse, and the pieces of a split together with what the
// split solved itself cover the tree exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "examples/models.h"
#include "kernel/kernel.h"
#include "kernel/set.h"
#include "search/mpi/bound.h"
#include "search/mpi/path-tree.h"
#include "search/mpi/protocol.h"
#include "search/mpi/searcher.h"

using namespace Tarvane;
using namespace Tarvane::Search::Mpi;
using Examples::Golomb;
using Examples::Queens;

namespace {

/// Three sets over {0..4}, at most two elements each, partitioning {0..4}:
/// set branching, whose choices carry their own archived words.
class Parts : public Space {
public:
  // With five elements to place and at most two per set, every solution has two sets of two
  // elements and one of one.
  SetVarArray x;
  Parts() : x(*this, 3, IntSet(), IntSet(0, 4), 0, 2) {
    SetVar all(*this, IntSet(0, 4), IntSet(0, 4));
    // The disjoint union must equal the fixed set {0..4}, so each element lands in exactly one of
    // the three sets.
    rel(*this, SOT_DUNION, SetVarArgs(x), all);
    branch(*this, SetVarArgs(x), SET_VAR_NONE(), SET_VAL_MIN_INC());
  }
  // The copy constructor updates x so that solutions read from clones show their own set values.
  Parts(Parts& p) : Space(p) { x.update(*this, p.x); }
  Space* copy() override { return new Parts(*this); }
};

// One model under test: make returns a fresh root space that the caller owns, and show renders a
// solved space as a string so solutions can be compared as multisets.
struct ModelCase {
  const char* name;
  std::function<Space*()> make;
  std::function<std::string(const Space&)> show;
};

std::vector<ModelCase> models() {
  // The cast assumes show only ever receives spaces built by the same case's make.
  auto queens = [](const Space& s) {
    std::ostringstream os;
    os << static_cast<const Queens&>(s).q;
    return os.str();
  };
  return {
      {"queens 6, value propagation", [] { return new Queens(6, IPL_VAL); }, queens},
      {"queens 7, bounds propagation", [] { return new Queens(7, IPL_BND); }, queens},
      {"set partitions (set branching)", [] { return new Parts(); },
       [](const Space& s) {
         std::ostringstream os;
         os << static_cast<const Parts&>(s).x;
         return os.str();
       }},
  };
}

/// Every solution of the sequential engine, shown.
std::multiset<std::string> sequential(const ModelCase& m, Search::Statistics* st = nullptr) {
  // The model space stays owned here, while every solution the engine returns is deleted after it
  // is shown.
  std::unique_ptr<Space> root(m.make());
  std::unique_ptr<Search::Engine> e(Search::dfsengine(root.get(), Search::Options()));
  std::multiset<std::string> r;
  while (Space* s = e->next()) {
    r.insert(m.show(*s));
    delete s;
  }
  // The statistics are read only after next() has returned null, so they cover the whole tree; the
  // split test compares node and fail counts against them.
  if (st != nullptr) *st = e->statistics();
  return r;
}

TEST(Path, EverySolutionsPathRebuildsThatSolution) {
  for (const ModelCase& m : models()) {
    for (unsigned int threads : {1u, 2u}) {
      SCOPED_TRACE(std::string(m.name) + ", threads " + std::to_string(threads));
      std::unique_ptr<Space> model(m.make());
      // The root node searches a clone, which leaves model untouched at the root so that rebuild
      // can replay each path from it.
      auto* root = new PathNode{model->clone(), {}, nullptr, 0, true};
      Search::Par::WorkStealingEngine<PathTree> e(root, threads, Search::WorkerControl(), false);
      std::multiset<std::string> found;
      while (PathNode* n = e.next()) {
        std::string shown = m.show(*n->space);
        found.insert(shown);
        // The path is replayed on the untouched model, and the rebuilt space must show the same
        // solution the engine found.
        std::unique_ptr<Space> again = rebuild(*model, n->path, nullptr, true);
        EXPECT_EQ(m.show(*again), shown);
        PathTree::dispose(n);
      }
      // Multiset equality catches both missing and duplicated solutions, whichever thread count
      // found them.
      EXPECT_EQ(found, sequential(m));
      // This guards against passing vacuously when both sides are empty.
      EXPECT_FALSE(found.empty());
    }
  }
}

TEST(Path, MalformedPathsAreRefused) {
  Queens q(5, IPL_VAL);
  ASSERT_EQ(q.status(), SS_BRANCH);
  std::unique_ptr<const Choice> c(q.choice());
  Path good;
  // good holds a single step that takes alternative 1 of the root choice, and each malformed path
  // below is derived from it.
  append_step(good, *c, 1);
  ASSERT_EQ(path_depth(good), 1u);
  struct Bad {
    const char* what;
    Path path;
  };
  // Dropping the last word removes the alternative, leaving a step that is cut short.
  Path noAlternative(good.begin(), good.end() - 1);
  Path pastTheEnd = good;
  pastTheEnd[0] += 3;
  Path emptyChoice = good;
  emptyChoice.insert(emptyChoice.end(), {0u, 0u});
  for (const Bad& b : {Bad{"alternative missing", noAlternative}, Bad{"count past the end", pastTheEnd},
                       Bad{"step with no choice words", emptyChoice}}) {
    SCOPED_TRACE(b.what);
    std::unique_ptr<Space> s(q.clone());
    try {
      replay(*s, b.path);
      ADD_FAILURE() << "replayed";
    } catch (const Exception& e) {
      // Structural errors are refused by replay itself, so the location names it rather than the
      // kernel.
      EXPECT_EQ(e.location(), "Mpi::replay");
    }
  }
  // An alternative the choice does not have is the kernel's to refuse.
  Path wrongAlternative = good;
  // This path is well formed, so replay passes it on, and only the choice's commit can refuse
  // alternative 7.
  wrongAlternative.back() = 7;
  std::unique_ptr<Space> s(q.clone());
  EXPECT_THROW(replay(*s, wrongAlternative), Exception);
}

TEST(Path, AStepNamingNoBrancherOfTheModelIsRefused) {
  Queens q(5, IPL_VAL);
  ASSERT_EQ(q.status(), SS_BRANCH);
  std::unique_ptr<const Choice> c(q.choice());
  Path p;
  append_step(p, *c, 0);
  p[1] += 40;  // the brancher identifier
  std::unique_ptr<Space> s(q.clone());
  // The changed identifier matches no brancher of the model, so the kernel throws its own
  // exception type.
  EXPECT_THROW(replay(*s, p), SpaceNoBrancher);
}

TEST(Protocol, MessagesReadBackOrAreRefused) {
  RankFigures f;
  // A node count of 2^40 checks that counts above 32 bits survive the round trip.
  f.node = 1ull << 40;
  f.fail = 7;
  f.subproblems = 3;
  f.sent = 11;
  f.busy = 2.5;
  Words w = f.encode();
  RankFigures g = RankFigures::decode(w);
  EXPECT_EQ(g.node, f.node);
  EXPECT_EQ(g.fail, 7u);
  EXPECT_EQ(g.subproblems, 3u);
  EXPECT_EQ(g.sent, 11u);
  EXPECT_DOUBLE_EQ(g.busy, 2.5);
  // Losing the last word must make decode refuse the message rather than read a wrong value.
  w.pop_back();
  EXPECT_THROW(RankFigures::decode(w), Exception);

  // The empty path in the middle checks that a zero-length path round-trips.
  const std::vector<Path> paths{{2, 5, 9, 1}, {}, {1, 4, 0}};
  EXPECT_EQ(read_paths(encode_paths(paths)), paths);
  EXPECT_EQ(decode_text(encode_text("rank 2: out of memory")), "rank 2: out of memory");
  struct Bad {
    const char* what;
    Words words;
  };
  // Read as a path count followed by each path's length and words: {2,1,5} announces two paths but
  // holds one, {1,4,1,2} claims four words but has two, and the last carries a value too wide.
  for (const Bad& b : {Bad{"empty", {}}, Bad{"fewer paths than announced", {2, 1, 5}},
                       Bad{"a path past the end", {1, 4, 1, 2}}, Bad{"a word over 32 bits", {1, 1, 1ull << 33}}}) {
    SCOPED_TRACE(b.what);
    EXPECT_THROW(read_paths(b.words), Exception);
  }
}

/// The improving solutions of Golomb 6 from the sequential engine, worst first.
std::vector<std::shared_ptr<const Space>> golomb_improvements() {
  Golomb g(6, IPL_BND);
  std::unique_ptr<Search::Engine> e(Search::babengine(&g, Search::Options()));
  std::vector<std::shared_ptr<const Space>> r;
  while (Space* s = e->next()) r.emplace_back(s);
  return r;
}

// The length of the ruler is its last mark, which is assigned in any solution.
int golomb_length(const Space& s) {
  const Golomb& g = static_cast<const Golomb&>(s);
  return g.m[g.m.size() - 1].val();
}

TEST(Bound, NeverGetsWorse) {
  std::vector<std::shared_ptr<const Space>> sols = golomb_improvements();
  ASSERT_GE(sols.size(), 2u);
  Bound rising;
  // In worst-first order every offer improves, so each is accepted and the version counts every
  // accepted offer.
  for (const auto& s : sols) EXPECT_TRUE(rising.offer(s));
  EXPECT_EQ(rising.version(), sols.size());

  Bound falling;
  EXPECT_EQ(falling.version(), 0u);
  EXPECT_TRUE(falling.offer(sols.back()));
  // After the optimum, every earlier solution is worse and is refused, so the version stays at 1.
  for (std::size_t i = 0; i + 1 < sols.size(); ++i) EXPECT_FALSE(falling.offer(sols[i]));
  EXPECT_FALSE(falling.offer(sols.back()));  // equal is not better
  std::uint64_t v = 0;
  std::shared_ptr<const Space> b = falling.best(v);
  EXPECT_EQ(v, 1u);
  EXPECT_EQ(golomb_length(*b), golomb_length(*sols.back()));
}

/// Runs a split into target pieces on one searcher and every piece on
/// another, as the root and a rank would.
struct Split {
  // Events are appended from a first and then from b, so solution reports stay in the order they
  // were produced.
  std::vector<Event> events;  // of both searchers, in order
  std::size_t pieces = 0;
  RankFigures splitter, worker;
};

Split split_and_search(const Space& model, Mode mode, std::size_t target, Bound* bound) {
  Split r;
  Searcher a(std::unique_ptr<Space>(model.clone()), mode, Search::Options(), bound);
  a.start(target);
  std::vector<Path> pieces;
  // Polls every 10 ms until a Split event arrives, keeping the earlier events too, such as
  // solutions found while splitting.
  for (bool split = false; !split;) {
    a.wait(std::chrono::milliseconds(10));
    for (Event& e : a.take()) {
      if (e.kind == Event::Kind::Split) {
        pieces = e.pieces;
        split = true;
      }
      r.events.push_back(std::move(e));
    }
  }
  // The searcher is finished and joined before its figures are read, so they are final.
  a.finish();
  a.join();
  r.splitter = a.figures();
  r.pieces = pieces.size();
  Searcher b(std::unique_ptr<Space>(model.clone()), mode, Search::Options(), bound);
  b.start(0);
  // The index passed with each piece is its identity, and the test expects one Done event for each
  // piece.
  for (std::size_t i = 0; i < pieces.size(); ++i) b.give(i, pieces[i]);
  // finish comes after every give, so join returns only once all pieces have been searched.
  b.finish();
  b.join();
  for (Event& e : b.take()) r.events.push_back(std::move(e));
  r.worker = b.figures();
  return r;
}

TEST(Split, PiecesAndSplitCoverTheTreeOnce) {
  ModelCase m = models()[1];
  // Only make is replaced; show from the queens case still fits because the model is still Queens.
  m.make = [] { return new Queens(8, IPL_BND); };
  Search::Statistics seq;
  std::multiset<std::string> all = sequential(m, &seq);
  std::unique_ptr<Space> model(m.make());
  for (std::size_t target : {1u, 3u, 40u, 100000u}) {
    SCOPED_TRACE("target " + std::to_string(target));
    // Counting: the counts of the split and of the pieces add up, and so do
    // the nodes (no node explored twice, none left out).
    Split c = split_and_search(*model, Mode::Count, target, nullptr);
    unsigned long long counted = 0, done = 0;
    for (const Event& e : c.events) {
      EXPECT_NE(e.kind, Event::Kind::Error) << e.text;
      // The splitter reports the solutions it found itself in its Split event, and each piece
      // reports its own in its Done event.
      if (e.kind == Event::Kind::Split || e.kind == Event::Kind::Done) counted += e.solutions;
      if (e.kind == Event::Kind::Done) ++done;
    }
    EXPECT_EQ(counted, all.size());
    EXPECT_EQ(done, c.pieces);
    EXPECT_EQ(c.splitter.node + c.worker.node, seq.node);
    EXPECT_EQ(c.splitter.fail + c.worker.fail, seq.fail);
    // Target 1 is exempt from the lower bound, and a target of 100000 exceeds the tree, so it must
    // produce no pieces.
    if (target > 1 && target < 1000) {
      EXPECT_GE(c.pieces, target);
    } else if (target > 1000) {
      EXPECT_EQ(c.pieces, 0u) << "a split bigger than the tree searches all of it";
    }
    // Enumerating: every solution path rebuilds a different solution.
    Split e = split_and_search(*model, Mode::Enumerate, target, nullptr);
    std::multiset<std::string> found;
    for (const Event& x : e.events)
      if (x.kind == Event::Kind::Solution) found.insert(m.show(*rebuild(*model, x.path, nullptr, true)));
    EXPECT_EQ(found, all);
  }
}

TEST(Split, BranchAndBoundEndsWithTheOptimum) {
  std::vector<std::shared_ptr<const Space>> sols = golomb_improvements();
  Golomb model(6, IPL_BND);
  for (std::size_t target : {1u, 8u, 60u}) {
    SCOPED_TRACE("target " + std::to_string(target));
    Bound bound;
    // One Bound is shared by both searchers, so solutions the splitter finds prune the pieces.
    Split r = split_and_search(model, Mode::Best, target, &bound);
    std::uint64_t v = 0;
    std::shared_ptr<const Space> best = bound.best(v);
    ASSERT_TRUE(best);
    EXPECT_EQ(golomb_length(*best), golomb_length(*sols.back()));
    // Every reported solution rebuilds (perhaps a different one below its
    // node) as a solution better than the one reported before it.
    std::unique_ptr<Space> previous;
    for (const Event& e : r.events) {
      if (e.kind != Event::Kind::Solution) continue;
      std::unique_ptr<Space> s = rebuild(model, e.path, nullptr, false);
      ASSERT_TRUE(s);
      if (previous) {
        // Each reported solution must be strictly shorter than the one before it, otherwise the
        // shared bound let a worse solution through.
        EXPECT_LT(golomb_length(*s), golomb_length(*previous));
      }
      previous = std::move(s);
    }
  }
}

}  // namespace
