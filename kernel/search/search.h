// Search: options, statistics, stop objects and the sequential depth-first
// and branch-and-bound engines, with typed front ends DFS<T> and BAB<T>.
//
// Engines explore by copying and recomputation: the path to the current node
// keeps the choice of every branching node, and a clone of the node's space
// on every c_d-th of them (Options::c_d). An open alternative is taken up by
// cloning the nearest stored clone above it and committing again the choices
// in between; the last alternative of a node with a clone takes that clone
// over; with a_d, a space rebuilt this way keeps a clone for the subtree
// below it (and long recomputations leave one halfway). The
// clones held grow with the depth of the path (about one every c_d levels),
// never with the number of nodes explored.
#pragma once

#include <chrono>
#include <cstddef>

#include "kernel/space.h"
#include "search/worker-control.h"

namespace Tarvane::Search {

/// Counters of one search.
class Statistics : public StatusStatistics {
public:
  unsigned long int fail = 0;     ///< failed nodes
  unsigned long int node = 0;     ///< nodes explored
  unsigned long int depth = 0;    ///< deepest path
  unsigned long int restart = 0;  ///< restarts (none in the sequential engines)
  unsigned long int nogood = 0;   ///< nogoods posted (none)
  std::size_t memory = 0;         ///< peak bytes held in spaces on the path

  Statistics& operator+=(const Statistics& s) noexcept;
};

class Options;

/// Decides, before each node, whether a search must stop. Heap-allocated;
/// the options only point to it.
class Stop {
public:
  Stop() = default;
  virtual bool stop(const Statistics& s, const Options& o) = 0;
  virtual ~Stop() = default;
  static Stop* node(unsigned long int l);
  static Stop* fail(unsigned long int l);
  static Stop* time(unsigned long int ms);
};

/// Stops after l nodes.
class NodeStop : public Stop {
public:
  explicit NodeStop(unsigned long int l) noexcept : l_(l) {}
  bool stop(const Statistics& s, const Options&) override { return s.node > l_; }
  unsigned long int limit() const noexcept { return l_; }
  void limit(unsigned long int l) noexcept { l_ = l; }

private:
  unsigned long int l_;
};

/// Stops after l failures.
class FailStop : public Stop {
public:
  explicit FailStop(unsigned long int l) noexcept : l_(l) {}
  bool stop(const Statistics& s, const Options&) override { return s.fail > l_; }
  unsigned long int limit() const noexcept { return l_; }
  void limit(unsigned long int l) noexcept { l_ = l; }

private:
  unsigned long int l_;
};

/// Stops once ms milliseconds have passed since construction or reset.
class TimeStop : public Stop {
public:
  explicit TimeStop(unsigned long int ms) noexcept : ms_(ms), start_(std::chrono::steady_clock::now()) {}
  bool stop(const Statistics&, const Options&) override;
  void reset() noexcept { start_ = std::chrono::steady_clock::now(); }
  unsigned long int limit() const noexcept { return ms_; }
  void limit(unsigned long int ms) noexcept { ms_ = ms; }

private:
  unsigned long int ms_;
  std::chrono::steady_clock::time_point start_;
};

/// Search settings.
class Options {
public:
  bool clone = true;             ///< the engine works on a clone of the given space
  double threads = 1.0;          ///< worker threads (the sequential engines use one)
  WorkerControl workers;         ///< changes the worker count of a running parallel search
  /// Copy distance of the sequential and parallel engines: a branching node
  /// stores a clone when none of the c_d - 1 nodes above it on the path has
  /// one, and other spaces are recomputed from the nearest clone (at most
  /// c_d - 1 commits). 0 and 1 both mean a clone at every branching node.
  unsigned int c_d = 8;
  /// Adaptive copy distance: a space rebuilt by recomputation (or taken over
  /// from a clone) stores a clone when it branches and none of the a_d - 1
  /// nodes above it has one, so the subtree below a backtrack does not replay
  /// the same commits again; a replay of at least a_d (and at least two)
  /// commits also stores one halfway, if alternatives remain below that
  /// point. 0 turns adaptive recomputation off; 1 stores a clone on every
  /// rebuilt space that branches.
  unsigned int a_d = 2;
  unsigned int d_l = 5;          ///< discrepancy limit of limited-discrepancy search
  unsigned int assets = 0;       ///< portfolio assets (0: as many as threads)
  unsigned int slice = 250;      ///< portfolio time slice in failures
  unsigned int nogoods_limit = 0;///< depth limit for nogoods (none)
  /// Float precision: a float variable at most this wide needs no more
  /// splitting (0: split down to assigned variables). A float brancher
  /// posted with a precision of its own keeps that one. Negative or NaN
  /// throws Int::OutOfLimits when an engine is created.
  double precision = 0.0;
  Stop* stop = nullptr;          ///< stop object, or none
  static const Options def;
};

/// A search engine: next() yields solutions in order, owned by the caller,
/// and null when the search is exhausted or stopped.
class Engine {
public:
  virtual Space* next() = 0;
  virtual Statistics statistics() const = 0;
  virtual bool stopped() const = 0;
  virtual ~Engine() = default;
};

/// The space an engine starts from: a clone of s when o.clone, else s
/// itself, carrying o.precision as its float search precision when that is
/// positive (every clone inherits it). Throws Int::OutOfLimits for a
/// negative or NaN o.precision, before cloning.
Space* root(Space* s, const Options& o);

/// Depth-first search over s (cloned when o.clone, else taken over).
Engine* dfsengine(Space* s, const Options& o);
/// Branch and bound over s: every solution is better than the previous
/// one (through Space::constrain); the last one is optimal.
Engine* babengine(Space* s, const Options& o);

}  // namespace Tarvane::Search

namespace Tarvane {

namespace Search {

/// Typed front end over an engine that `make` creates: owns the engine and
/// hands out its solutions as T. DFS, BAB and the parallel front ends are
/// this template over their engine factories.
template <class T, Engine* (*make)(Space*, const Options&)>
class TypedEngine {
public:
  explicit TypedEngine(T* s, const Options& o = Options::def) : e_(make(s, o)) {}
  ~TypedEngine() { delete e_; }
  TypedEngine(const TypedEngine&) = delete;
  TypedEngine& operator=(const TypedEngine&) = delete;
  T* next() { return static_cast<T*>(e_->next()); }
  Statistics statistics() const { return e_->statistics(); }
  bool stopped() const { return e_->stopped(); }

private:
  Engine* e_;
};

}  // namespace Search

/// Depth-first search with typed solutions.
template <class T>
using DFS = Search::TypedEngine<T, Search::dfsengine>;

/// Branch-and-bound search with typed solutions.
template <class T>
using BAB = Search::TypedEngine<T, Search::babengine>;

/// The first solution of s, or null.
template <class T>
T* dfs(T* s, const Search::Options& o = Search::Options::def) {
  DFS<T> e(s, o);
  return e.next();
}

/// The best solution of s, or null.
template <class T>
T* bab(T* s, const Search::Options& o = Search::Options::def) {
  BAB<T> e(s, o);
  T* best = nullptr;
  while (T* t = e.next()) {
    delete best;
    best = t;
  }
  return best;
}

}  // namespace Tarvane
