// The work-stealing engine behind parallel depth-first and branch-and-bound
// search.
//
// Each worker thread owns a work-stealing deque of open nodes (deque.h). The
// owner pushes and pops at the bottom of its deque without a lock (depth
// first); an idle worker steals the top entry of another deque, the open node
// closest to the root, which is likely the largest piece of work. Each entry
// is taken by exactly one thread, so every node is processed once and every
// solution is found once whatever the interleaving.
//
// Copying (copy distance c_d of 1): when a worker expands a node with k
// alternatives it clones the node k - 1 times, commits alternatives 1 .. k-1
// on the clones and pushes them (the last alternative lowest, so alternative
// 1 is on top), then carries on with alternative 0 committed on the node
// itself: the same k - 1 clones per node as taking alternatives one by one,
// but made by the owner alone, so cloning (which writes into the source
// space) needs no lock.
//
// Recomputation (c_d above 1), as the sequential engines do it: a node
// stores a clone of its space (a base) only when its nearest base is c_d
// commits above it, or a_d commits above it when the node itself was
// recomputed (adaptive distance; 0 turns that off). Every other open node is
// pushed as its base and its alternative of the branch above it; a branch
// (the choice of an expanded node) links to the branch and alternative above
// it, so the chain of commits from the base down to any node is shared by
// all nodes below it (branches and bases are reference-counted). Whoever
// takes such an entry, its owner or a thief, rebuilds the
// space: it clones the base under the base's lock (cloning writes into the
// source) and replays the commits; propagation runs once, when the rebuilt
// node is processed. The last holder of a base takes its space over instead
// of cloning it; such a node has no base left and stores a clone of its own
// when it branches. So open nodes hold about one space every c_d levels
// instead of one each.
//
// Termination: `pending_` counts the entries of all deques, the nodes being
// processed and the solutions held in workers' delivery batches. An
// expansion adds its k - 1 new entries before pushing them, so the count
// reaches zero only when the whole tree has been explored and delivered.
// A worker that finishes a unit does not subtract it at once but keeps it
// as credit, and its next expansion spends the credit before adding to the
// shared count: the shared count then stays above the true one, so it cannot
// reach zero early, and a depth-first worker touches it only now and then
// instead of at every node. The credit is given back whenever the worker
// might stop working (before it looks for work elsewhere, parks or leaves).
//
// Worker control: the engine attaches to the control of its options (or to a
// private one when that control is disengaged) with one slot per thread.
// Worker i works only while i is below the requested count; otherwise it
// pushes the node it holds onto its deque and parks in
// WorkerControlAccess::wait on its slot, leaving its deque to be stolen by the
// working threads. The same slot wakes an idle worker when new work appears
// (a worker that pushes looks at the idle count first, one atomic load, and
// signals only when someone is idle), and every request change signals all
// slots, so parked workers re-read the request. While the engine has caught
// up with a request that admits every slot, the fast-admission flag lets
// workers skip the check.
//
// Branch and bound: the best solution so far is shared (reference-counted, so
// that a worker can keep reading the one it constrains with after another
// worker has replaced it). Every node carries the version of the best solution
// it has been constrained with; before propagation a worker compares it with
// the current version (one atomic load, no lock) and constrains the node
// again only when a better solution has appeared since. A solution found under an outdated
// bound is constrained with the current best and propagated once more before
// it may count as an improvement, so solutions are reported in strictly
// improving order and the last one is optimal.
//
// Delivery: depth-first solutions collect in a batch per worker and reach the
// shared queue a batch at a time; the consumer takes the whole queue in one
// lock and hands it out without locking. A consumer that finds nothing sleeps
// on a condition variable (for one millisecond before the first solution,
// eight after it, then until a batch arrives); after that time it raises a
// flag that makes workers hand over what
// they hold at once, which bounds the delay of a first solution without a
// pair of context switches per solution. Branch-and-bound improvements are
// handed over one by one (they are few).
//
// The engine is a template over a tree policy so that the same machinery runs
// on kernel spaces (search/par/parallel.h) and on small synthetic trees in the
// tests. A policy provides:
//   typename Node, typename Choice
//   static NodeStatus status(Node&, unsigned long long& propagations)
//                                           propagate, count, classify
//   static const Choice* choice(Node&)      caller deletes it via dispose
//   static unsigned int alternatives(const Choice&)
//   static Node* clone(Node&)               may modify the source
//   static void commit(Node&, const Choice&, unsigned int)
//   static void constrain(Node&, const Node& best)
//   static void dispose(Node*), static void dispose(const Choice*)
//   static std::size_t bytes(const Node&)   optional: memory held by a node,
//                                           for WorkStatistics::memory
// Choices are read (committed) by several threads at once when nodes are
// recomputed, so commit must not modify the choice.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <concepts>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "search/par/deque.h"
#include "search/par/recycler.h"
#include "search/worker-control.h"

