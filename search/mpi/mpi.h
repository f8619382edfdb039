// Distributed search over MPI: the same depth-first and branch-and-bound
// search as the sequential engines, spread over the processes of an MPI job
// (mpirun -np K), on one machine or many.
//
// Every process builds the model itself and calls the same function with it;
// no space ever travels. The root process (rank 0) splits the search tree
// breadth-first into about Options::subproblems pieces per process, each
// named by the choices that lead to it from the root (search/mpi/path.h).
// The processes ask for pieces as they finish them, replay each on their own
// copy of the model and search it, with their own threads if
// Options::search.threads asks for them (the work-stealing engine of
// search/par). Solutions travel the same way, as paths the root replays; for
// branch and bound the root forwards every better solution to every process,
// whose searches are constrained by it from their next node on. The root
// searches pieces too, so one process is a complete (sequential) run.
//
// A run ends on every rank together: when the tree is exhausted, when the
// solutions asked for are found, at the time limit, or when a rank fails
// (every rank then throws the same Failure). A rank that dies or stops
// answering cannot make the run hang nor pass off a partial answer as
// complete: its peers notice its silence (heartbeats, Options::silence) and
// throw a Failure marked broken, after which the Environment ends the whole
// job with MPI_Abort instead of the collective MPI_Finalize. (Open MPI's
// mpirun also ends the job by itself when a process is killed.)
//
// The functions must be called on every rank, in the same order, from the
// thread that created the Environment; results are complete on the root
// only. See search/mpi/README.md.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kernel/exception.h"
#include "kernel/search/search.h"
#include "search/mpi/protocol.h"

namespace Tarvane::Search::Mpi {

/// The MPI environment of a program: MPI_Init_thread on construction (one
/// thread calls MPI, the others search), MPI_Finalize on destruction, or
/// MPI_Abort when a run broke (a peer died or stopped answering), since
/// finalising would wait for it forever. Create one, first thing in main.
class Environment {
public:
  Environment(int& argc, char**& argv);
  ~Environment();
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;
  int rank() const noexcept { return rank_; }
  int size() const noexcept { return size_; }
  bool root() const noexcept { return rank_ == 0; }
  /// The exit code MPI_Abort uses after a broken run.
  static constexpr int abortCode = 3;

private:
  int rank_ = 0;
  int size_ = 1;
};

/// A distributed run that could not give its answer. broken() tells that
/// the ranks could not end together (a peer is dead, silent, or MPI itself
/// failed): the program should report the message and leave main, and the
/// Environment then aborts the job.
class Failure : public Exception {
public:
  Failure(const std::string& message, bool broken);
  bool broken() const noexcept { return broken_; }

private:
  bool broken_;
};

struct Options {
  /// Search options of every rank: threads (and a worker control) per
  /// process, and a stop object asked before every node on that rank with
  /// the rank's own totals; it must be safe to call from several threads.
  Search::Options search;
  /// Subproblems per process that the root's breadth-first split aims at.
  unsigned int subproblems = 30;
  /// Wall-clock limit of the whole run in milliseconds (0: none), counted
  /// from the start of the call on the root.
  unsigned long time = 0;
  /// Seconds without any message from a peer after which it counts as dead.
  double silence = 10.0;
  /// When set (on the root), the run stops as at the time limit.
  const std::atomic<bool>* interrupt = nullptr;
};

/// How a run ended.
enum class Outcome {
  Complete,  ///< the whole tree was searched: counts and optimum are proven
  Enough,    ///< the solutions asked for were found
  Stopped    ///< time limit, interruption or a stop object: partial
};

struct Result {
  Outcome outcome = Outcome::Complete;
  /// Count: solutions counted; enumeration: solutions handed out; branch
  /// and bound: improvements handed out.
  unsigned long long solutions = 0;
  /// Totals over every rank (on other ranks than the root: their own).
  Statistics statistics;
  /// On the root, the figures of every rank by rank; elsewhere the rank's own.
  std::vector<RankFigures> ranks;
  unsigned long long subproblems = 0;  ///< pieces the split made
  double seconds = 0.0;                ///< wall-clock time of the run on this rank

  bool complete() const noexcept { return outcome == Outcome::Complete; }
  /// Messages sent by all ranks together.
  unsigned long long messages() const noexcept;
  /// Load balance: the most nodes any rank explored over the mean (1 is perfect).
  double balance() const noexcept;
};

/// Counts all solutions of root (every rank passes its own copy of the
/// model, or null when it could not build one: then every rank throws).
Result count(Space* root, const Options& o);
/// Hands the solutions to each on the root, one at a time, in no fixed order,
/// until limit have been handed out (0: all) or each returns false.
Result enumerate(Space* root, const Options& o, unsigned long long limit,
                 const std::function<bool(const Space&)>& each);
/// Branch and bound: hands every better solution to better on the root,
/// each better than the one before; the last one is optimal when the result
/// is complete.
Result best(Space* root, const Options& o, const std::function<void(const Space&)>& better);

/// A clone of the first solution found (null when there is none, or on other
/// ranks than the root).
template <class T>
T* first(T* root, const Options& o, Result* r = nullptr) {
  T* s = nullptr;
  Result x = enumerate(root, o, 1, [&](const Space& sol) {
    s = static_cast<T*>(sol.clone());
    return false;
  });
  if (r != nullptr) *r = x;
  return s;
}

/// A clone of the best solution found (optimal when r says complete; null
/// when there is none, or on other ranks than the root).
template <class T>
T* optimum(T* root, const Options& o, Result* r = nullptr) {
  T* s = nullptr;
  Result x = best(root, o, [&](const Space& sol) {
    delete s;
    s = static_cast<T*>(sol.clone());
  });
  if (r != nullptr) *r = x;
  return s;
}

}  // namespace Tarvane::Search::Mpi
