// The work-stealing engine behind parallel depth-first and branch-and-bound
// search.
//
// Each worker thread owns a stack of open nodes. An entry of the stack is a
// node that has been expanded (its space, its choice, the next alternative to
// explore); taking work from an entry means cloning its space and committing
// the next alternative, or, for the last alternative, taking the space itself.
// The owner takes from the top of its stack (depth first); an idle worker
// steals from the bottom of another worker's stack, so that it receives the
// alternative closest to the root, which is likely the largest piece of work.
// Every node is processed exactly once, so every solution is found exactly
// once whatever the interleaving.
//
// Termination: `pending_` counts the entries of all stacks plus the nodes
// being processed. Work is handed out before the entry it came from can go, so
// the count reaches zero only when the whole tree has been explored.
//
// Worker control: the engine attaches to the control of its options (or to a
// private one when that control is disengaged) with one slot per thread.
// Worker i works only while i is below the requested count; otherwise it parks
// in WorkerControlAccess::wait on its slot, leaving its stack to be stolen by
// the working threads. The same slot wakes an idle worker when new work
// appears, and every request change signals all slots, so parked workers
// re-read the request. While the engine has caught up with a request that
// admits every slot, the fast-admission flag lets workers skip the check.
//
// Branch and bound: the best solution so far is shared (reference-counted, so
// that a worker can keep reading the one it constrains with after another
// worker has replaced it). Every node carries the version of the best solution
// it has been constrained with; a node taken from an older entry is
// constrained again before propagation. A solution found under an outdated
// bound is constrained with the current best and propagated once more before
// it may count as an improvement, so solutions are reported in strictly
// improving order and the last one is optimal.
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
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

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
                     StopTest stop = StopTest());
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

  /// Workers that are this many solutions ahead of the consumer wait for it,
  /// so a caller that takes one solution and pauses does not pile up the
  /// rest (each worker may add the one it holds).
  static constexpr std::size_t queueLimit = 1024;

private:
  struct Entry {
    Node* node;
    const Choice* choice;  // null: the node itself is the one piece of work
    unsigned int next;
    unsigned int alternatives;
    unsigned long long version;  // best-solution version node is constrained with
    unsigned long long depth;
  };

  /// A node handed to a worker together with what it knows about it.
  struct Work {
    Node* node = nullptr;
    unsigned long long version = 0;
    unsigned long long depth = 0;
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
    std::mutex m;
    std::deque<Entry> stack;
    std::atomic<bool> idle{false};
    Counter propagate, node, fail, solutions, steals, depth;
    // Admission cache: the generation the last decision was made for.
    unsigned long long seen = ~0ull;
    bool admitted = true;
  };

  void run(unsigned int i);
  void explore(unsigned int i, Work& work);
  void abandon(std::exception_ptr e);
  bool admitted(Worker& w, unsigned int i);
  bool takeOwn(Worker& w, Work& work);
  bool steal(unsigned int i, Work& work);
  /// Hands out the next alternative of e (the caller holds the entry owner's
  /// mutex); true when e is used up and must be removed by the caller.
  bool hand(Entry& e, Work& work);
  void expand(Worker& w, Work& work);
  void solution(Worker& w, Work& work);
  void finished();
  void wakeIdle(unsigned int self);
  void joinAll();
  void discard(Entry& e);

  WorkerControl ctl_;
  bool bab_;
  StopTest stop_;
  unsigned int n_ = 0;
  std::unique_ptr<Worker[]> workers_;
  std::vector<std::thread> threads_;
  const std::atomic<bool>* fast_ = nullptr;

  std::atomic<long long> pending_{1};
  std::atomic<unsigned int> nIdle_{0};
  std::atomic<bool> done_{false};
  std::atomic<bool> quit_{false};
  std::atomic<bool> stopped_{false};

  // Solutions waiting for next(), and the shared best for branch and bound.
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<Node*> solutions_;
  bool consumerWaiting_ = false;
  static constexpr std::size_t kBatch = 64;
  std::condition_variable room_;  // signalled when the queue has room again
  unsigned int producersWaiting_ = 0;
  std::exception_ptr error_;
  std::shared_ptr<Node> best_;
  unsigned long long version_ = 0;  // under m_
  std::atomic<unsigned long long> versionSeen_{0};
  bool joined_ = false;
};