namespace Tarvane::Search::Par {

enum class NodeStatus { Failed, Solved, Branch };

/// Counters of a search, summed over the workers.
struct WorkStatistics {
  unsigned long long propagate = 0;  ///< propagator runs
  unsigned long long node = 0;       ///< nodes propagated
  unsigned long long fail = 0;       ///< failed nodes
  unsigned long long solutions = 0;  ///< solutions found (B&B: improvements)
  unsigned long long steals = 0;     ///< pieces of work taken from another worker
  unsigned long long depth = 0;      ///< deepest node
  unsigned long long clones = 0;     ///< spaces cloned
  unsigned long long replays = 0;    ///< commits replayed to recompute nodes
  /// Peak number of stored spaces held for open nodes at once (clones on
  /// the deques when copying, bases when recomputing): exact with one
  /// worker, with more to within 4 per other worker.
  unsigned long long stored = 0;
  /// Peak bytes of space memory in those stored spaces (the same measure
  /// and accuracy as stored); zero for trees that cannot tell a node's size.
  unsigned long long memory = 0;
};

/// Copy distance and adaptive distance of the work-stealing engine (as in
/// Search::Options: c_d 0 and 1 both mean copying, a_d 0 no adaptive clones).
struct Recomputation {
  unsigned int c_d = 1;
  unsigned int a_d = 0;
};

template <class Tree>
class WorkStealingEngine {
public:
  using Node = typename Tree::Node;
  using Choice = typename Tree::Choice;
  /// Asked before every node with the counters of the whole search so far;
  /// true stops the search. Called concurrently by every worker.
  using StopTest = std::function<bool(const WorkStatistics&)>;

  /// Takes ownership of root and starts the workers at once. threads is the
  /// number of worker slots wanted; an engaged control that is already sized
  /// or asks for more decides instead. Throws the control's exceptions when
  /// it serves another engine.
  WorkStealingEngine(Node* root, unsigned int threads, const WorkerControl& ctl, bool bab,
                     StopTest stop = StopTest(), Recomputation rc = Recomputation());
  ~WorkStealingEngine();
  WorkStealingEngine(const WorkStealingEngine&) = delete;
  WorkStealingEngine& operator=(const WorkStealingEngine&) = delete;

  /// The next solution (the caller owns it), or null when the tree is
  /// exhausted or the search was stopped. Blocks while workers search. An
  /// exception thrown by the tree in a worker (memory exhausted, a throwing
  /// constrain) ends the search and is rethrown here once; the engine then
  /// counts as stopped.
  Node* next();
  /// True when the last null from next() came from the stop test.
  bool stopped() const noexcept { return stopped_.load(std::memory_order_acquire); }
  /// Counters so far (exact once next() returned null).
  WorkStatistics statistics() const;
  /// The number of worker threads (the control's capacity).
  unsigned int workers() const noexcept { return n_; }
  /// The control the workers obey (the caller's, or the engine's own).
  const WorkerControl& control() const noexcept { return ctl_; }
  /// Takes up to n open nodes out of the search for someone else to explore
  /// (the caller owns them): the oldest entries of the deques, the open
  /// nodes nearest the root, which are likely the largest. The engine never
  /// explores them, and ends as soon as the rest is done. Any thread may call
  /// it while the engine exists; it never waits for the workers.
  std::vector<Node*> donate(std::size_t n);

  /// Workers that are this many solutions ahead of the consumer wait for it,
  /// so a caller that takes one solution and pauses does not pile up the
  /// rest (each worker may add the one it holds).
  static constexpr std::size_t queueLimit = 1024;

private:
  /// The choice of an expanded node below a base, with the branch and
  /// alternative it was reached by (none for the base's own choice): the
  /// commits from a base down to a node are its alternative of its branch,
  /// then up the chain. Immutable once made, so any thread may read it; one
  /// reference per alternative still open or being explored below it.
  struct Branch {
    const Choice* choice;
    Branch* up;
    unsigned int upAlt;
    std::atomic<unsigned int> refs;
    static void* operator new(std::size_t) { return Recycler<sizeof(Branch)>::get(); }
    static void operator delete(void* p) noexcept { Recycler<sizeof(Branch)>::put(p); }
  };
  /// A stored clone: the propagated space of a node before its choice was
  /// committed, for the open nodes below it.
  struct Base {
    Node* space;
    unsigned long long version;  // best-solution version space is constrained with (under m)
    std::size_t bytes;           // memory of space as counted in the held bytes (under m)
    std::atomic<unsigned int> refs;
    std::mutex m;  // cloning writes into the source
  };
  /// An open node with what its worker knows about it: its space, or (when
  /// node is null) the base and commits to recompute it from. A node being
  /// explored keeps them too, for the nodes pushed below it.
  struct Work {
    Node* node = nullptr;
    Base* base = nullptr;     // nearest stored clone above, or none
    Branch* branch = nullptr;  // with alt: the last commit from base to here
    unsigned int alt = 0;
    unsigned int distance = 0;  // number of those commits
    bool rebuilt = false;     // recomputed: the adaptive distance applies
    bool stored = false;      // node is a clone pushed by a copying expansion
    std::size_t bytes = 0;    // when stored: its memory as counted in the held bytes
    unsigned long long version = 0;  // best-solution version node is constrained with
    unsigned long long depth = 0;
    static void* operator new(std::size_t) { return Recycler<sizeof(Work)>::get(); }
    static void operator delete(void* p) noexcept { Recycler<sizeof(Work)>::put(p); }
  };

