// The worker-thread pool behind Thread::run.
//
// Each pooled thread owns a slot with its own condition variable; an idle
// thread's slot sits on the pool's idle list. Handing work to a thread means
// taking a slot off that list, storing the runnable and waking that one
// thread, so no thread is woken for work it will not get. The pool is never
// destroyed: idle threads may still be waiting on it while the process exits,
// and destroying their mutex under them would be undefined.
#include "kernel/support/thread.h"

#include <condition_variable>
#include <thread>
#include <vector>

namespace Tarvane::Support {

namespace {

struct Slot {
  std::condition_variable wake;
  Runnable* work = nullptr;
};

class Pool {
public:
  void run(Runnable* r) {
    std::unique_lock<std::mutex> lock(m_);
    if (!idle_.empty()) {
      Slot* s = idle_.back();
      idle_.pop_back();
      s->work = r;
      lock.unlock();
      s->wake.notify_one();
      return;
    }
    lock.unlock();
    // The slot lives as long as its thread, which lives as long as the process.
    Slot* s = new Slot;
    s->work = r;
    std::thread([this, s] { loop(s); }).detach();
  }

private:
  void loop(Slot* s) {
    for (;;) {
      Runnable* r;
      {
        std::unique_lock<std::mutex> lock(m_);
        s->wake.wait(lock, [s] { return s->work != nullptr; });
        r = s->work;
      }
      r->run();
      if (r->todelete()) delete r;
      std::lock_guard<std::mutex> lock(m_);
      s->work = nullptr;
      idle_.push_back(s);
    }
  }

  std::mutex m_;
  std::vector<Slot*> idle_;
};

Pool& pool() {
  static Pool* p = new Pool;
  return *p;
}

}  // namespace

void Thread::run(Runnable* r) { pool().run(r); }

unsigned int Thread::npu() noexcept {
  unsigned int n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : n;
}

}  // namespace Tarvane::Support