// ---- implementation ----

template <class Tree>
WorkStealingEngine<Tree>::WorkStealingEngine(Node* root, unsigned int threads, const WorkerControl& ctl,
                                             bool bab, StopTest stop)
    : ctl_(ctl.engaged() ? ctl : WorkerControl(std::max(1u, threads))), bab_(bab), stop_(std::move(stop)) {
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
    workers_[0].stack.push_back(Entry{root, nullptr, 0, 1, 0, 0});
    rooted = true;
    threads_.reserve(n_);
    for (unsigned int i = 0; i < n_; ++i) threads_.emplace_back([this, i] { run(i); });
  } catch (...) {
    // No destructor runs for a constructor that throws: stop the threads
    // already started, free the control and whatever they left behind.
    joinAll();
    if (!rooted) Tree::dispose(root);
    for (unsigned int i = 0; workers_ && i < n_; ++i)
      for (Entry& e : workers_[i].stack) discard(e);
    for (Node* s : solutions_) Tree::dispose(s);
    throw;
  }
}

template <class Tree>
WorkStealingEngine<Tree>::~WorkStealingEngine() {
  joinAll();
  for (unsigned int i = 0; i < n_; ++i)
    for (Entry& e : workers_[i].stack) discard(e);
  for (Node* s : solutions_) Tree::dispose(s);
}

template <class Tree>
void WorkStealingEngine<Tree>::discard(Entry& e) {
  if (e.choice != nullptr) Tree::dispose(e.choice);
  Tree::dispose(e.node);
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
  {
    std::unique_lock<std::mutex> lock(m_);
    // Waking the consumer for every single solution would cost a pair of
    // context switches per solution; workers wake it only for a batch, and
    // it looks by itself every millisecond, which bounds the delay of the
    // first solution.
    consumerWaiting_ = true;
    while (solutions_.empty() && !done_.load(std::memory_order_acquire) &&
           !stopped_.load(std::memory_order_acquire) && !error_)
      cv_.wait_for(lock, std::chrono::milliseconds(1));
    consumerWaiting_ = false;
    if (error_) {
      std::exception_ptr e = error_;
      error_ = nullptr;
      lock.unlock();
      joinAll();
      // The search ended in the error: solutions other workers queued before
      // they stopped belong to an abandoned search and are not handed out.
      lock.lock();
      for (Node* s : solutions_) Tree::dispose(s);
      solutions_.clear();
      lock.unlock();
      std::rethrow_exception(e);
    }
    if (!solutions_.empty()) {
      Node* s = solutions_.front();
      solutions_.pop_front();
      if (producersWaiting_ != 0 && solutions_.size() < queueLimit / 2) room_.notify_all();
      return s;
    }
  }
  joinAll();
  return nullptr;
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
  }
  return s;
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
bool WorkStealingEngine<Tree>::hand(Entry& e, Work& work) {
  unsigned int a = e.next++;
  bool last = e.next == e.alternatives;
  if (e.choice == nullptr) {
    work.node = e.node;
  } else if (last) {
    work.node = e.node;
    Tree::commit(*work.node, *e.choice, a);
    Tree::dispose(e.choice);
  } else {
    work.node = Tree::clone(*e.node);
    Tree::commit(*work.node, *e.choice, a);
  }
  work.version = e.version;
  work.depth = e.depth + 1;
  // The entry stays counted until removed: a new node adds one, a last
  // alternative turns the entry into the node.
  if (!last) pending_.fetch_add(1, std::memory_order_acq_rel);
  return last;
}

template <class Tree>
bool WorkStealingEngine<Tree>::takeOwn(Worker& w, Work& work) {
  std::lock_guard<std::mutex> lock(w.m);
  if (w.stack.empty()) return false;
  if (hand(w.stack.back(), work)) w.stack.pop_back();
  return true;
}