  // Counters are written by their worker only and read by statistics(); plain
  // relaxed atomic loads and stores keep that free of data races without the
  // cost of read-modify-writes.
  struct Counter {
    std::atomic<unsigned long long> v{0};
    void add(unsigned long long d = 1) noexcept { v.store(v.load(std::memory_order_relaxed) + d, std::memory_order_relaxed); }
    void max(unsigned long long d) noexcept {
      if (d > v.load(std::memory_order_relaxed)) v.store(d, std::memory_order_relaxed);
    }
    unsigned long long get() const noexcept { return v.load(std::memory_order_relaxed); }
  };

  struct alignas(64) Worker {
    WorkDeque<Work> deque;
    std::atomic<bool> idle{false};
    Counter propagate, node, fail, solutions, steals, depth, clones, replays, stored, memory;
    // Depth-first solutions not yet handed to the shared queue.
    std::vector<Node*> batch;
    // Change of the stored spaces not yet added to held_ (below 4 either
    // way), and of their bytes not yet added to heldBytes_.
    long long heldDelta = 0;
    long long bytesDelta = 0;
    // Finished units of pending work not yet subtracted from pending_.
    long long credit = 0;
    // Scratch for the commits of a recomputation.
    std::vector<std::pair<Branch*, unsigned int>> path;
    // Admission cache: the generation the last decision was made for.
    unsigned long long seen = ~0ull;
    bool admitted = true;
  };

  void run(unsigned int i);
  void explore(unsigned int i, Work& work);
  void abandon(std::exception_ptr e);
  void halt();
  bool admitted(Worker& w, unsigned int i);
  /// Takes work from another deque; false when all looked empty.
  bool steal(unsigned int i, Work& work);
  void push(Worker& w, Work& work);
  void expand(Worker& w, Work& work);
  /// Rebuilds work.node from its base and commits.
  void recompute(Worker& w, Work& work);
  /// Disposes of work's space and its references to a base and branch (w:
  /// the worker that does it, null once the workers are gone).
  void drop(Worker* w, Work& work);
  void unref(Worker* w, Base* b);
  void unref(Branch* b);
  /// Drops one reference; true when it was the last.
  static bool last(std::atomic<unsigned int>& refs) noexcept;
  /// Counts d stored spaces more (or fewer), of bytes memory in all.
  void held(Worker& w, long long d, long long bytes);
  static std::size_t bytes(const Node& n);
  void flushHeld(Worker& w);
  void solution(Worker& w, Work& work);
  /// Hands w's batch to the shared queue.
  void flush(Worker& w);
  /// Counts n finished units of work; the last one ends the search.
  void release(long long n);
  /// The same for worker w, kept as credit until settle.
  void finish(Worker& w, long long n) noexcept { w.credit += n; }
  /// Counts n new units of work of worker w, spending its credit first.
  void add(Worker& w, long long n);
  /// Subtracts w's credit from the shared count.
  void settle(Worker& w);
  void finished();
  void wakeIdle(unsigned int self);
  void joinAll();
  void disposeAll();

  WorkerControl ctl_;
  bool bab_;
  StopTest stop_;
  unsigned int cd_;  // copy distance, at least 1
  unsigned int ad_;  // adaptive distance, 0 for none
  unsigned int n_ = 0;
  std::unique_ptr<Worker[]> workers_;
  std::vector<std::thread> threads_;
  const std::atomic<bool>* fast_ = nullptr;

  alignas(64) std::atomic<long long> pending_{1};
  alignas(64) std::atomic<unsigned int> nIdle_{0};
  std::atomic<bool> done_{false};
  std::atomic<bool> quit_{false};
  std::atomic<bool> stopped_{false};
  std::atomic<bool> hungry_{false};  // the consumer waits: hand over batches at once
  std::atomic<unsigned long long> versionSeen_{0};
  alignas(64) std::atomic<long long> held_{0};  // stored spaces, to within 4 per worker
  std::atomic<long long> heldBytes_{0};         // their memory, with the same lag

