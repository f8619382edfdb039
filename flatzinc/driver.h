// Solving a FlatZinc file with the standard solver options and printing the
// solutions, status lines and statistics in the standard output format.
#pragma once

#include <atomic>
#include <iosfwd>
#include <string>

namespace Tarvane::FlatZinc {

struct SolveOptions {
  bool all = false;            ///< -a: every solution (optimisation: every improving one)
  long solutions = 0;          ///< -n K (0: not given)
  bool freeSearch = false;     ///< -f
  bool statistics = false;     ///< -s
  long timeLimitMs = 0;        ///< -t MS (0: none)
  unsigned int threads = 1;    ///< -p K
  unsigned int seed = 1;       ///< -r SEED
  /// When given, the search stops as soon as the flag is set (the program
  /// sets it on SIGINT and SIGTERM) and prints what it found, as at a time limit.
  const std::atomic<bool>* interrupt = nullptr;
};

/// Parses, builds and solves file; writes solutions and status lines to out,
/// diagnostics ("FILE:LINE: error: ...", warnings) to err. Returns the exit
/// code: 0 after a search, 1 for bad input.
int solve_file(const std::string& file, const SolveOptions& o, std::ostream& out, std::ostream& err);

}  // namespace Tarvane::FlatZinc