template <class Tree>
bool WorkStealingEngine<Tree>::steal(unsigned int i, Work& work) {
  for (unsigned int k = 1; k < n_; ++k) {
    Worker& v = workers_[(i + k) % n_];
    std::lock_guard<std::mutex> lock(v.m);
    if (v.stack.empty()) continue;
    if (hand(v.stack.front(), work)) v.stack.pop_front();
    workers_[i].steals.add();
    return true;
  }
  return false;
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
void WorkStealingEngine<Tree>::expand(Worker& w, Work& work) {
  const Choice* c = Tree::choice(*work.node);
  unsigned int alts = Tree::alternatives(*c);
  {
    std::lock_guard<std::mutex> lock(w.m);
    w.stack.push_back(Entry{work.node, c, 0, alts, work.version, work.depth});
  }
  // The node became an entry: the pending count is unchanged.
  work.node = nullptr;
  wakeIdle(static_cast<unsigned int>(&w - workers_.get()));
}

template <class Tree>
void WorkStealingEngine<Tree>::solution(Worker& w, Work& work) {
  // work keeps the solution until it is handed on, so that an exception on
  // the way disposes of it.
  Node* s = work.node;
  if (!bab_) {
    w.solutions.add();
    std::unique_lock<std::mutex> lock(m_);
    solutions_.push_back(s);
    work.node = nullptr;
    if (consumerWaiting_ && solutions_.size() >= kBatch) cv_.notify_one();
    if (solutions_.size() >= queueLimit) {
      cv_.notify_one();
      ++producersWaiting_;
      room_.wait(lock, [this] { return solutions_.size() < queueLimit / 2 || quit_.load(std::memory_order_acquire); });
      --producersWaiting_;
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
        solutions_.push_back(s);
        work.node = nullptr;
        if (consumerWaiting_ && solutions_.size() >= kBatch) cv_.notify_one();
        w.solutions.add();
        return;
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
      return;
    }
  }
}

template <class Tree>
void WorkStealingEngine<Tree>::run(unsigned int i) {
  Work work;
  try {
    explore(i, work);
  } catch (...) {
    if (work.node != nullptr) Tree::dispose(work.node);
    abandon(std::current_exception());
  }
}

template <class Tree>
void WorkStealingEngine<Tree>::abandon(std::exception_ptr e) {
  {
    std::lock_guard<std::mutex> lock(m_);
    if (!error_ && !stopped_.load(std::memory_order_acquire)) error_ = e;
    stopped_.store(true, std::memory_order_release);
    quit_.store(true, std::memory_order_release);
    cv_.notify_all();
    room_.notify_all();
  }
  WorkerControlAccess::signal_all(ctl_);
}

template <class Tree>
void WorkStealingEngine<Tree>::explore(unsigned int i, Work& work) {
  Worker& w = workers_[i];
  for (;;) {
    if (quit_.load(std::memory_order_acquire) || done_.load(std::memory_order_acquire)) break;
    if (!admitted(w, i)) {
      WorkerControlAccess::wait(ctl_, i);
      continue;
    }
    if (!takeOwn(w, work) && !steal(i, work)) {
      // Announce idleness before the last look, so that a worker pushing work
      // after that look sees the flag and signals this slot.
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
    if (stop_ && stop_(statistics())) {
      Tree::dispose(work.node);
      work.node = nullptr;
      {
        std::lock_guard<std::mutex> lock(m_);
        stopped_.store(true, std::memory_order_release);
        quit_.store(true, std::memory_order_release);
        cv_.notify_all();
        room_.notify_all();
      }
      WorkerControlAccess::signal_all(ctl_);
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
        Tree::dispose(work.node);
        work.node = nullptr;
        break;
      case NodeStatus::Solved:
        solution(w, work);
        break;
      case NodeStatus::Branch:
        expand(w, work);
        continue;
    }
    if (pending_.fetch_sub(1, std::memory_order_acq_rel) == 1) finished();
  }
}

}  // namespace Tarvane::Search::Par
