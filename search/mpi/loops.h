// The communication loops of a distributed run: the root's (rank 0), which
// splits, hands out subproblems, collects answers and decides when the run
// ends, and every other rank's, which searches what it is given. Both run on
// the thread that calls MPI and leave the searching to a Searcher.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>

#include "search/mpi/mpi.h"
#include "search/mpi/searcher.h"
#include "search/mpi/transport.h"

namespace Tarvane::Search::Mpi {

/// What the root does with solutions.
struct Delivery {
  Mode mode = Mode::Count;
  unsigned long long limit = 0;                  ///< enumeration: 0 for all
  std::function<bool(const Space&)> each;        ///< enumeration
  std::function<void(const Space&)> better;      ///< branch and bound
};

Result run_root(Transport& t, Space& model, const Options& o, const Delivery& d);
Result run_rank(Transport& t, Space& model, const Options& o, Mode mode);

/// Timing shared by both loops.
struct Clock {
  using Time = std::chrono::steady_clock::time_point;
  static Time now() { return std::chrono::steady_clock::now(); }
  static double since(Time t) { return std::chrono::duration<double>(now() - t).count(); }
  /// How long a loop sleeps when nothing happens: short enough that a rank
  /// waiting for work waits little, long enough to cost no CPU worth noting.
  static constexpr std::chrono::microseconds poll{500};
  /// Heartbeat period for a given silence limit.
  static double beat(double silence) { return std::min(1.0, silence / 4.0); }
};

}  // namespace Tarvane::Search::Mpi
