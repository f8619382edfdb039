// Threads for the kernel's parallel parts: runnable work units, a pool of
// reusable worker threads, and a mutex that can live in static storage.
//
// The pool exists because test runners and parallel search engines start many
// short pieces of work; creating an operating-system thread for each would
// cost more than most of the work. A thread that finishes its runnable parks
// itself as idle and is handed the next one.
#pragma once

#include <mutex>

namespace Tarvane::Support {

/// A unit of work for Thread::run. Whether the pool deletes it after run()
/// returns is fixed at construction (the default: yes), so that
/// fire-and-forget work needs no owner on the starting side.
class Runnable {
public:
  explicit Runnable(bool deleteAfterRun = true) noexcept : delete_(deleteAfterRun) {}
  Runnable(const Runnable&) = delete;
  Runnable& operator=(const Runnable&) = delete;
  virtual ~Runnable() = default;

  /// The work; runs on a pool thread.
  virtual void run() = 0;

  bool todelete() const noexcept { return delete_; }
  void todelete(bool d) noexcept { delete_ = d; }

private:
  bool delete_;
};

/// The process-wide pool of worker threads.
class Thread {
public:
  /// Runs r on an idle pooled thread, or on a new one when none is idle, and
  /// deletes r afterwards when its flag says so. Returns at once. An exception
  /// leaving r->run() ends the process (as for any thread).
  static void run(Runnable* r);
  /// Number of threads the platform reports as able to run at once (at least 1).
  static unsigned int npu() noexcept;
};

/// A plain mutex. Its constructor is constexpr so that a Mutex in static
/// storage is usable before main and during the construction of other
/// static objects, whatever the order of static initialisation.
class Mutex {
public:
  constexpr Mutex() noexcept = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void acquire() { m_.lock(); }
  bool tryacquire() { return m_.try_lock(); }
  void release() { m_.unlock(); }
  // The standard names, so that std::lock_guard and std::unique_lock work.
  void lock() { m_.lock(); }
  bool try_lock() { return m_.try_lock(); }
  void unlock() { m_.unlock(); }

private:
  std::mutex m_;
};

}  // namespace Tarvane::Support
