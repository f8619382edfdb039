// Worker control: request rules, the attach life cycle, exceptions with their
// location texts, sharing between copies, and the per-slot wake-up events.
#include "search/worker-control.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Tarvane::Search;
using Access = WorkerControlAccess;

// Runs f and returns the what() text of the exception of type E it throws.
template <class E, class F>
std::string thrown(F f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  ADD_FAILURE() << "no exception thrown";
  return "";
}

TEST(WorkerControl, DisengagedControlIsInertAndRefusesRequests) {
  WorkerControl ctl;
  EXPECT_FALSE(ctl.engaged());
  EXPECT_EQ(ctl.requested(), 0u);
  EXPECT_EQ(ctl.capacity(), 0u);
  std::string what = thrown<UninitializedWorkerControl>([&] { ctl.request(1); });
  EXPECT_EQ(what.rfind("WorkerControl::request", 0), 0u) << what;

  // The engine side does nothing on it and never blocks.
  Access::attach(ctl, 4);
  Access::wait(ctl, 0);
  Access::signal_all(ctl);
  Access::detach(ctl);
  Access::prepare_reuse(ctl);
  unsigned int n = 7;
  unsigned long long g = 7;
  Access::snapshot(ctl, n, g);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(g, 0u);
  EXPECT_EQ(Access::fast_admission(ctl), nullptr);
  EXPECT_TRUE(Access::same_identity(ctl, WorkerControl()));
}

TEST(WorkerControl, RequestsAreBoundedByCapacityOnlyAfterAttach) {
  WorkerControl ctl(2);
  ctl.request(9);  // nothing attached yet: any count goes
  ctl.request(2);
  Access::attach(ctl, 4);
  EXPECT_EQ(ctl.capacity(), 4u);
  std::string what = thrown<InvalidWorkerRequest>([&] { ctl.request(5); });
  EXPECT_EQ(what.rfind("WorkerControl::request", 0), 0u) << what;
  EXPECT_EQ(ctl.requested(), 2u);  // a refused request leaves the state alone
  ctl.request(4);
  EXPECT_EQ(ctl.requested(), 4u);
  ctl.request(0);
  EXPECT_EQ(ctl.requested(), 0u);
  // The state mutex was released on the throwing path: this would hang otherwise.
  unsigned int n;
  unsigned long long g;
  Access::snapshot(ctl, n, g);
  EXPECT_EQ(n, 0u);
}

TEST(WorkerControl, GenerationAndFastAdmissionFollowEffectiveRequests) {
  WorkerControl ctl(3);
  Access::attach(ctl, 3);
  const std::atomic<bool>* fast = Access::fast_admission(ctl);
  ASSERT_NE(fast, nullptr);
  EXPECT_TRUE(fast->load());  // attached with exactly the requested count
  unsigned long long g0 = Access::generation(ctl);

  ctl.request(3);  // unchanged: no new generation, no signal, still fast
  EXPECT_EQ(Access::generation(ctl), g0);
  EXPECT_TRUE(fast->load());

  ctl.request(1);
  unsigned int n;
  unsigned long long g1;
  Access::snapshot(ctl, n, g1);
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(g1, g0 + 1);
  EXPECT_FALSE(fast->load());
  Access::fast_admission(ctl, g1);  // fewer workers than slots: stays off
  EXPECT_FALSE(fast->load());

  ctl.request(3);
  unsigned long long g2 = Access::generation(ctl);
  Access::fast_admission(ctl, g2 - 1);  // stale generation: ignored
  EXPECT_FALSE(fast->load());
  Access::fast_admission(ctl, g2);
  EXPECT_TRUE(fast->load());
}

