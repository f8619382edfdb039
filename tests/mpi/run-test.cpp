// Whole distributed runs, started by CTest under mpirun with 2 and 4
// processes on this machine: every rank runs the same tests in the same
// order (each test is one or more collective runs) and the root checks the
// answers against the sequential engines. Failures on other ranks are
// printed with their rank and make the job fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "examples/models.h"
#include "kernel/kernel.h"
#include "search/mpi/mpi.h"

using namespace Tarvane;
using Examples::Golomb;
using Examples::Queens;
namespace Mpi = Tarvane::Search::Mpi;

namespace {

Mpi::Environment* env = nullptr;

Mpi::Options options(double threads = 1) {
  Mpi::Options o;
  o.search.threads = threads;
  o.silence = 5.0;
  return o;
}

std::string show(const Queens& q) {
  std::ostringstream os;
  os << q.q;
  return os.str();
}

struct CountCase {
  const char* name;
  int n;
  IntPropLevel ipl;
  double threads;
  unsigned int subproblems;
};

TEST(MpiRun, CountsAndNodesAsTheSequentialEngine) {
  const CountCase cases[] = {
      {"queens 8, value", 8, IPL_VAL, 1, 30},
      {"queens 9, bounds", 9, IPL_BND, 1, 30},
      {"queens 9, two threads per rank", 9, IPL_VAL, 2, 30},
      {"queens 9, one subproblem per rank", 9, IPL_VAL, 1, 1},
      {"queens 4, smaller than the split", 4, IPL_VAL, 1, 30},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.name);
    Queens model(c.n, c.ipl);
    Mpi::Options o = options(c.threads);
    o.subproblems = c.subproblems;
    Mpi::Result r = Mpi::count(&model, o);
    EXPECT_TRUE(r.complete());
    if (!env->root()) continue;
    std::unique_ptr<Search::Engine> e(Search::dfsengine(&model, Search::Options()));
    unsigned long long n = 0;
    while (Space* s = e->next()) {
      ++n;
      delete s;
    }
    EXPECT_EQ(r.solutions, n);
    // Every node explored once: the split and the pieces add up to the tree.
    EXPECT_EQ(r.statistics.node, e->statistics().node);
    EXPECT_EQ(r.statistics.fail, e->statistics().fail);
    ASSERT_EQ(r.ranks.size(), static_cast<std::size_t>(env->size()));
    unsigned long long nodes = 0, pieces = 0;
    for (const Mpi::RankFigures& f : r.ranks) {
      nodes += f.node;
      pieces += f.subproblems;
    }
    EXPECT_EQ(nodes, r.statistics.node);
    EXPECT_EQ(pieces, r.subproblems);
    // A piece searched away from the root costs its work message and its
    // report; every rank also sends its final figures.
    EXPECT_GE(r.messages(), 2 * (pieces - r.ranks[0].subproblems) + env->size() - 1);
  }
}

TEST(MpiRun, EnumerationHandsOutEverySolutionOnce) {
  Queens model(6, IPL_VAL);
  std::multiset<std::string> got;
  Mpi::Result r = Mpi::enumerate(&model, options(), 0, [&](const Space& s) {
    got.insert(show(static_cast<const Queens&>(s)));
    return true;
  });
  EXPECT_TRUE(r.complete());
  if (!env->root()) {
    EXPECT_TRUE(got.empty()) << "solutions are handed out on the root only";
    return;
  }
  std::multiset<std::string> want;
  std::unique_ptr<Search::Engine> e(Search::dfsengine(&model, Search::Options()));
  while (Space* s = e->next()) {
    want.insert(show(*static_cast<Queens*>(s)));
    delete s;
  }
  EXPECT_EQ(got, want);
  EXPECT_EQ(r.solutions, want.size());
}

TEST(MpiRun, EnumerationStopsAtTheLimitOrWhenTheCallerSaysSo) {
  struct Case {
    const char* name;
    unsigned long long limit;
    unsigned long long stopAfter;  // each returns false at this solution (0: never)
    unsigned long long expect;
  };
  for (const Case& c : {Case{"limit 3", 3, 0, 3}, Case{"caller stops at 2", 0, 2, 2}, Case{"limit 1", 1, 0, 1}}) {
    SCOPED_TRACE(c.name);
    Queens model(10, IPL_VAL);
    unsigned long long seen = 0;
    std::set<std::string> distinct;
    Mpi::Result r = Mpi::enumerate(&model, options(), c.limit, [&](const Space& s) {
      distinct.insert(show(static_cast<const Queens&>(s)));
      return ++seen != c.stopAfter;
    });
    EXPECT_EQ(r.outcome, Mpi::Outcome::Enough);
    if (!env->root()) continue;
    EXPECT_EQ(seen, c.expect);
    EXPECT_EQ(distinct.size(), c.expect);
    EXPECT_EQ(r.solutions, c.expect);
  }
}

