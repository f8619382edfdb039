// The search thread of one rank: it splits the tree (on the root), searches
// the subproblems it is given one after the other, and reports what it finds
// as events for the rank's communication thread.
//
// The communication thread (the one that calls MPI) hands work in with give,
// takes events out with take and sleeps in wait until there are some; it
// never searches, so it keeps answering messages and sending heartbeats while
// a long subproblem runs. Each subproblem is replayed on a fresh clone of the
// rank's model and searched by the work-stealing engine with the rank's
// thread count; a halt stops that engine at its next node. Open nodes of the
// running search can be handed back (donate) when other ranks run dry.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kernel/search/search.h"
#include "search/mpi/bound.h"
#include "search/mpi/path-tree.h"
#include "search/mpi/protocol.h"

namespace Tarvane::Search::Mpi {

/// What a run computes.
enum class Mode { Count, Enumerate, Best };

struct Event {
  enum class Kind { Solution, Done, Split, Stopped, Error };
  Kind kind = Kind::Done;
  Path path;                   ///< Solution
  std::uint64_t id = 0;        ///< Done: the subproblem
  std::uint64_t solutions = 0; ///< Done, Split: solutions counted (count mode)
  std::vector<Path> pieces;    ///< Split: the subproblems, leftmost first
  std::string text;            ///< Error
};

class Searcher {
public:
  /// Searches clones of root (taken over) in mode with o; bound is the
  /// rank's best solution (branch and bound only, else null).
  Searcher(std::unique_ptr<Space> root, Mode mode, const Search::Options& o, Bound* bound);
  /// Halts and joins the thread.
  ~Searcher();
  Searcher(const Searcher&) = delete;
  Searcher& operator=(const Searcher&) = delete;

  /// Starts the thread; with target > 0 it first splits the tree into about
  /// target subproblems (one Split event), then takes work.
  void start(std::size_t target);
  /// Queues subproblem id.
  void give(std::uint64_t id, Path p);
  /// No more work will come: the thread ends once its queue is empty.
  void finish();
  /// Stops the current search at its next node and ends the thread.
  void halt();
  void join();

  /// The events so far, oldest first.
  std::vector<Event> take();
  /// Sleeps until there are events or d has passed.
  void wait(std::chrono::microseconds d);
  /// Up to n open nodes taken out of the subproblem being searched, as
  /// paths for other ranks (fewer, or none, when it has fewer open nodes
  /// or none is being searched). Its Done then covers only the rest.
  std::vector<Path> donate(std::size_t n);

  /// The thread's figures (call after join).
  RankFigures figures() const { return figures_; }

private:
  void run(std::size_t target);
  void split(std::size_t target);
  void search(std::uint64_t id, const Path& p);
  /// A solution found at node n (owned by the caller): counted, or handed on.
  /// Returns false when the solution does not count (not better than the bound).
  bool solution(PathNode& n);
  void post(Event e);
  bool stopTest(const Statistics& current);

  std::unique_ptr<Space> root_;
  Mode mode_;
  Search::Options opt_;
  Bound* bound_;
  std::thread thread_;

  mutable std::mutex m_;
  std::condition_variable work_;    // the search thread waits for work here
  std::condition_variable events_;  // the communication thread waits here
  std::deque<std::pair<std::uint64_t, Path>> queue_;
  std::vector<Event> out_;
  std::mutex engineMutex_;  // guards engine_ against donate from the other thread
  Par::WorkStealingEngine<PathTree>* engine_ = nullptr;  // the running search, if any
  bool finishing_ = false;
  std::atomic<bool> halted_{false};
  std::atomic<bool> userStopped_{false};

  Statistics done_;  // totals of the finished searches, read by the stop test
  RankFigures figures_;
};

}  // namespace Tarvane::Search::Mpi
