// Shared state of the worker control and the engine-side protocol on it.
#include "search/worker-control.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Tarvane::Search {

UninitializedWorkerControl::UninitializedWorkerControl(const char* location)
    : Exception(location, "worker control is not initialised") {}

InvalidWorkerRequest::InvalidWorkerRequest(const char* location)
    : Exception(location, "invalid number of workers") {}

WorkerControlInUse::WorkerControlInUse(const char* location)
    : Exception(location, "worker control is in use") {}

namespace {

/// One worker's wake-up event: a one-place flag under its own mutex.
struct Slot {
  std::mutex m;
  std::condition_variable cv;
  // A one-place flag: several raises before a wait collapse into a single wake-up, and a raise
  // made before the wait starts is not lost.
  bool signaled = false;
};

// attach needs Free and sets Attached; detach turns Attached into Detached; only prepare_reuse
// goes back to Free. A detached control therefore has to pass through prepare_reuse before it can
// be attached again.
enum AttachState : int { Free = 0, Attached = 1, Detached = 2 };

}  // namespace

// The counters read without the mutex (requested, capacity, generation, fast
// admission) are atomics so that those lock-free reads are not data races;
// every write to them still happens under the state mutex.
struct WorkerControl::State {
  // Starts at 1 for the handle that created the state. Copies share this state, and the last
  // release deletes it.
  std::atomic<std::int64_t> refs{1};
  std::atomic<unsigned int> requested;
  // Stays 0 until the first attach. Later attaches must pass the same n, so after the first it
  // never changes and always matches the slot array's length.
  std::atomic<unsigned int> capacity{0};
  // Incremented by each request that changes the count, so readers can cache their admission for
  // one generation.
  std::atomic<unsigned long long> generation{0};
  // True only while every slot is admitted, that is, while requested equals capacity.
  std::atomic<bool> fast{false};
  std::mutex m;
  int attach = Free;
  // Created by the first attach and kept until the state dies, so a pointer
  // copied under the mutex stays valid after the mutex is released.
  Slot* slots = nullptr;

  explicit State(unsigned int n) : requested(n) {}
  ~State() { delete[] slots; }
};

WorkerControl::WorkerControl(unsigned int n) : state_(new State(n)) {}

WorkerControl::WorkerControl(const WorkerControl& other) noexcept : state_(other.state_) {
  if (state_ != nullptr) state_->refs.fetch_add(1, std::memory_order_relaxed);
}

WorkerControl& WorkerControl::operator=(const WorkerControl& other) noexcept {
  // Raise the source first so that self-assignment never drops the last count.
  if (other.state_ != nullptr) other.state_->refs.fetch_add(1, std::memory_order_relaxed);
  release(state_);
  state_ = other.state_;
  return *this;
}

WorkerControl::~WorkerControl() { release(state_); }

