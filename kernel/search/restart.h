// Restart-based search on top of depth-first search: each run explores the
// root afresh and stops at a node limit that the cutoff sequence gives; the
// next run then starts again at the root. The accumulated failure counts of
// the propagators live on across runs (clones share them), so branchings
// that use them (INT_VAR_AFC_SIZE_MAX) choose differently after a restart.
//
// Optimisation (best set): every solution ends its run; the next run starts
// at the root constrained (Space::constrain) to beat it. Satisfaction: the
// run that finds the first solution loses its limit and goes on as plain
// depth-first search, so asking for more solutions enumerates each once.
// The search is complete as long as the limits grow without bound (linear,
// geometric, Luby); with a constant limit it may never end by itself.
#pragma once

#include "kernel/search/search.h"

namespace Tarvane::Search {

/// The node limits of successive runs.
class Cutoff {
public:
  enum Kind { CONSTANT, LINEAR, GEOMETRIC, LUBY };
  /// GEOMETRIC: scale * base^k; the others ignore base. Scales below 1 count
  /// as 1.
  Cutoff(Kind kind, unsigned long scale, double base = 2.0) noexcept;
  /// The limit of run k (counted from 0): CONSTANT scale, LINEAR
  /// (k + 1) * scale, GEOMETRIC scale * base^k, LUBY scale * luby(k + 1)
  /// with the Luby sequence 1 1 2 1 1 2 4 1 1 2 ...; capped far above any
  /// reachable node count.
  unsigned long limit(unsigned long k) const noexcept;
  /// The i-th element (from 1) of the Luby sequence.
  static unsigned long luby(unsigned long i) noexcept;

private:
  Kind kind_;
  unsigned long scale_;
  double base_;
};

/// Restart-based search over s (cloned when o.clone, else taken over); o.stop
/// ends the whole search, the cutoff ends runs. Statistics count the nodes
/// and failures of all runs and the restarts made.
Engine* restartengine(Space* s, const Options& o, const Cutoff& c, bool best);

}  // namespace Tarvane::Search