TEST(WorkerControl, AttachLifeCycle) {
  struct Case {
    const char* name;
    unsigned int requested, first, second;
    bool detach, reuse;
    int expect;  // 0 accepted, 1 InvalidWorkerRequest, 2 WorkerControlInUse
  };
  const Case cases[] = {
      {"fewer slots than requested", 3, 0, 2, false, false, 1},
      {"zero slots", 0, 0, 0, false, false, 1},
      {"second attach while attached", 2, 2, 2, false, false, 2},
      {"attach after detach without reuse", 2, 2, 2, true, false, 2},
      {"reuse with same capacity", 2, 2, 2, true, true, 0},
      {"reuse with other capacity", 2, 2, 3, true, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkerControl ctl(c.requested);
    if (c.first != 0) Access::attach(ctl, c.first);
    if (c.detach) Access::detach(ctl);
    if (c.reuse) Access::prepare_reuse(ctl);
    std::string what;
    switch (c.expect) {
      case 0:
        EXPECT_NO_THROW(Access::attach(ctl, c.second));
        break;
      case 1:
        what = thrown<InvalidWorkerRequest>([&] { Access::attach(ctl, c.second); });
        break;
      default:
        what = thrown<WorkerControlInUse>([&] { Access::attach(ctl, c.second); });
        break;
    }
    if (c.expect != 0) {
      EXPECT_EQ(what.rfind("WorkerControlAccess::attach", 0), 0u) << what;
    }
  }

  WorkerControl ctl(1);
  Access::attach(ctl, 1);
  std::string what = thrown<WorkerControlInUse>([&] { Access::prepare_reuse(ctl); });
  EXPECT_EQ(what.rfind("WorkerControlAccess::prepare_reuse", 0), 0u) << what;
  Access::detach(ctl);
  Access::prepare_reuse(ctl);
  Access::prepare_reuse(ctl);  // free stays free
  EXPECT_NO_THROW(Access::attach(ctl, 1));
}

TEST(WorkerControl, CopiesShareOneStateAndSurviveTheOriginal) {
  WorkerControl b;
  {
    WorkerControl a(2);
    WorkerControl c(a);
    b = c;
    b = b;  // self-assignment keeps the state alive
    a.request(5);
    EXPECT_EQ(b.requested(), 5u);
    EXPECT_EQ(c.requested(), 5u);
    EXPECT_TRUE(Access::same_identity(a, b));
    EXPECT_FALSE(Access::same_identity(a, WorkerControl(2)));
  }
  // a and c are gone; b still holds the state (ASan reports a use after free
  // here if the count were wrong).
  b.request(1);
  EXPECT_EQ(b.requested(), 1u);
  b = WorkerControl();
  EXPECT_FALSE(b.engaged());
}

TEST(WorkerControl, SignalsAreOnePlaceEvents) {
  WorkerControl ctl(2);
  Access::wait(ctl, 0);  // never attached: no slots, returns at once
  Access::attach(ctl, 2);
  Access::signal(ctl, 1);
  Access::signal(ctl, 1);
  Access::wait(ctl, 1);  // consumes the remembered signal without blocking
  Access::wait(ctl, 2);  // not a slot: returns at once
  Access::signal(ctl, 7);

  // Several signals counted as one: after one wait, the next one blocks until
  // a fresh signal comes.
  std::atomic<bool> woke{false};
  std::thread t([&] {
    Access::wait(ctl, 1);
    woke = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(woke.load());
  Access::signal(ctl, 1);
  t.join();
  EXPECT_TRUE(woke.load());
}

TEST(WorkerControl, RequestAndDetachWakeEveryParkedWorker) {
  WorkerControl ctl(3);
  Access::attach(ctl, 3);
  std::atomic<int> woken{0};
  std::vector<std::thread> workers;
  for (unsigned int i = 0; i < 3; ++i)
    workers.emplace_back([&, i] {
      Access::wait(ctl, i);
      ++woken;
      Access::wait(ctl, i);
      ++woken;
    });
  ctl.request(1);
  // Give every worker a chance to consume the first signal before the second.
  while (woken.load() < 3) std::this_thread::yield();
  Access::detach(ctl);
  for (std::thread& t : workers) t.join();
  EXPECT_EQ(woken.load(), 6);
}

}  // namespace
