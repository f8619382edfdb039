// Choice paths: a search node named by the choices that lead to it from the
// root, in a form that another process can replay on its own copy of the
// model.
//
// Every step is a choice in archived form (Choice::archive: brancher
// identifier, alternatives, the brancher's own words) followed by the
// alternative taken, so a path does not depend on how the replaying process
// would have chosen at that node: a bound posted there, a random seed or a
// different propagation order cannot change which constraint a step commits.
// The words of a path are laid out step after step as
//   [n, w_1 .. w_n, alternative]
// and fit in any message format that carries unsigned words.
// The engine's tree policy over nodes that carry their path is in
// path-tree.h.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/space.h"

namespace Tarvane::Search::Mpi {

/// The words of a choice path (see the layout above).
using Path = std::vector<std::uint32_t>;

/// Appends the step (c, a) to p.
void append_step(Path& p, const Choice& c, unsigned int a);
/// Appends a step whose choice is already archived (words as written by
/// Choice::archive).
void append_step(Path& p, const std::vector<std::uint32_t>& archived, unsigned int a);
/// The words Choice::archive writes for c.
std::vector<std::uint32_t> archive_choice(const Choice& c);
/// The number of steps of p; throws Exception ("Mpi::replay") when p is not
/// a well-formed sequence of steps.
std::size_t path_depth(const Path& p);

/// Commits the steps of p on s in order, without propagating in between
/// (commits may follow one another). Throws Exception ("Mpi::replay") for a
/// malformed path, and the kernel's exceptions for a step that names no
/// brancher of s or an alternative it does not have: a path only replays on
/// a copy of the model it was recorded on.
void replay(Space& s, const Path& p);

}  // namespace Tarvane::Search::Mpi
