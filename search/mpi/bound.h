// The best solution a process knows during a distributed branch and bound,
// shared by its search threads and its communication thread.
//
// Solutions arrive from two sides: the process's own search finds them, and
// the root process forwards those of the others. Either way a solution only
// replaces the current best when it is better (it still satisfies the
// constraint the current best imposes through Space::constrain), so the best
// never gets worse whatever order messages arrive in. Search nodes follow the
// bound through its version number: one atomic load per node tells whether a
// new best has to be posted.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "kernel/space.h"
#include "search/mpi/path.h"

namespace Tarvane::Search::Mpi {

/// Whether the solved space candidate is better than best: a clone of it
/// still has a solution once constrained by best.
bool improves(const Space& candidate, const Space& best);

class Bound {
public:
  /// The version of the current best (0 while there is none). Never goes back.
  std::uint64_t version() const noexcept { return version_.load(std::memory_order_acquire); }
  /// The current best (null while there is none), with its version.
  std::shared_ptr<const Space> best(std::uint64_t& version) const;
  /// Installs s (a solved space) when there is no best yet or s improves on
  /// it; returns whether it did. The test and the exchange are one step, so
  /// two offers at once cannot replace a better best by a worse one.
  bool offer(std::shared_ptr<const Space> s);

private:
  mutable std::mutex m_;
  std::shared_ptr<const Space> best_;
  std::atomic<std::uint64_t> version_{0};
};

}  // namespace Tarvane::Search::Mpi

namespace Tarvane::Search::Mpi {

/// The solution that path p names, rebuilt on a clone of model; null when
/// it is not better than best (when given). With exact, the path must lead
/// to a solved node (enumeration: anything else would be a different
/// solution) and Exception ("Mpi::rebuild") says when it does not. Without,
/// a node that can still branch (the bound in force where the solution was
/// found propagated more than best does here) yields the first solution
/// below it, which is just as valid a bound.
std::unique_ptr<Space> rebuild(const Space& model, const Path& p, const Space* best, bool exact);

}  // namespace Tarvane::Search::Mpi
