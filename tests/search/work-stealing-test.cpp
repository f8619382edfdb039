// The work-stealing engine on a small synthetic tree (n-queens as a vector of
// columns, with an optional weighted objective), where the exact set of
// solutions and the optimum are known by a plain recursive count. Covers:
// every solution exactly once for several thread counts, the optimum of
// branch and bound, request changes while the search runs (workers follow the
// request, nothing deadlocks, nothing is lost), stopping, and early deletion,
// each with copying and with recomputation at several distances.
#include "search/par/engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Tarvane::Search;
using namespace Tarvane::Search::Par;

// Optional observer of every status call (set by a test, cleared after it).
std::function<void()> status_hook;
// Clones left before clone throws; negative: unlimited.
std::atomic<long> clone_budget{-1};

struct Queens {
  struct Node {
    int n;
    std::vector<int> q;
    long long bound = LLONG_MAX;  // B&B: cost must stay below
    long long cost() const {
      long long c = 0;
      for (std::size_t i = 0; i < q.size(); ++i) c += static_cast<long long>(q[i]) * static_cast<long long>(i + 1);
      return c;
    }
  };
  struct Choice {
    unsigned int alts;
  };
  static NodeStatus status(Node& s, unsigned long long& propagations) {
    if (status_hook) status_hook();
    ++propagations;
    std::size_t k = s.q.size();
    for (std::size_t i = 0; i + 1 < k; ++i) {
      int d = s.q[k - 1] - s.q[i];
      if (d == 0 || d == static_cast<int>(k - 1 - i) || -d == static_cast<int>(k - 1 - i)) return NodeStatus::Failed;
    }
    // Costs only grow along a branch, so the partial cost bounds every leaf.
    if (s.cost() >= s.bound) return NodeStatus::Failed;
    return static_cast<int>(k) == s.n ? NodeStatus::Solved : NodeStatus::Branch;
  }
  static const Choice* choice(Node& s) { return new Choice{static_cast<unsigned int>(s.n)}; }
  static unsigned int alternatives(const Choice& c) { return c.alts; }
  static Node* clone(Node& s) {
    if (clone_budget.load() >= 0 && clone_budget.fetch_sub(1) == 0) throw Tarvane::MemoryExhausted();
    return new Node(s);
  }
  static void commit(Node& s, const Choice&, unsigned int a) { s.q.push_back(static_cast<int>(a)); }
  static void constrain(Node& s, const Node& best) { s.bound = best.cost(); }
  static void dispose(Node* s) { delete s; }
  static void dispose(const Choice* c) { delete c; }
};

using Engine = WorkStealingEngine<Queens>;

// Reference: all solutions by plain recursion.
void all_solutions(int n, std::vector<int>& q, std::set<std::vector<int>>& out) {
  if (static_cast<int>(q.size()) == n) {
    out.insert(q);
    return;
  }
  for (int c = 0; c < n; ++c) {
    bool ok = true;
    for (std::size_t i = 0; i < q.size() && ok; ++i) {
      int d = c - q[i];
      int dist = static_cast<int>(q.size() - i);
      ok = d != 0 && d != dist && -d != dist;
    }
    if (!ok) continue;
    q.push_back(c);
    all_solutions(n, q, out);
    q.pop_back();
  }
}

std::set<std::vector<int>> reference(int n) {
  std::set<std::vector<int>> out;
  std::vector<int> q;
  all_solutions(n, q, out);
  return out;
}

Queens::Node* root(int n) { return new Queens::Node{n, {}}; }

// Copying first; then the default distances, a short one without adaptive
// clones, and one that recomputes everything from the root's clone.
const Recomputation distances[] = {{1, 0}, {8, 2}, {3, 0}, {1000, 0}};

std::string name(const Recomputation& r) { return "c_d=" + std::to_string(r.c_d) + " a_d=" + std::to_string(r.a_d); }

// Drains the engine; fails the test on a repeated solution.
std::set<std::vector<int>> drain(Engine& e, std::vector<long long>* costs = nullptr) {
  std::set<std::vector<int>> seen;
  while (Queens::Node* s = e.next()) {
    EXPECT_TRUE(seen.insert(s->q).second) << "solution found twice";
    if (costs != nullptr) costs->push_back(s->cost());
    delete s;
  }
  return seen;
}

