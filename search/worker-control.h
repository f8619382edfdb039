// The worker control: how many threads a parallel search may keep working.
//
// A program holds a WorkerControl (it travels by value inside Search::Options,
// so every copy of the options shares one state) and calls request(n) at any
// time, also while a search runs. A parallel engine attaches to the control
// when it starts, sizes one slot per worker thread, and learns of new requests
// through a generation counter and per-slot wake-up signals; WorkerControlAccess
// is that engine-side protocol. The control itself starts, stops and schedules
// no thread: engines decide what a parked worker does.
//
// Locking: one state mutex guards the counters and the attach state; each slot
// has its own mutex and condition variable. The state mutex is never held while
// a slot mutex is taken, so signalling and waiting cannot deadlock with request.
#pragma once

#include <atomic>

#include "kernel/exception.h"

namespace Tarvane::Search {

/// request on a control that has no shared state.
class UninitializedWorkerControl : public Exception {
public:
  explicit UninitializedWorkerControl(const char* location);
};

/// A worker count the control cannot honour (above the attached capacity, or an
/// attach with a count that does not fit the control).
class InvalidWorkerRequest : public Exception {
public:
  explicit InvalidWorkerRequest(const char* location);
};

/// An attach while another engine holds the control, or a reuse while attached.
class WorkerControlInUse : public Exception {
public:
  explicit WorkerControlInUse(const char* location);
};

class WorkerControlAccess;

/// Handle on a shared, reference-counted worker-control state; a
/// default-constructed handle is disengaged and holds no state.
class WorkerControl {
public:
  WorkerControl() noexcept = default;
  /// A new shared state asking for n workers.
  explicit WorkerControl(unsigned int n);
  WorkerControl(const WorkerControl& other) noexcept;
  WorkerControl& operator=(const WorkerControl& other) noexcept;
  ~WorkerControl();

  bool engaged() const noexcept { return state_ != nullptr; }
  /// The number of workers asked for; 0 when disengaged.
  unsigned int requested() const noexcept;
  /// The slot count of the attached engine (0 before the first attach or when
  /// disengaged).
  unsigned int capacity() const noexcept;

  /// Asks for n workers. Throws UninitializedWorkerControl when disengaged and
  /// InvalidWorkerRequest when an engine with fewer slots has attached. A
  /// request equal to the current one changes nothing; any other bumps the
  /// generation and wakes every slot so parked workers re-read it.
  void request(unsigned int n);

private:
  friend class WorkerControlAccess;
  struct State;
  State* state_ = nullptr;

  static void release(State* s) noexcept;
};

/// The engine's side of the protocol. Every function does nothing (or returns 0
/// or null) on a disengaged control.
class WorkerControlAccess {
public:
  /// Binds an engine with n worker slots. The first attach fixes the capacity;
  /// later ones must use the same n. n must also cover the current request.
  static void attach(WorkerControl& ctl, unsigned int n);
  /// Marks the engine gone and wakes every slot.
  static void detach(WorkerControl& ctl);
  /// Frees a detached control for the next engine.
  static void prepare_reuse(WorkerControl& ctl);

  /// The generation counter, bumped by every effective request.
  static unsigned long long generation(const WorkerControl& ctl) noexcept;
  /// The fast-admission flag for lock-free reads: set once the engine has
  /// caught up with a request that admits all of its slots. Null when
  /// disengaged.
  static const std::atomic<bool>* fast_admission(const WorkerControl& ctl) noexcept;
  /// Sets fast admission when generation g is still current and every slot is
  /// requested.
  static void fast_admission(WorkerControl& ctl, unsigned long long g);
  /// A consistent (requested, generation) pair; both 0 when disengaged.
  static void snapshot(const WorkerControl& ctl, unsigned int& n, unsigned long long& g);
  static unsigned int requested(const WorkerControl& ctl) noexcept;
  /// True when both handles share one state, or both are disengaged.
  static bool same_identity(const WorkerControl& a, const WorkerControl& b) noexcept;

  /// Blocks the worker of slot i until its slot is signalled, consuming the
  /// signal. Returns at once when a signal is pending, when i is not a slot, or
  /// when no engine ever attached.
  static void wait(const WorkerControl& ctl, unsigned int i);
  /// Signals slot i; a signal nobody waits for is kept for the next wait
  /// (several count as one).
  static void signal(const WorkerControl& ctl, unsigned int i);
  /// Signals every slot.
  static void signal_all(const WorkerControl& ctl);
};

}  // namespace Tarvane::Search
