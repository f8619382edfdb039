// The tree policy of the work-stealing engine (search/par/engine.h) on
// nodes that carry their choice path: a kernel space plus the path that
// leads to it, so that every solution the engine hands out says how to
// rebuild it on another process. A node can also follow a Bound, the best
// solution known to its process, constraining itself with every better one
// before it propagates.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/space.h"
#include "search/mpi/path.h"
#include "search/par/engine.h"

namespace Tarvane::Search::Mpi {

class Bound;

/// A search node with the path that leads to it.
struct PathNode {
  Space* space = nullptr;
  Path path;
  const Bound* bound = nullptr;  ///< the bound the node follows, or none
  std::uint64_t seen = 0;        ///< bound version the space is constrained with
  bool record = true;            ///< whether commits extend the path
};

/// A choice together with its archived words, written once per branching
/// node however many alternatives are committed.
struct PathChoice {
  const Choice* choice = nullptr;
  std::vector<std::uint32_t> words;
};

/// Tree policy of WorkStealingEngine over PathNode.
struct PathTree {
  using Node = PathNode;
  using Choice = PathChoice;

  static Par::NodeStatus status(Node& n, unsigned long long& propagations);
  static const Choice* choice(Node& n);
  static unsigned int alternatives(const Choice& c) { return c.choice->alternatives(); }
  static Node* clone(Node& n);
  static void commit(Node& n, const Choice& c, unsigned int a);
  static void constrain(Node& n, const Node& best) { n.space->constrain(*best.space); }
  static void dispose(Node* n);
  static void dispose(const Choice* c);
};

}  // namespace Tarvane::Search::Mpi
