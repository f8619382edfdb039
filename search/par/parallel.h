// Parallel search engines on kernel spaces: depth-first, branch and bound,
// and the portfolio.
//
// dfsengine and babengine run the work-stealing engine (search/par/engine.h)
// with one worker thread per slot; they deliver the same solutions as the
// sequential engines (every solution exactly once, in an order that depends
// on the interleaving; branch and bound ends with the same optimum) and
// recompute open nodes at the copy and adaptive distances of the options. The
// portfolio runs several sequential engines on differently configured copies
// of the model and keeps the first one that finishes.
//
// All three obey Options::workers: with an engaged control they attach to it,
// let only the requested number of threads work, and detach when the search
// is over; with a disengaged one they use a private control sized by
// Options::threads. A control serves one engine at a time.
#pragma once

#include "kernel/search/search.h"

namespace Tarvane::Search::Par {

/// The number of worker threads o.threads asks for on this machine: a value
/// of 1 or more is a count (fraction dropped); 0 means one per processor; a
/// value between 0 and 1 is that share of the processors; a value at or below
/// -1 leaves that many processors unused; one between -1 and 0 leaves that
/// share unused. Always at least 1.
unsigned int threads(const Options& o);

/// Parallel depth-first search over s (cloned when o.clone, else taken over).
Engine* dfsengine(Space* s, const Options& o);
/// Parallel branch and bound over s: solutions come in strictly improving
/// order, the last one optimal.
Engine* babengine(Space* s, const Options& o);
/// Portfolio of depth-first searches: o.assets copies of s (0: one per
/// thread), asset a configured by s's slave(MetaInfo(PORTFOLIO, 0, a)), each
/// run by a sequential engine on its own thread. The first asset to find a
/// solution or to exhaust its tree wins and all others are stopped; later
/// calls of next() continue the winner.
Engine* portfolio(Space* s, const Options& o);

}  // namespace Tarvane::Search::Par

namespace Tarvane {

/// Parallel depth-first search with typed solutions.
template <class T>
using ParDFS = Search::TypedEngine<T, Search::Par::dfsengine>;

/// Parallel branch and bound with typed solutions.
template <class T>
using ParBAB = Search::TypedEngine<T, Search::Par::babengine>;

}  // namespace Tarvane
