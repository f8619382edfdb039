// Solving a FlatZinc file on every process of an MPI job (tarvane-fzn
// -mpi, run with mpirun -np K): the same options and output as solve_file,
// printed by rank 0 only.
#pragma once

#include <iosfwd>
#include <string>

#include "flatzinc/driver.h"
#include "search/mpi/mpi.h"

namespace Tarvane::FlatZinc {

/// Parses and builds file on this rank and runs the distributed search with
/// the others. Rank 0 writes the solutions, status lines and statistics to
/// out; diagnostics go to err (other ranks prefix theirs with their rank).
/// Returns the exit code: 0 after a search, 1 for bad input or a failed run.
/// Must be called on every rank, inside env.
int solve_file_mpi(const Search::Mpi::Environment& env, const std::string& file, const SolveOptions& o,
                   std::ostream& out, std::ostream& err);

}  // namespace Tarvane::FlatZinc