TEST(WorkStealing, EverySolutionExactlyOnce) {
  const std::set<std::vector<int>> expected = reference(8);
  ASSERT_EQ(expected.size(), 92u);
  for (const Recomputation& rc : distances)
    for (unsigned int threads : {1u, 2u, 4u}) {
      SCOPED_TRACE(name(rc) + " threads=" + std::to_string(threads));
      Engine e(root(8), threads, WorkerControl(), false, Engine::StopTest(), rc);
      EXPECT_EQ(e.workers(), threads);
      EXPECT_EQ(drain(e), expected);
      EXPECT_FALSE(e.stopped());
      WorkStatistics st = e.statistics();
      EXPECT_EQ(st.solutions, 92u);
      EXPECT_EQ(st.depth, 9u);  // root plus eight queens
      EXPECT_EQ(e.next(), nullptr);  // stays exhausted
    }
}

TEST(WorkStealing, RecomputationHoldsFewerSpaces) {
  // One worker explores the tree depth first: copying keeps a clone for
  // every open node on its deque, recomputation one base every c_d levels
  // (plus adaptive ones), and from the root a single one, taken over and
  // stored again as the search moves on. The tree is the same.
  auto run = [](Recomputation rc) {
    Engine e(root(8), 1, WorkerControl(), false, Engine::StopTest(), rc);
    EXPECT_EQ(drain(e).size(), 92u);
    return e.statistics();
  };
  WorkStatistics copying = run({1, 0});
  EXPECT_EQ(copying.replays, 0u);
  EXPECT_GT(copying.stored, 20u);
  for (const Recomputation& rc : {Recomputation{8, 2}, Recomputation{3, 0}, Recomputation{1000, 0}}) {
    SCOPED_TRACE(name(rc));
    WorkStatistics st = run(rc);
    EXPECT_EQ(st.node, copying.node);
    EXPECT_GT(st.replays, 0u);
    EXPECT_LT(st.stored * 4, copying.stored);
    if (rc.c_d == 1000) {
      EXPECT_EQ(st.stored, 1u);
    }
  }
}

TEST(WorkStealing, BranchAndBoundReachesTheOptimumInImprovingSteps) {
  long long optimum = LLONG_MAX;
  for (const std::vector<int>& q : reference(8)) optimum = std::min(optimum, Queens::Node{8, q}.cost());
  for (const Recomputation& rc : distances)
    for (unsigned int threads : {1u, 3u}) {
      SCOPED_TRACE(name(rc) + " threads=" + std::to_string(threads));
      Engine e(root(8), threads, WorkerControl(), true, Engine::StopTest(), rc);
      std::vector<long long> costs;
      drain(e, &costs);
      ASSERT_FALSE(costs.empty());
      for (std::size_t i = 1; i < costs.size(); ++i) EXPECT_LT(costs[i], costs[i - 1]);
      EXPECT_EQ(costs.back(), optimum);
    }
}

TEST(WorkStealing, DonatedNodesAndTheRestCoverTheTreeOnce) {
  // Nodes taken out of a running search (as the distributed search does for
  // idle processes) are explored elsewhere; together with what the engine
  // still finds they give every solution once. When recomputing, a donated
  // entry holds no space of its own and is rebuilt for the taker.
  const std::set<std::vector<int>> expected = reference(9);
  for (const Recomputation& rc : distances)
    for (unsigned int threads : {1u, 2u}) {
      SCOPED_TRACE(name(rc) + " threads=" + std::to_string(threads));
      std::atomic<Engine*> engine{nullptr};
      std::mutex m;
      std::vector<Queens::Node*> donated;
      std::atomic<int> calls{0};
      // Every 50th node gives some away, until a few were given (a look may
      // find the deques empty for a moment).
      status_hook = [&] {
        int k = calls.fetch_add(1);
        Engine* x = engine.load();
        if (x == nullptr || k % 50 != 0) return;
        std::lock_guard<std::mutex> lock(m);
        if (donated.size() >= 6) return;
        std::vector<Queens::Node*> d = x->donate(3);
        donated.insert(donated.end(), d.begin(), d.end());
      };
      // The workers wait until the hook can reach the engine.
      WorkerControl ctl(0);
      Engine e(root(9), threads, ctl, false, Engine::StopTest(), rc);
      engine.store(&e);
      ctl.request(threads);
      std::multiset<std::vector<int>> all;
      while (Queens::Node* s = e.next()) {
        all.insert(s->q);
        delete s;
      }
      status_hook = nullptr;
      EXPECT_FALSE(donated.empty());
      for (Queens::Node* n : donated) {
        ASSERT_NE(n, nullptr);
        Engine rest(n, 1, WorkerControl(), false);
        while (Queens::Node* s = rest.next()) {
          all.insert(s->q);
          delete s;
        }
      }
      EXPECT_EQ(all.size(), expected.size()) << "a solution lost or found twice";
      EXPECT_EQ(std::set<std::vector<int>>(all.begin(), all.end()), expected);
    }
}

