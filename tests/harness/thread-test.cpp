// The thread pool runs every runnable exactly once, deletes those flagged for
// deletion, keeps the others alive, and reuses idle threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "kernel/support/thread.h"

namespace {

struct Shared {
  std::mutex m;
  std::condition_variable cv;
  int ran = 0;
  int deleted = 0;
  std::set<std::thread::id> threads;
};

class Work : public Tarvane::Support::Runnable {
public:
  Work(Shared& s, bool del) : Runnable(del), s_(s) {}
  ~Work() override {
    std::lock_guard<std::mutex> lock(s_.m);
    s_.deleted++;
  }
  void run() override {
    std::lock_guard<std::mutex> lock(s_.m);
    s_.ran++;
    s_.threads.insert(std::this_thread::get_id());
    s_.cv.notify_all();
  }

private:
  Shared& s_;
};

void wait_for(Shared& s, int ran, int deleted) {
  std::unique_lock<std::mutex> lock(s.m);
  ASSERT_TRUE(s.cv.wait_for(lock, std::chrono::seconds(30),
                            [&] { return s.ran == ran && s.deleted >= deleted; }));
}

Tarvane::Support::Mutex static_mutex;

}  // namespace

TEST(ThreadPool, RunsEachRunnableOnceAndDeletesOnlyFlaggedOnes) {
  Shared s;
  Work* kept = new Work(s, false);
  Tarvane::Support::Thread::run(kept);
  for (int i = 0; i < 40; i++) Tarvane::Support::Thread::run(new Work(s, true));
  wait_for(s, 41, 40);
  // Deletion follows run() on the pool thread; give the last ones a moment.
  for (int k = 0; k < 100; k++) {
    {
      std::lock_guard<std::mutex> lock(s.m);
      if (s.deleted == 40) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  {
    std::lock_guard<std::mutex> lock(s.m);
    EXPECT_EQ(s.deleted, 40);
  }
  delete kept;
}

TEST(ThreadPool, ReusesIdleThreads) {
  Shared s;
  // One at a time: each runnable finds the previous thread idle again.
  for (int i = 1; i <= 20; i++) {
    Tarvane::Support::Thread::run(new Work(s, true));
    wait_for(s, i, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::lock_guard<std::mutex> lock(s.m);
  EXPECT_LT(s.threads.size(), 20u);
}

TEST(ThreadPool, StaticMutexExcludes) {
  long counter = 0;
  auto add = [&] {
    for (int i = 0; i < 100000; i++) {
      std::lock_guard<Tarvane::Support::Mutex> lock(static_mutex);
      counter++;
    }
  };
  std::thread a(add), b(add);
  a.join();
  b.join();
  EXPECT_EQ(counter, 200000);
}