TEST(MpiRun, FirstSolutionIsASolutionOrNoneWhenThereIsNone) {
  Queens model(12, IPL_VAL);
  Mpi::Result r;
  std::unique_ptr<Queens> s(Mpi::first(&model, options(), &r));
  if (env->root()) {
    ASSERT_NE(s, nullptr);
    std::set<int> rows, up, down;
    for (int i = 0; i < 12; ++i) {
      ASSERT_TRUE(s->q[i].assigned());
      rows.insert(s->q[i].val());
      up.insert(s->q[i].val() + i);
      down.insert(s->q[i].val() - i);
    }
    EXPECT_EQ(rows.size(), 12u);
    EXPECT_EQ(up.size(), 12u);
    EXPECT_EQ(down.size(), 12u);
  } else {
    EXPECT_EQ(s, nullptr);
  }
  Queens none(3, IPL_VAL);
  std::unique_ptr<Queens> t(Mpi::first(&none, options(), &r));
  EXPECT_EQ(t, nullptr);
  EXPECT_TRUE(r.complete());
  EXPECT_EQ(r.solutions, 0u);
}

TEST(MpiRun, BranchAndBoundEndsWithTheSequentialOptimum) {
  for (double threads : {1.0, 2.0}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    Golomb model(8, IPL_BND);
    std::vector<int> lengths;
    Mpi::Result r;
    std::unique_ptr<Golomb> best(Mpi::optimum(&model, options(threads), &r));
    EXPECT_TRUE(r.complete());
    Mpi::best(&model, options(threads), [&](const Space& s) {
      const Golomb& g = static_cast<const Golomb&>(s);
      lengths.push_back(g.m[g.m.size() - 1].val());
    });
    if (!env->root()) continue;
    std::unique_ptr<Golomb> seq(bab(&model));
    ASSERT_NE(seq, nullptr);
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->m[7].val(), seq->m[7].val());
    ASSERT_FALSE(lengths.empty());
    EXPECT_TRUE(std::is_sorted(lengths.rbegin(), lengths.rend()) &&
                std::adjacent_find(lengths.begin(), lengths.end()) == lengths.end())
        << "improvements must get strictly shorter";
    EXPECT_EQ(lengths.back(), seq->m[7].val());
  }
}

/// Stops its rank after a number of nodes, or throws there.
class RankStop : public Search::Stop {
public:
  RankStop(int rank, unsigned long nodes, bool fail) : rank_(rank), nodes_(nodes), fail_(fail) {}
  bool stop(const Search::Statistics& s, const Search::Options&) override {
    if (env->rank() != rank_ || s.node < nodes_) return false;
    if (fail_) throw std::runtime_error("planted failure");
    return true;
  }

private:
  int rank_;
  unsigned long nodes_;
  bool fail_;
};

TEST(MpiRun, TimeLimitAndStopObjectsEndARunAsIncomplete) {
  // Counting the solutions of 40 queens takes far longer than either limit.
  Queens model(40, IPL_VAL);
  Mpi::Options timed = options();
  timed.time = 300;
  Mpi::Result r = Mpi::count(&model, timed);
  EXPECT_EQ(r.outcome, Mpi::Outcome::Stopped);
  EXPECT_FALSE(r.complete());

  // A stop on a worker mid-search, and on the root while it still splits.
  for (int rank : {env->size() - 1, 0}) {
    SCOPED_TRACE("stop on rank " + std::to_string(rank));
    RankStop stop(rank, rank == 0 ? 5 : 2000, false);
    Mpi::Options stopped = options();
    stopped.search.stop = &stop;
    r = Mpi::count(&model, stopped);
    EXPECT_EQ(r.outcome, Mpi::Outcome::Stopped);
  }
}

TEST(MpiRun, AFailingRankEndsTheRunOnEveryRankWithItsMessage) {
  Queens model(11, IPL_VAL);
  // Throws from its second node on: the rank holds two pieces from the start.
  RankStop stop(env->size() - 1, 1, true);
  Mpi::Options o = options();
  o.search.stop = &stop;
  try {
    (void)Mpi::count(&model, o);
    ADD_FAILURE() << "the run did not fail";
  } catch (const Mpi::Failure& f) {
    EXPECT_FALSE(f.broken());
    EXPECT_NE(f.message().find("rank " + std::to_string(env->size() - 1)), std::string::npos) << f.message();
    EXPECT_NE(f.message().find("planted failure"), std::string::npos) << f.message();
  }
  // The failure ended cleanly: the next run works.
  Queens small(6, IPL_VAL);
  EXPECT_TRUE(Mpi::count(&small, options()).complete());
}

TEST(MpiRun, ARankWithoutAModelFailsTheRunEverywhere) {
  Queens model(6, IPL_VAL);
  const int missing = env->size() - 1;
  try {
    (void)Mpi::count(env->rank() == missing ? nullptr : &model, options());
    ADD_FAILURE() << "the run did not fail";
  } catch (const Mpi::Failure& f) {
    EXPECT_FALSE(f.broken());
    EXPECT_EQ(f.message(), "rank " + std::to_string(missing) + " has no model to search");
  }
}

/// Prints the failed assertions of a rank other than the root, with its rank.
class RankPrinter : public testing::EmptyTestEventListener {
  void OnTestPartResult(const testing::TestPartResult& r) override {
    if (r.failed())
      std::cerr << "rank " << env->rank() << ": " << (r.file_name() ? r.file_name() : "") << ":" << r.line_number()
                << ": " << r.summary() << std::endl;
  }
};

}  // namespace

int main(int argc, char** argv) {
  Mpi::Environment e(argc, argv);
  env = &e;
  testing::InitGoogleTest(&argc, argv);
  if (!e.root()) {
    testing::TestEventListeners& l = testing::UnitTest::GetInstance()->listeners();
    delete l.Release(l.default_result_printer());
    l.Append(new RankPrinter);
  }
  return RUN_ALL_TESTS();
}
