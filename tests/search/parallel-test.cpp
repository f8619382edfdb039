// Parallel engines on kernel spaces: the same solutions as the sequential
// engines and the same optimum (copying and recomputing), request changes
// during a run, the portfolio's race and its stop object.
#include "search/par/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "kernel/kernel.h"
#include "kernel/support/thread.h"
#include "search/par/portfolio-stop.h"

namespace {

using namespace Tarvane;

// n-queens with an optional objective sum (i+1)*q[i] to minimise. With
// portfolio set, the brancher is posted by slave(): asset a labels values
// from the top when a is odd, so assets really search differently.
class Queens : public Space {
public:
  IntVarArray q;
  IntVar cost;
  int asset = -1;

  Queens(int n, bool portfolio = false) : q(*this, n, 0, n - 1), cost(*this, 0, n * n * n) {
    IntArgs up(n), down(n), w(n);
    for (int i = 0; i < n; ++i) {
      up[i] = i;
      down[i] = -i;
      w[i] = i + 1;
    }
    distinct(*this, q);
    distinct(*this, up, q);
    distinct(*this, down, q);
    linear(*this, w, q, IRT_EQ, cost);
    if (!portfolio) branch(*this, q, INT_VAR_NONE(), INT_VAL_MIN());
  }
  Queens(Queens& s) : Space(s), asset(s.asset) {
    q.update(*this, s.q);
    cost.update(*this, s.cost);
  }
  Space* copy() override { return new Queens(*this); }
  void constrain(const Space& best) override {
    rel(*this, cost, IRT_LE, static_cast<const Queens&>(best).cost.val());
  }
  bool slave(const MetaInfo& mi) override {
    asset = static_cast<int>(mi.asset());
    branch(*this, q, INT_VAR_NONE(), mi.asset() % 2 == 0 ? INT_VAL_MIN() : INT_VAL_MAX());
    return true;
  }
  std::vector<int> values() const {
    std::vector<int> v;
    for (int i = 0; i < q.size(); ++i) v.push_back(q[i].val());
    return v;
  }
  bool valid() const {
    std::vector<int> v = values();
    for (std::size_t i = 0; i < v.size(); ++i)
      for (std::size_t j = i + 1; j < v.size(); ++j) {
        int d = v[j] - v[i];
        if (d == 0 || d == static_cast<int>(j - i) || -d == static_cast<int>(j - i)) return false;
      }
    return true;
  }
};

// All solutions of e; fails the test on a repeat.
std::set<std::vector<int>> drain(Search::Engine* e) {
  std::set<std::vector<int>> out;
  while (Space* s = e->next()) {
    EXPECT_TRUE(out.insert(static_cast<Queens*>(s)->values()).second) << "solution found twice";
    delete s;
  }
  return out;
}

std::set<std::vector<int>> sequential(int n) {
  Queens root(n);
  Search::Engine* e = Search::dfsengine(&root, Search::Options::def);
  std::set<std::vector<int>> out = drain(e);
  delete e;
  return out;
}

// Copy and adaptive distances: copying, the defaults, and recomputing from
// the root with and without adaptive clones.
struct Distances {
  unsigned int cd, ad;
};
const Distances distances[] = {{1, 0}, {8, 2}, {1000, 0}, {1000, 2}};

std::string name(const Distances& d) { return "c_d=" + std::to_string(d.cd) + " a_d=" + std::to_string(d.ad); }

Search::Options options(const Distances& d) {
  Search::Options o;
  o.c_d = d.cd;
  o.a_d = d.ad;
  return o;
}

TEST(ParallelSearch, SameSolutionsAsSequentialDepthFirst) {
  const std::set<std::vector<int>> expected = sequential(8);
  ASSERT_EQ(expected.size(), 92u);
  for (const Distances& d : distances)
    for (double threads : {1.0, 2.0, 3.0}) {
      SCOPED_TRACE(name(d) + " threads=" + std::to_string(threads));
      Search::Options o = options(d);
      o.threads = threads;
      Queens root(8);
      Search::Engine* e = Search::Par::dfsengine(&root, o);
      EXPECT_EQ(drain(e), expected);
      Search::Statistics st = e->statistics();
      EXPECT_GT(st.node, 92u);
      EXPECT_GT(st.propagate, 0u);
      EXPECT_FALSE(e->stopped());
      delete e;
    }
}

TEST(ParallelSearch, BranchAndBoundFindsTheSequentialOptimum) {
  Queens root(9);
  Queens* best = bab(&root);
  ASSERT_NE(best, nullptr);
  int optimum = best->cost.val();
  delete best;
  for (const Distances& d : distances)
    for (double threads : {1.0, 2.0, 3.0}) {
      SCOPED_TRACE(name(d) + " threads=" + std::to_string(threads));
      Search::Options o = options(d);
      o.threads = threads;
      ParBAB<Queens> e(&root, o);
      int last = INT_MAX;
      while (Queens* s = e.next()) {
        EXPECT_TRUE(s->valid());
        EXPECT_LT(s->cost.val(), last);  // strictly improving
        last = s->cost.val();
        delete s;
      }
      EXPECT_EQ(last, optimum);
    }
}

// Peak bytes in stored spaces, as the sequential engines report them: filled
// in by both parallel engines, of the order of the sequential engine's figure
// when copying, and lower when recomputing (fewer spaces are stored).
TEST(ParallelSearch, MemoryOfStoredSpacesShrinksWithRecomputation) {
  auto peak = [](bool bab, bool parallel, double threads, const Distances& d) {
    Search::Options o = options(d);
    o.threads = threads;
    Queens root(10);
    Search::Engine* e = parallel ? (bab ? Search::Par::babengine(&root, o) : Search::Par::dfsengine(&root, o))
                                 : (bab ? Search::babengine(&root, o) : Search::dfsengine(&root, o));
    std::size_t found = 0;
    while (Space* s = e->next()) {
      ++found;
      delete s;
    }
    EXPECT_GT(found, 0u);
    std::size_t m = e->statistics().memory;
    delete e;
    return m;
  };
  for (bool bab : {false, true}) {
    std::size_t sequential = peak(bab, false, 1.0, {1, 0});
    for (double threads : {1.0, 2.0}) {
      SCOPED_TRACE(std::string(bab ? "bab" : "dfs") + " threads=" + std::to_string(threads));
      std::size_t copying = peak(bab, true, threads, {1, 0});
      std::size_t fromRoot = peak(bab, true, threads, {1000, 0});
      EXPECT_GT(fromRoot, 0u);
      EXPECT_LT(2 * fromRoot, copying);
      if (threads == 1.0) {
        // One worker explores in a fixed order: the defaults store fewer
        // spaces than copying.
        EXPECT_LT(peak(bab, true, threads, {8, 2}), copying);
        EXPECT_LT(copying, 3 * sequential);
        EXPECT_LT(sequential, 3 * copying);
      }
    }
  }
}

TEST(ParallelSearch, RequestChangesDuringSearchKeepEverySolution) {
  const std::set<std::vector<int>> expected = sequential(9);
  Search::Options o;
  o.threads = 2;
  o.workers = Search::WorkerControl(1);
  Queens root(9);
  Search::Engine* e = Search::Par::dfsengine(&root, o);
  EXPECT_EQ(o.workers.capacity(), 2u);
  std::atomic<bool> over{false};
  std::thread controller([&] {
    for (unsigned int k = 0; !over.load(); ++k) {
      o.workers.request(k % 3);  // 0 pauses, 1 and 2 run
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    o.workers.request(2);
  });
  std::set<std::vector<int>> found = drain(e);
  over = true;
  controller.join();
  EXPECT_EQ(found, expected);
  delete e;
  // The finished engine detached: the control serves the next one.
  Search::Engine* again = Search::Par::dfsengine(&root, o);
  EXPECT_EQ(drain(again).size(), expected.size());
  delete again;
}

TEST(ParallelSearch, ThreadCountFromOptions) {
  const double p = Support::Thread::npu();
  auto atLeastOne = [](double v) { return static_cast<unsigned int>(v < 1 ? 1 : v); };
  const struct {
    double threads;
    unsigned int expected;
  } cases[] = {
      {1.0, 1},
      {3.7, 3},
      {0.0, atLeastOne(p)},
      {0.5, atLeastOne(std::round(p / 2))},
      {-1.0, atLeastOne(p - 1)},
      {-0.5, atLeastOne(std::round(p / 2))},
      {-1000.0, 1},
      {std::nan(""), 1},
  };
  for (const auto& c : cases) {
    Search::Options o;
    o.threads = c.threads;
    EXPECT_EQ(Search::Par::threads(o), c.expected) << "threads " << c.threads;
  }
}

TEST(ParallelSearch, UserStopEndsTheSearch) {
  Search::NodeStop stop(40);
  Search::Options o;
  o.threads = 2;
  o.stop = &stop;
  Queens root(12);
  Search::Engine* e = Search::Par::dfsengine(&root, o);
  while (Space* s = e->next()) delete s;
  EXPECT_TRUE(e->stopped());
  EXPECT_LT(e->statistics().node, 200u);
  delete e;
}

TEST(Portfolio, FirstFinishingAssetWinsAndTheRestStop) {
  struct Case {
    const char* name;
    int n;
    unsigned int assets, requested;
    bool solvable;
  };
  const Case cases[] = {
      {"two assets race", 10, 2, 0, true},
      {"one asset admitted", 10, 3, 1, true},
      {"no solution", 3, 2, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Search::Options o;
    o.assets = c.assets;
    if (c.requested != 0) o.workers = Search::WorkerControl(c.requested);
    Queens root(c.n, true);
    Search::Engine* e = Search::Par::portfolio(&root, o);
    Queens* s = static_cast<Queens*>(e->next());
    if (c.solvable) {
      ASSERT_NE(s, nullptr);
      EXPECT_TRUE(s->valid());
      // Only slot 0 is admitted when one worker is requested.
      if (c.requested == 1) {
        EXPECT_EQ(s->asset, 0);
      }
      int asset = s->asset;
      delete s;
      // Later solutions come from the same asset.
      Queens* t = static_cast<Queens*>(e->next());
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->asset, asset);
      delete t;
    } else {
      EXPECT_EQ(s, nullptr);
    }
    EXPECT_FALSE(e->stopped());
    delete e;
    if (c.requested != 0) {
      // Detached at the end of the race: a new engine may attach.
      Search::Engine* again = Search::Par::portfolio(&root, o);
      delete again;
    }
  }

  // The user's stop ends the whole portfolio.
  Search::NodeStop stop(5);
  Search::Options o;
  o.assets = 2;
  o.stop = &stop;
  Queens root(14, true);
  Search::Engine* e = Search::Par::portfolio(&root, o);
  EXPECT_EQ(e->next(), nullptr);
  EXPECT_TRUE(e->stopped());
  delete e;
}

class CountingStop : public Search::Stop {
public:
  bool answer = false;
  int calls = 0;
  bool stop(const Search::Statistics&, const Search::Options&) override {
    ++calls;
    return answer;
  }
};

TEST(Portfolio, StopObjectChecksTheFlagFirstAndWakesParkedWorkers) {
  std::atomic<bool> flag{false};
  Search::WorkerControl ctl(1);
  Search::WorkerControlAccess::attach(ctl, 1);
  CountingStop inner;
  Search::Par::PortfolioStop ps(&inner, ctl, &flag);
  Search::Statistics st;
  EXPECT_FALSE(ps.stop(st, Search::Options::def));
  inner.answer = true;
  EXPECT_TRUE(ps.stop(st, Search::Options::def));
  EXPECT_EQ(inner.calls, 2);
  flag = true;
  inner.answer = false;
  EXPECT_TRUE(ps.stop(st, Search::Options::def));
  EXPECT_EQ(inner.calls, 2);  // the flag answers without asking the wrapped stop

  Search::Par::PortfolioStop bare(nullptr, ctl, &flag);
  flag = false;
  EXPECT_FALSE(bare.stop(st, Search::Options::def));

  std::thread parked([&] { Search::WorkerControlAccess::wait(ctl, 0); });
  ps.wake();
  parked.join();  // would hang if wake did not signal the slot
}

}  // namespace
