// The entry points of distributed search and the MPI environment.
#include <mpi.h>

#include <algorithm>
#include <atomic>

#include "search/mpi/loops.h"
#include "search/mpi/mpi.h"

namespace Tarvane::Search::Mpi {

namespace {

// Set by a broken run: finalising would wait for a peer that never comes.
std::atomic<bool> broken{false};

Result run(Space* root, const Options& o, const Delivery& d) {
  try {
    Transport t;
    // Every rank must have a model and run the same kind of search, or the
    // ranks would wait for each other in different places.
    std::vector<long long> agreed =
        t.max_all({root == nullptr ? t.rank() : -1, static_cast<long long>(d.mode), -static_cast<long long>(d.mode)});
    if (agreed[0] >= 0 || agreed[1] != -agreed[2]) {
      t.release();
      if (agreed[0] >= 0) throw Failure("rank " + std::to_string(agreed[0]) + " has no model to search", false);
      throw Failure("the ranks do not all run the same kind of search (count, solutions, best)", false);
    }
    return t.rank() == 0 ? run_root(t, *root, o, d) : run_rank(t, *root, o, d.mode);
  } catch (const Failure& f) {
    if (f.broken()) broken.store(true);
    throw;
  }
}

}  // namespace

Failure::Failure(const std::string& message, bool broken) : Exception("Search::Mpi", message), broken_(broken) {}

Environment::Environment(int& argc, char**& argv) {
  int up = 0;
  MPI_Initialized(&up);
  if (up == 0) {
    int provided = 0;
    // Only the thread that calls the search functions calls MPI.
    MPI_Init_thread(&argc, &argv, MPI_THREAD_FUNNELED, &provided);
  }
  MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
  MPI_Comm_size(MPI_COMM_WORLD, &size_);
}

Environment::~Environment() {
  int down = 0;
  MPI_Finalized(&down);
  if (down != 0) return;
  if (broken.load()) MPI_Abort(MPI_COMM_WORLD, abortCode);
  MPI_Finalize();
}

unsigned long long Result::messages() const noexcept {
  unsigned long long n = 0;
  for (const RankFigures& f : ranks) n += f.sent;
  return n;
}

double Result::balance() const noexcept {
  if (ranks.empty()) return 1.0;
  unsigned long long most = 0, sum = 0;
  for (const RankFigures& f : ranks) {
    most = std::max(most, f.node);
    sum += f.node;
  }
  if (sum == 0) return 1.0;
  return static_cast<double>(most) * static_cast<double>(ranks.size()) / static_cast<double>(sum);
}

Result count(Space* root, const Options& o) {
  Delivery d;
  d.mode = Mode::Count;
  return run(root, o, d);
}

Result enumerate(Space* root, const Options& o, unsigned long long limit,
                 const std::function<bool(const Space&)>& each) {
  Delivery d;
  d.mode = Mode::Enumerate;
  d.limit = limit;
  d.each = each ? each : [](const Space&) { return true; };
  return run(root, o, d);
}

Result best(Space* root, const Options& o, const std::function<void(const Space&)>& better) {
  Delivery d;
  d.mode = Mode::Best;
  d.better = better ? better : [](const Space&) {};
  return run(root, o, d);
}

}  // namespace Tarvane::Search::Mpi