TEST(WorkStealing, ChangingRequestsDuringSearchLoseNothing) {
  const std::set<std::vector<int>> expected = reference(10);
  for (bool bab : {false, true}) {
    SCOPED_TRACE(bab);
    WorkerControl ctl(2);
    Engine e(root(10), 3, ctl, bab);
    EXPECT_EQ(ctl.capacity(), 3u);
    std::atomic<bool> over{false};
    std::thread controller([&] {
      const unsigned int pattern[] = {0, 1, 3, 2, 0, 1, 3};
      for (unsigned int k = 0; !over.load(); ++k) {
        ctl.request(pattern[k % 7]);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
      }
      ctl.request(3);  // never leave the search paused
    });
    std::vector<long long> costs;
    std::set<std::vector<int>> found = drain(e, &costs);
    over = true;
    controller.join();
    if (bab) {
      long long optimum = LLONG_MAX;
      for (const std::vector<int>& q : expected) optimum = std::min(optimum, Queens::Node{10, q}.cost());
      ASSERT_FALSE(costs.empty());
      EXPECT_EQ(costs.back(), optimum);
    } else {
      EXPECT_EQ(found, expected);
    }
  }
}

// Thousands of request changes while the search runs, including pauses (0)
// and requests above the thread count's share: every change re-parks or wakes
// workers, which then push back the node they hold or steal again. The status
// hook keeps the search from outrunning the controller, so the changes really
// fall inside the search.
TEST(WorkStealing, ThousandsOfRequestChangesKeepTheExactResult) {
  const std::set<std::vector<int>> expected = reference(9);
  long long optimum = LLONG_MAX;
  for (const std::vector<int>& q : expected) optimum = std::min(optimum, Queens::Node{9, q}.cost());
  for (const Recomputation& rc : distances) {
    for (bool bab : {false, true}) {
      SCOPED_TRACE(name(rc) + (bab ? " bab" : " dfs"));
      std::atomic<unsigned long> changes{0}, nodes{0};
      std::atomic<bool> over{false};
      status_hook = [&] {
        unsigned long k = nodes.fetch_add(1) + 1;
        while (changes.load() < k / 4 && !over.load()) std::this_thread::yield();
      };
      WorkerControl ctl(3);
      Engine e(root(9), 3, ctl, bab, Engine::StopTest(), rc);
      std::thread controller([&] {
        const unsigned int pattern[] = {1, 3, 0, 2, 3, 1, 0, 3, 2};
        for (unsigned int k = 0; !over.load(); ++k) {
          ctl.request(pattern[k % 9]);
          changes.fetch_add(1);
        }
        ctl.request(3);  // never leave the search paused
      });
      std::vector<long long> costs;
      std::set<std::vector<int>> found = drain(e, &costs);
      over = true;
      controller.join();
      status_hook = nullptr;
      EXPECT_GE(changes.load(), 2000u);
      if (bab) {
        ASSERT_FALSE(costs.empty());
        for (std::size_t i = 1; i < costs.size(); ++i) EXPECT_LT(costs[i], costs[i - 1]);
        EXPECT_EQ(costs.back(), optimum);
      } else {
        EXPECT_EQ(found, expected);
        EXPECT_EQ(e.statistics().solutions, expected.size());
      }
    }
  }
}