  // Solutions waiting for next(), and the shared best for branch and bound.
  alignas(64) std::mutex m_;
  std::condition_variable cv_;
  std::vector<Node*> queue_;
  bool consumerWaiting_ = false;
  static constexpr std::size_t kBatch = 256;
  std::condition_variable room_;  // signalled when the consumer caught up
  std::atomic<unsigned int> producersWaiting_{0};
  // Solutions found and not yet returned by next() (batches, queue, local_).
  std::atomic<std::size_t> outstanding_{0};
  std::exception_ptr error_;
  std::shared_ptr<Node> best_;
  unsigned long long version_ = 0;  // under m_
  bool joined_ = false;
  // Consumer side: the last batch taken from queue_, handed out from pos_.
  std::vector<Node*> local_;
  std::size_t pos_ = 0;
  bool delivered_ = false;  // a batch has reached the consumer
};

// ---- implementation ----

template <class Tree>
WorkStealingEngine<Tree>::WorkStealingEngine(Node* root, unsigned int threads, const WorkerControl& ctl,
                                             bool bab, StopTest stop, Recomputation rc)
    : ctl_(ctl.engaged() ? ctl : WorkerControl(std::max(1u, threads))),
      bab_(bab),
      stop_(std::move(stop)),
      cd_(std::max(1u, rc.c_d)),
      ad_(rc.a_d) {
  // A control keeps the capacity of its first engine; a request above the
  // thread count asks for more slots than the options do.
  n_ = ctl_.capacity() != 0 ? ctl_.capacity() : std::max({1u, threads, ctl_.requested()});
  try {
    WorkerControlAccess::prepare_reuse(ctl_);
    WorkerControlAccess::attach(ctl_, n_);
  } catch (...) {
    Tree::dispose(root);
    throw;
  }
  fast_ = WorkerControlAccess::fast_admission(ctl_);
  bool rooted = false;
  try {
    workers_.reset(new Worker[n_]);
    Work* r = new Work;
    r->node = root;
    r->depth = 1;  // the root counts as depth 1
    workers_[0].deque.push(r);
    rooted = true;
    threads_.reserve(n_);
    for (unsigned int i = 0; i < n_; ++i) threads_.emplace_back([this, i] { run(i); });
  } catch (...) {
    // No destructor runs for a constructor that throws: stop the threads
    // already started, free the control and whatever they left behind.
    joinAll();
    if (!rooted) Tree::dispose(root);
    disposeAll();
    throw;
  }
}

template <class Tree>
WorkStealingEngine<Tree>::~WorkStealingEngine() {
  joinAll();
  disposeAll();
}

template <class Tree>
void WorkStealingEngine<Tree>::disposeAll() {
  for (unsigned int i = 0; workers_ && i < n_; ++i) {
    workers_[i].deque.drain([this](Work* w) {
      drop(nullptr, *w);
      delete w;
    });
    for (Node* s : workers_[i].batch) Tree::dispose(s);
    workers_[i].batch.clear();
  }
  for (Node* s : queue_) Tree::dispose(s);
  queue_.clear();
  for (std::size_t k = pos_; k < local_.size(); ++k) Tree::dispose(local_[k]);
  local_.clear();
  pos_ = 0;
}

template <class Tree>
void WorkStealingEngine<Tree>::joinAll() {
  if (joined_) return;
  joined_ = true;
  {
    std::lock_guard<std::mutex> lock(m_);
    quit_.store(true, std::memory_order_release);
    room_.notify_all();
  }
  WorkerControlAccess::signal_all(ctl_);
  for (std::thread& t : threads_) t.join();
  WorkerControlAccess::detach(ctl_);
}

template <class Tree>
typename WorkStealingEngine<Tree>::Node* WorkStealingEngine<Tree>::next() {
  for (;;) {
    if (pos_ < local_.size()) {
      Node* s = local_[pos_++];
      if (pos_ == local_.size()) {
        local_.clear();
        pos_ = 0;
      }
      std::size_t left = outstanding_.fetch_sub(1, std::memory_order_seq_cst) - 1;
      if (producersWaiting_.load(std::memory_order_seq_cst) != 0 && left < queueLimit / 2) {
        std::lock_guard<std::mutex> lock(m_);
        room_.notify_all();
      }
      return s;
    }
    std::unique_lock<std::mutex> lock(m_);
    // Wait a while for a full batch, then ask the workers for whatever they
    // hold and sleep until it comes. The first solution is asked for after a
    // millisecond; later ones after a few, since on a search that finds a
    // solution every few microseconds each early request costs the consumer
    // and a worker a pair of context switches for a handful of solutions.
    consumerWaiting_ = true;
    auto until = std::chrono::steady_clock::now() + (delivered_ ? std::chrono::milliseconds(8) : std::chrono::milliseconds(1));
    while (queue_.empty() && !done_.load(std::memory_order_acquire) && !stopped_.load(std::memory_order_acquire) &&
           !error_) {
      if (hungry_.load(std::memory_order_relaxed)) {
        cv_.wait(lock);
      } else if (cv_.wait_until(lock, until) == std::cv_status::timeout) {
        hungry_.store(true, std::memory_order_seq_cst);
      }
    }
    consumerWaiting_ = false;
    hungry_.store(false, std::memory_order_relaxed);
    if (error_) {
      std::exception_ptr e = error_;
      error_ = nullptr;
      lock.unlock();
      joinAll();
      // The search ended in the error: solutions other workers found before
      // they stopped belong to an abandoned search and are not handed out.
      disposeAll();
      outstanding_.store(0, std::memory_order_relaxed);
      std::rethrow_exception(e);
    }
    if (queue_.empty()) {
      // Done or stopped: once the workers are gone, what they delivered on
      // the way out is still handed out.
      lock.unlock();
      joinAll();
      lock.lock();
      if (queue_.empty()) return nullptr;
    }
    local_.swap(queue_);
    pos_ = 0;
    delivered_ = true;
  }
}

template <class Tree>
WorkStatistics WorkStealingEngine<Tree>::statistics() const {
  WorkStatistics s;
  for (unsigned int i = 0; i < n_; ++i) {
    const Worker& w = workers_[i];
    s.propagate += w.propagate.get();
    s.node += w.node.get();
    s.fail += w.fail.get();
    s.solutions += w.solutions.get();
    s.steals += w.steals.get();
    s.depth = std::max(s.depth, w.depth.get());
    s.clones += w.clones.get();
    s.replays += w.replays.get();
    s.stored = std::max(s.stored, w.stored.get());
    s.memory = std::max(s.memory, w.memory.get());
  }
  return s;
}

template <class Tree>
std::vector<typename WorkStealingEngine<Tree>::Node*> WorkStealingEngine<Tree>::donate(std::size_t n) {
  std::vector<Node*> r;
  // One entry per deque and round, so that no worker is stripped bare
  // while others keep theirs.
  for (bool more = true; more && r.size() < n;) {
    more = false;
    for (unsigned int i = 0; i < n_ && r.size() < n; ++i) {
      Work* x = nullptr;
      typename WorkDeque<Work>::Steal st;
      while ((st = workers_[i].deque.steal(x)) == WorkDeque<Work>::Steal::Lost) {
      }
      if (st != WorkDeque<Work>::Steal::Taken) continue;
      if (x->node == nullptr) {
        // A recomputed entry is rebuilt here; the caller gets the node alone.
        // A scratch worker takes the counts, since each worker's counters
        // have one writer; the change of the held spaces is passed on.
        Worker scratch;
        try {
          recompute(scratch, *x);
        } catch (...) {
          // As when a worker fails: the search ends with the error.
          drop(&scratch, *x);
          flushHeld(scratch);
          delete x;
          release(1);
          abandon(std::current_exception());
          continue;
        }
        unref(&scratch, x->base);
        unref(x->branch);
        x->base = nullptr;
        x->branch = nullptr;
        flushHeld(scratch);
      }
      r.push_back(x->node);
      delete x;
      more = true;
    }
  }
  // The entries leave the count of pending work; if they were all that was
  // left, the search is over.
  release(static_cast<long long>(r.size()));
  return r;
}

template <class Tree>
bool WorkStealingEngine<Tree>::admitted(Worker& w, unsigned int i) {
  if (fast_->load(std::memory_order_acquire)) return true;
  unsigned long long g = WorkerControlAccess::generation(ctl_);
  if (g == w.seen) return w.admitted;
  unsigned int n;
  WorkerControlAccess::snapshot(ctl_, n, g);
  w.seen = g;
  w.admitted = i < n;
  // Every slot requested: from now on nobody needs to look again until the
  // next request clears the flag.
  if (n >= n_) WorkerControlAccess::fast_admission(ctl_, g);
  return w.admitted;
}

template <class Tree>
bool WorkStealingEngine<Tree>::steal(unsigned int i, Work& work) {
  for (;;) {
    bool lost = false;
    for (unsigned int k = 1; k < n_; ++k) {
      Worker& v = workers_[(i + k) % n_];
      Work* x = nullptr;
      typename WorkDeque<Work>::Steal r = v.deque.steal(x);
      if (r == WorkDeque<Work>::Steal::Taken) {
        work = *x;
        delete x;
        workers_[i].steals.add();
        return true;
      }
      if (r == WorkDeque<Work>::Steal::Lost) lost = true;
    }
    // A lost race means another thread took an entry; more may be left.
    if (!lost) return false;
  }
}

template <class Tree>
void WorkStealingEngine<Tree>::wakeIdle(unsigned int self) {
  if (nIdle_.load(std::memory_order_seq_cst) == 0) return;
  for (unsigned int k = 1; k < n_; ++k) {
    unsigned int j = (self + k) % n_;
    if (workers_[j].idle.load(std::memory_order_seq_cst)) {
      WorkerControlAccess::signal(ctl_, j);
      return;
    }
  }
}

template <class Tree>
void WorkStealingEngine<Tree>::finished() {
  {
    std::lock_guard<std::mutex> lock(m_);
    done_.store(true, std::memory_order_release);
    cv_.notify_all();
  }
  WorkerControlAccess::signal_all(ctl_);
}

template <class Tree>
void WorkStealingEngine<Tree>::release(long long n) {
  if (n != 0 && pending_.fetch_sub(n, std::memory_order_acq_rel) == n) finished();
}

template <class Tree>
void WorkStealingEngine<Tree>::add(Worker& w, long long n) {
  if (w.credit >= n) {
    w.credit -= n;
    return;
  }
  // Added before the entries can be stolen and finished.
  pending_.fetch_add(n - w.credit, std::memory_order_acq_rel);
  w.credit = 0;
}

template <class Tree>
void WorkStealingEngine<Tree>::settle(Worker& w) {
  long long n = w.credit;
  w.credit = 0;
  release(n);
}

template <class Tree>
void WorkStealingEngine<Tree>::push(Worker& w, Work& work) {
  w.deque.push(new Work(work));
  work = Work{};  // the entry owns the space and the references now
  wakeIdle(static_cast<unsigned int>(&w - workers_.get()));
}

template <class Tree>
void WorkStealingEngine<Tree>::expand(Worker& w, Work& work) {
  std::unique_ptr<const Choice, void (*)(const Choice*)> c(Tree::choice(*work.node),
                                                           [](const Choice* x) { Tree::dispose(x); });
  unsigned int alts = Tree::alternatives(*c);
  if (cd_ > 1) {
    // Recomputation: store a base here when the nearest one is too far
    // above (or gone), push the other alternatives as commits from it.
    bool store = work.base == nullptr || work.distance >= cd_ ||
                 (work.rebuilt && ad_ != 0 && work.distance >= ad_);
    if (store) {
      Base* b = new Base{nullptr, work.version, 0, {1}, {}};
      try {
        b->space = Tree::clone(*work.node);
      } catch (...) {
        delete b;
        throw;
      }
      w.clones.add();
      b->bytes = bytes(*b->space);
      held(w, 1, static_cast<long long>(b->bytes));
      unref(&w, work.base);
      unref(work.branch);
      work.base = b;
      work.branch = nullptr;
      work.distance = 0;
    }
    // The new branch takes over the node's reference to the one above; it
    // has one reference per alternative.
    Branch* br = new Branch{c.release(), work.branch, work.alt, {alts}};
    if (alts > 1) {
      add(w, alts - 1);
      // Relaxed: this worker holds a reference, so the base stays alive, and
      // the entries reach other threads through the deque's release store.
      work.base->refs.fetch_add(alts - 1, std::memory_order_relaxed);
    }
    for (unsigned int a = alts - 1; a >= 1; --a) {
      w.deque.push(new Work{.base = work.base,
                            .branch = br,
                            .alt = a,
                            .distance = work.distance + 1,
                            .version = work.version,
                            .depth = work.depth + 1},
                   a == 1 && n_ > 1);
    }
    if (alts > 1) wakeIdle(static_cast<unsigned int>(&w - workers_.get()));
    // The node goes on with alternative 0.
    work.branch = br;
    work.alt = 0;
    ++work.distance;
    work.rebuilt = false;
    Tree::commit(*work.node, *br->choice, 0);
    ++work.depth;
    return;
  }
  if (alts > 1) {
    add(w, alts - 1);
    for (unsigned int a = alts - 1; a >= 1; --a) {
      Work* x = new Work{.stored = true, .version = work.version, .depth = work.depth + 1};
      try {
        x->node = Tree::clone(*work.node);
        Tree::commit(*x->node, *c, a);
      } catch (...) {
        if (x->node != nullptr) Tree::dispose(x->node);
        delete x;
        throw;
      }
      w.clones.add();
      x->bytes = bytes(*x->node);
      held(w, 1, static_cast<long long>(x->bytes));
      // Only the last push announces itself (see WorkDeque::push); with one
      // worker nobody waits for it.
      w.deque.push(x, a == 1 && n_ > 1);
    }
    wakeIdle(static_cast<unsigned int>(&w - workers_.get()));
  }
  Tree::commit(*work.node, *c, 0);
  ++work.depth;
}

template <class Tree>
void WorkStealingEngine<Tree>::recompute(Worker& w, Work& work) {
  std::vector<std::pair<Branch*, unsigned int>>& path = w.path;
  path.clear();
  for (std::pair<Branch*, unsigned int> c(work.branch, work.alt); c.first != nullptr; c = {c.first->up, c.first->upAlt})
    path.push_back(c);
  Base* b = work.base;
  Node* s;
  // Only this entry refers to the base: nobody can take a new reference, so
  // its space can be taken over without a lock and without cloning.
  bool takeOver = b->refs.load(std::memory_order_acquire) == 1;
  if (takeOver) {
    s = b->space;
    b->space = nullptr;
    work.version = b->version;
    held(w, -1, -static_cast<long long>(b->bytes));
  } else {
    std::lock_guard<std::mutex> lock(b->m);
    if (bab_ && b->version != versionSeen_.load(std::memory_order_acquire)) {
      // Constrained once here rather than in every space rebuilt from it.
      std::shared_ptr<Node> best;
      unsigned long long v;
      {
        std::lock_guard<std::mutex> bl(m_);
        best = best_;
        v = version_;
      }
      Tree::constrain(*b->space, *best);
      b->version = v;
      std::size_t now = bytes(*b->space);
      held(w, 0, static_cast<long long>(now) - static_cast<long long>(b->bytes));
      b->bytes = now;
    }
    s = Tree::clone(*b->space);
    work.version = b->version;
    w.clones.add();
  }
  work.node = s;
  for (std::size_t k = path.size(); k-- > 0;) Tree::commit(*s, *path[k].first->choice, path[k].second);
  w.replays.add(path.size());
  work.rebuilt = true;
  if (takeOver) {
    // Taken over: the node has no base left and stores one when it branches.
    unref(&w, b);
    unref(work.branch);
    work.base = nullptr;
    work.branch = nullptr;
    work.distance = 0;
  }
}

template <class Tree>
void WorkStealingEngine<Tree>::drop(Worker* w, Work& work) {
  if (work.node != nullptr) Tree::dispose(work.node);
  work.node = nullptr;
  unref(w, work.base);
  unref(work.branch);
  work.base = nullptr;
  work.branch = nullptr;
}

// References are only ever added by a holder (an expanding worker adds the
// references of its new entries to its own base; a branch is made with all of
// its references), so a holder that reads a count of 1 holds the last one and
// nobody can take another: it may free the object without a read-modify-write.
// The acquiring load pairs with the releasing decrements of earlier holders,
// so their use of the object happens before the free.
template <class Tree>
bool WorkStealingEngine<Tree>::last(std::atomic<unsigned int>& refs) noexcept {
  return refs.load(std::memory_order_acquire) == 1 || refs.fetch_sub(1, std::memory_order_acq_rel) == 1;
}

template <class Tree>
void WorkStealingEngine<Tree>::unref(Worker* w, Base* b) {
  if (b == nullptr || !last(b->refs)) return;
  if (b->space != nullptr) {
    Tree::dispose(b->space);
    if (w != nullptr) held(*w, -1, -static_cast<long long>(b->bytes));
  }
  delete b;
}

template <class Tree>
void WorkStealingEngine<Tree>::unref(Branch* b) {
  // Iterative: a chain may be as long as the path.
  while (b != nullptr && last(b->refs)) {
    Branch* up = b->up;
    Tree::dispose(b->choice);
    delete b;
    b = up;
  }
}

template <class Tree>
std::size_t WorkStealingEngine<Tree>::bytes(const Node& n) {
  if constexpr (requires { { Tree::bytes(n) } -> std::convertible_to<std::size_t>; })
    return Tree::bytes(n);
  else
    return 0;
}

template <class Tree>
void WorkStealingEngine<Tree>::held(Worker& w, long long d, long long bytes) {
  // Stores and uses alternate, so the count drifts slowly: the shared
  // counters are written only when this worker's share moved by 4 spaces,
  // and read (no write) on every growth to follow the peak.
  w.heldDelta += d;
  w.bytesDelta += bytes;
  if (bytes > 0) {
    long long m = heldBytes_.load(std::memory_order_relaxed) + w.bytesDelta;
    if (m > 0) w.memory.max(static_cast<unsigned long long>(m));
  }
  if (d > 0) {
    long long v = held_.load(std::memory_order_relaxed) + w.heldDelta;
    if (v > 0) w.stored.max(static_cast<unsigned long long>(v));
  }
  if (w.heldDelta >= 4 || w.heldDelta <= -4) flushHeld(w);
}

template <class Tree>
void WorkStealingEngine<Tree>::flushHeld(Worker& w) {
  if (w.bytesDelta != 0) {
    long long m = heldBytes_.fetch_add(w.bytesDelta, std::memory_order_relaxed) + w.bytesDelta;
    w.bytesDelta = 0;
    if (m > 0) w.memory.max(static_cast<unsigned long long>(m));
  }
  if (w.heldDelta == 0) return;
  long long v = held_.fetch_add(w.heldDelta, std::memory_order_relaxed) + w.heldDelta;
  w.heldDelta = 0;
  if (v > 0) w.stored.max(static_cast<unsigned long long>(v));
}

template <class Tree>
void WorkStealingEngine<Tree>::flush(Worker& w) {
  if (w.batch.empty()) return;
  long long n = static_cast<long long>(w.batch.size());
  {
    std::lock_guard<std::mutex> lock(m_);
    queue_.insert(queue_.end(), w.batch.begin(), w.batch.end());
    if (consumerWaiting_) cv_.notify_one();
  }
  w.batch.clear();
  finish(w, n);
}

template <class Tree>
void WorkStealingEngine<Tree>::solution(Worker& w, Work& work) {
  // work keeps the solution until it is handed on, so that an exception on
  // the way disposes of it.
  Node* s = work.node;
  if (!bab_) {
    w.batch.push_back(s);
    work.node = nullptr;
    w.solutions.add();
    // The solution keeps its unit of pending work until it is flushed.
    std::size_t out = outstanding_.fetch_add(1, std::memory_order_seq_cst) + 1;
    if (w.batch.size() >= kBatch || hungry_.load(std::memory_order_relaxed)) flush(w);
    if (out >= queueLimit) {
      flush(w);
      std::unique_lock<std::mutex> lock(m_);
      cv_.notify_one();
      producersWaiting_.fetch_add(1, std::memory_order_seq_cst);
      room_.wait(lock, [this] {
        return outstanding_.load(std::memory_order_seq_cst) < queueLimit / 2 || quit_.load(std::memory_order_acquire);
      });
      producersWaiting_.fetch_sub(1, std::memory_order_seq_cst);
    }
    return;
  }
  unsigned long long v = work.version;
  for (;;) {
    // Clone before publishing: once s is the shared best, other workers read
    // it, and cloning may touch the source.
    Node* copy = Tree::clone(*s);
    std::shared_ptr<Node> b;
    {
      std::lock_guard<std::mutex> lock(m_);
      if (v == version_) {
        best_ = std::shared_ptr<Node>(copy, [](Node* n) { Tree::dispose(n); });
        versionSeen_.store(++version_, std::memory_order_release);
        queue_.push_back(s);
        outstanding_.fetch_add(1, std::memory_order_seq_cst);
        work.node = nullptr;
        cv_.notify_one();
        w.solutions.add();
        break;
      }
      b = best_;
      v = version_;
    }
    Tree::dispose(copy);
    // Someone improved meanwhile: s counts only if it beats that too.
    Tree::constrain(*s, *b);
    unsigned long long props = 0;
    NodeStatus st = Tree::status(*s, props);
    w.propagate.add(props);
    if (st != NodeStatus::Solved) {
      work.node = nullptr;
      Tree::dispose(s);
      break;
    }
  }
  finish(w, 1);
}

template <class Tree>
void WorkStealingEngine<Tree>::run(unsigned int i) {
  Work work;
  try {
    explore(i, work);
    // A worker that leaves on a stop may still hold the node it was working
    // on; nobody else can reach it.
    drop(&workers_[i], work);
    flushHeld(workers_[i]);
    // Solutions found before a stop are still handed out.
    flush(workers_[i]);
    settle(workers_[i]);
  } catch (...) {
    drop(&workers_[i], work);
    abandon(std::current_exception());
  }
}

template <class Tree>
void WorkStealingEngine<Tree>::halt() {
  {
    std::lock_guard<std::mutex> lock(m_);
    stopped_.store(true, std::memory_order_release);
    quit_.store(true, std::memory_order_release);
    cv_.notify_all();
    room_.notify_all();
  }
  WorkerControlAccess::signal_all(ctl_);
}

template <class Tree>
void WorkStealingEngine<Tree>::abandon(std::exception_ptr e) {
  {
    std::lock_guard<std::mutex> lock(m_);
    if (!error_ && !stopped_.load(std::memory_order_acquire)) error_ = e;
  }
  halt();
}

template <class Tree>
void WorkStealingEngine<Tree>::explore(unsigned int i, Work& work) {
  Worker& w = workers_[i];
  for (;;) {
    if (quit_.load(std::memory_order_acquire) || done_.load(std::memory_order_acquire)) break;
    if (!admitted(w, i)) {
      // Leave everything to the working threads before parking.
      if (work.node != nullptr) push(w, work);
      flush(w);
      // The working threads may finish the search while this one is parked.
      settle(w);
      WorkerControlAccess::wait(ctl_, i);
      continue;
    }
    if (work.node == nullptr) {
      if (Work* x = w.deque.pop()) {
        work = *x;
        delete x;
      } else if (!steal(i, work)) {
        // Hand over what is held (it may be the last pending work), then
        // announce idleness before the last look, so that a worker pushing
        // work after that look sees the flag and signals this slot.
        flush(w);
        settle(w);
        w.idle.store(true, std::memory_order_seq_cst);
        nIdle_.fetch_add(1, std::memory_order_seq_cst);
        bool got = steal(i, work);
        if (!got && pending_.load(std::memory_order_acquire) != 0) WorkerControlAccess::wait(ctl_, i);
        nIdle_.fetch_sub(1, std::memory_order_seq_cst);
        w.idle.store(false, std::memory_order_seq_cst);
        if (!got) {
          if (pending_.load(std::memory_order_acquire) == 0) finished();
          continue;
        }
      }
    }
    if (work.stored) {
      held(w, -1, -static_cast<long long>(work.bytes));
      work.stored = false;
      work.bytes = 0;
    }
    if (work.node == nullptr) recompute(w, work);
    if (!w.batch.empty() && hungry_.load(std::memory_order_relaxed)) flush(w);
    if (stop_ && stop_(statistics())) {
      drop(&w, work);
      halt();
      break;
    }
    if (bab_ && work.version != versionSeen_.load(std::memory_order_acquire)) {
      std::shared_ptr<Node> b;
      {
        std::lock_guard<std::mutex> lock(m_);
        b = best_;
        work.version = version_;
      }
      Tree::constrain(*work.node, *b);
    }
    unsigned long long props = 0;
    NodeStatus st = Tree::status(*work.node, props);
    w.propagate.add(props);
    w.node.add();
    w.depth.max(work.depth);
    switch (st) {
      case NodeStatus::Failed:
        w.fail.add();
        drop(&w, work);
        finish(w, 1);
        break;
      case NodeStatus::Solved:
        solution(w, work);
        drop(&w, work);
        break;
      case NodeStatus::Branch:
        expand(w, work);
        break;
    }
  }
}

}  // namespace Tarvane::Search::Par