void WorkerControl::release(State* s) noexcept {
  // acq_rel makes the writes of every earlier releasing handle visible to the thread that deletes
  // the state.
  if (s != nullptr && s->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete s;
}

unsigned int WorkerControl::requested() const noexcept {
  return state_ == nullptr ? 0 : state_->requested.load(std::memory_order_acquire);
}

unsigned int WorkerControl::capacity() const noexcept {
  return state_ == nullptr ? 0 : state_->capacity.load(std::memory_order_acquire);
}

// Before the first attach capacity is 0, so any n is accepted. Asking for the current count
// returns without waking anyone.
void WorkerControl::request(unsigned int n) {
  if (state_ == nullptr) throw UninitializedWorkerControl("WorkerControl::request");
  {
    std::lock_guard<std::mutex> lock(state_->m);
    unsigned int cap = state_->capacity.load(std::memory_order_relaxed);
    if (cap != 0 && n > cap) throw InvalidWorkerRequest("WorkerControl::request");
    if (n == state_->requested.load(std::memory_order_relaxed)) return;
    // fast is cleared before requested changes, so a reader that still sees fast true never pairs
    // it with the new, smaller count.
    state_->fast.store(false, std::memory_order_release);
    state_->requested.store(n, std::memory_order_release);
    state_->generation.fetch_add(1, std::memory_order_acq_rel);
  }
  // Runs after the mutex is released so that parked workers wake and check the new count.
  WorkerControlAccess::signal_all(*this);
}

// A disengaged control (null state) is ignored. Example: requested 4, attach with 8 is accepted
// with fast false; attach with 4 sets fast true; attach with 3 throws.
void WorkerControlAccess::attach(WorkerControl& ctl, unsigned int n) {
  WorkerControl::State* s = ctl.state_;
  if (s == nullptr) return;
  std::lock_guard<std::mutex> lock(s->m);
  if (s->attach != Free) throw WorkerControlInUse("WorkerControlAccess::attach");
  unsigned int cap = s->capacity.load(std::memory_order_relaxed);
  unsigned int req = s->requested.load(std::memory_order_relaxed);
  if (n == 0 || (cap != 0 && n != cap) || n < req)
    throw InvalidWorkerRequest("WorkerControlAccess::attach");
  if (s->slots == nullptr) s->slots = new Slot[n];
  s->capacity.store(n, std::memory_order_release);
  s->fast.store(n == req, std::memory_order_release);
  s->attach = Attached;
}

void WorkerControlAccess::detach(WorkerControl& ctl) {
  WorkerControl::State* s = ctl.state_;
  if (s == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(s->m);
    // Only an attached control becomes detached. The signal afterwards rouses parked workers so
    // they can see the end.
    if (s->attach == Attached) s->attach = Detached;
  }
  signal_all(ctl);
}

void WorkerControlAccess::prepare_reuse(WorkerControl& ctl) {
  WorkerControl::State* s = ctl.state_;
  if (s == nullptr) return;
  std::lock_guard<std::mutex> lock(s->m);
  // Throws while attached. Both Detached and Free become Free.
  if (s->attach == Attached) throw WorkerControlInUse("WorkerControlAccess::prepare_reuse");
  s->attach = Free;
}

unsigned long long WorkerControlAccess::generation(const WorkerControl& ctl) noexcept {
  return ctl.state_ == nullptr ? 0 : ctl.state_->generation.load(std::memory_order_acquire);
}

const std::atomic<bool>* WorkerControlAccess::fast_admission(const WorkerControl& ctl) noexcept {
  return ctl.state_ == nullptr ? nullptr : &ctl.state_->fast;
}

void WorkerControlAccess::fast_admission(WorkerControl& ctl, unsigned long long g) {
  WorkerControl::State* s = ctl.state_;
  if (s == nullptr) return;
  std::lock_guard<std::mutex> lock(s->m);
  // Does nothing if a request has changed the generation since the caller's snapshot, so a stale
  // admission result can never turn fast back on.
  if (s->generation.load(std::memory_order_relaxed) == g &&
      s->requested.load(std::memory_order_relaxed) == s->capacity.load(std::memory_order_relaxed))
    s->fast.store(true, std::memory_order_release);
}

void WorkerControlAccess::snapshot(const WorkerControl& ctl, unsigned int& n, unsigned long long& g) {
  WorkerControl::State* s = ctl.state_;
  if (s == nullptr) {
    n = 0;
    g = 0;
    return;
  }
  // requested and generation are read under one lock so the caller gets a consistent pair.
  std::lock_guard<std::mutex> lock(s->m);
  n = s->requested.load(std::memory_order_relaxed);
  g = s->generation.load(std::memory_order_relaxed);
}

unsigned int WorkerControlAccess::requested(const WorkerControl& ctl) noexcept {
  return ctl.requested();
}

bool WorkerControlAccess::same_identity(const WorkerControl& a, const WorkerControl& b) noexcept {
  return a.state_ == b.state_;
}

namespace {

/// Copies capacity and slot pointer under the state mutex; the caller then
/// works on slots without holding it.
template <class State>
Slot* slot_array(State* s, unsigned int& cap) {
  std::lock_guard<std::mutex> lock(s->m);
  cap = s->capacity.load(std::memory_order_relaxed);
  return s->slots;
}

// The notify happens only when the flag goes from false to true, and under the slot's own mutex,
// so it cannot slip in between a waiter's check and its sleep.
void raise(Slot& slot) {
  std::lock_guard<std::mutex> lock(slot.m);
  if (!slot.signaled) {
    slot.signaled = true;
    slot.cv.notify_one();
  }
}

}  // namespace

// Returns at once without state, before any slots exist, or for an index at or beyond capacity.
// Otherwise it blocks until signaled and consumes the signal.
void WorkerControlAccess::wait(const WorkerControl& ctl, unsigned int i) {
  WorkerControl::State* s = ctl.state_;
  if (s == nullptr) return;
  unsigned int cap = 0;
  Slot* slots = slot_array(s, cap);
  if (slots == nullptr || i >= cap) return;
  Slot& slot = slots[i];
  std::unique_lock<std::mutex> lock(slot.m);
  slot.cv.wait(lock, [&slot] { return slot.signaled; });
  slot.signaled = false;
}

void WorkerControlAccess::signal(const WorkerControl& ctl, unsigned int i) {
  WorkerControl::State* s = ctl.state_;
  if (s == nullptr) return;
  unsigned int cap = 0;
  Slot* slots = slot_array(s, cap);
  if (slots == nullptr || i >= cap) return;
  raise(slots[i]);
}

// Raises every slot up to the capacity copied at call time, waking each parked worker at most once
// per pending signal.
void WorkerControlAccess::signal_all(const WorkerControl& ctl) {
  WorkerControl::State* s = ctl.state_;
  if (s == nullptr) return;
  unsigned int cap = 0;
  Slot* slots = slot_array(s, cap);
  if (slots == nullptr) return;
  for (unsigned int i = 0; i < cap; ++i) raise(slots[i]);
}

}  // namespace Tarvane::Search