// A search paused mid-way (request 0) makes no progress while paused, and
// resumed it delivers exactly the solutions it had not delivered yet.
TEST(WorkStealing, PausedMidwayAndResumed) {
  const std::set<std::vector<int>> expected = reference(9);
  for (const Recomputation& rc : distances) {
    SCOPED_TRACE(name(rc));
    WorkerControl ctl(2);
    // The pause comes from inside the search, at its 3000th node.
    std::atomic<int> nodes{0};
    status_hook = [&] {
      if (nodes.fetch_add(1) == 3000) ctl.request(0);
    };
    Engine e(root(9), 2, ctl, false, Engine::StopTest(), rc);
    std::set<std::vector<int>> found;
    // Each worker finishes at most the node it holds, then parks: the node
    // count must come to rest (on a loaded machine a worker may need a while
    // to get there, hence the retries).
    for (int k = 0; k < 5000 && nodes.load() <= 3000; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    bool still = false;
    for (int k = 0; k < 250 && !still; ++k) {
      unsigned long long before = e.statistics().node;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      still = e.statistics().node == before;
    }
    EXPECT_TRUE(still) << "workers kept searching while paused";
    EXPECT_GT(e.statistics().solutions, 0u);
    EXPECT_LT(e.statistics().solutions, expected.size());
    ctl.request(2);
    while (Queens::Node* s = e.next()) {
      EXPECT_TRUE(found.insert(s->q).second) << "solution found twice";
      delete s;
    }
    // The workers have ended with the search: the hook is no longer read.
    status_hook = nullptr;
    EXPECT_EQ(found, expected);
  }
}

// Records which threads run status calls. The thread that makes call number
// `holdAt` stays inside it until a second thread has called status.
struct Recorder {
  std::mutex m;
  std::condition_variable cv;
  std::map<std::thread::id, int> calls;
  int total = 0;
  int holdAt = 300;
  std::size_t threadsBeforeHold = 0;
  bool holding = false, released = false;

  void operator()() {
    std::unique_lock<std::mutex> lock(m);
    ++calls[std::this_thread::get_id()];
    if (++total == holdAt) {
      threadsBeforeHold = calls.size();
      holding = true;
      cv.notify_all();
      released = cv.wait_for(lock, std::chrono::seconds(20), [&] { return calls.size() > 1; });
      holding = false;
    }
    cv.notify_all();
  }
};

TEST(WorkStealing, WorkersFollowTheRequest) {
  Recorder rec;
  status_hook = [&rec] { rec(); };
  WorkerControl ctl(1);
  Engine e(root(9), 3, ctl, false);
  {
    std::unique_lock<std::mutex> lock(rec.m);
    rec.cv.wait(lock, [&] { return rec.holding; });
  }
  // One worker was admitted, and it is now held inside a node with open
  // alternatives on its stack: raising the request must wake a parked worker
  // that takes some of them.
  ctl.request(3);
  {
    std::unique_lock<std::mutex> lock(rec.m);
    rec.cv.wait(lock, [&] { return !rec.holding; });
    EXPECT_EQ(rec.threadsBeforeHold, 1u);
    EXPECT_TRUE(rec.released) << "no second worker joined after the request was raised";
  }
  // Lowering to one: every other worker finishes at most the node it holds.
  ctl.request(1);
  {
    std::lock_guard<std::mutex> lock(rec.m);
    rec.calls.clear();
  }
  std::set<std::vector<int>> found = drain(e);
  int busy = 0;
  for (const auto& [id, n] : rec.calls) busy += n > 1 ? 1 : 0;
  EXPECT_LE(busy, 1);
  status_hook = nullptr;
  EXPECT_EQ(found.size(), reference(9).size());
}

TEST(WorkStealing, WorkerExceptionsReachTheConsumer) {
  // With recomputation the clone that fails may be a base being stored or
  // the clone of a base being recomputed; either way nothing leaks (ASan).
  for (const Recomputation& rc : distances) {
    SCOPED_TRACE(name(rc));
    clone_budget = 150;
    Engine e(root(10), 2, WorkerControl(), false, Engine::StopTest(), rc);
    EXPECT_THROW(drain(e), Tarvane::MemoryExhausted);
    clone_budget = -1;
    EXPECT_EQ(e.next(), nullptr);  // reported once, then the search is over
    EXPECT_TRUE(e.stopped());
  }
}

TEST(WorkStealing, WorkersWaitForASlowConsumer) {
  const std::size_t total = reference(11).size();
  ASSERT_GT(total, Engine::queueLimit + 8);
  Engine e(root(11), 2, WorkerControl(), false);
  Queens::Node* first = e.next();
  ASSERT_NE(first, nullptr);
  delete first;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // At most a full queue, the one taken, and one held by each worker.
  EXPECT_LE(e.statistics().solutions, Engine::queueLimit + 1 + e.workers());
  EXPECT_EQ(drain(e).size() + 1, total);
}

TEST(WorkStealing, StopAndEarlyDeletion) {
  // A stop test that fires after 50 nodes ends the search early.
  Engine stopped(root(10), 2, WorkerControl(), false,
                 [](const WorkStatistics& s) { return s.node >= 50; });
  while (Queens::Node* s = stopped.next()) delete s;
  EXPECT_TRUE(stopped.stopped());
  EXPECT_LT(stopped.statistics().node, 1000u);

  // Deleting an engine that is still searching, with a worker parked by a
  // zero request, neither hangs nor leaks (ASan), and frees the control for
  // the next engine. With recomputation the deques hold bases and steps
  // shared between entries.
  WorkerControl ctl(2);
  for (const Recomputation& rc : distances) {
    SCOPED_TRACE(name(rc));
    ctl.request(2);
    Engine e(root(10), 2, ctl, false, Engine::StopTest(), rc);
    Queens::Node* first = e.next();
    ASSERT_NE(first, nullptr);
    delete first;
    ctl.request(0);
  }
  ctl.request(2);
  ctl.request(2);
  Engine again(root(6), 2, ctl, false);
  // A control serves one engine at a time: the first is attached until it
  // has been drained.
  EXPECT_THROW(Engine(root(6), 2, ctl, false), WorkerControlInUse);
  EXPECT_EQ(drain(again).size(), 4u);
}

}  // namespace
