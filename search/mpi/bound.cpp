// The shared best solution of a process, and solutions rebuilt from paths.
#include "search/mpi/bound.h"

#include "kernel/exception.h"
#include "kernel/search/search.h"
#include "search/mpi/path.h"

namespace Tarvane::Search::Mpi {

// Works on a clone, so the candidate keeps its state; the answer is whether the clone, after
// posting the constraint that best imposes, still reports itself solved.
bool improves(const Space& candidate, const Space& best) {
  std::unique_ptr<Space> c(candidate.clone());
  c->constrain(best);
  return c->status() == SS_SOLVED;
}

// The version is read under the same lock that offer holds while it changes best_ and version_, so
// the pointer and the number returned always belong together.
std::shared_ptr<const Space> Bound::best(std::uint64_t& version) const {
  std::lock_guard<std::mutex> lock(m_);
  version = version_.load(std::memory_order_relaxed);
  return best_;
}

bool Bound::offer(std::shared_ptr<const Space> s) {
  std::lock_guard<std::mutex> lock(m_);
  // The first offer always installs; after that s must pass improves against the current best.
  if (best_ && !improves(*s, *best_)) return false;
  best_ = std::move(s);
  // Only offer writes version_, and only under the lock, so a relaxed read is enough here; the
  // release store pairs with the acquire load in version().
  version_.store(version_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
  return true;
}

std::unique_ptr<Space> rebuild(const Space& model, const Path& p, const Space* best, bool exact) {
  std::unique_ptr<Space> s(model.clone());
  replay(*s, p);
  if (best != nullptr) s->constrain(*best);
  // s has been replayed along p and constrained by best (when given), so its status decides
  // whether the path still names a better solution.
  switch (s->status()) {
    case SS_FAILED:
      // With exact, a failed node falls through to the exception; without it, it means the
      // solution is no better than best.
      if (exact) break;
      return nullptr;
    case SS_SOLVED:
      return s;
    case SS_BRANCH:
      // With exact, a node that can still branch also falls through to the exception.
      if (exact) break;
      {
        Search::Options o;
        o.clone = false;
        // The space is released to a depth-first engine, and the first solution that engine finds
        // below the node is the result.
        std::unique_ptr<Engine> e(dfsengine(s.release(), o));
        return std::unique_ptr<Space>(e->next());
      }
  }
  throw Exception("Mpi::rebuild", "a solution path of " + std::to_string(path_depth(p)) +
                                      " steps does not lead to a solution of this model");
}

}  // namespace Tarvane::Search::Mpi
