// The solving loop of tarvane-fzn -mpi: every rank builds the model, the
// distributed search (search/mpi) runs it, rank 0 prints.
#include "flatzinc/driver-mpi.h"

#include <chrono>
#include <iomanip>
#include <memory>
#include <ostream>
#include <sstream>

#include "flatzinc/space.h"
#include "search/mpi/mpi.h"

namespace Tarvane::FlatZinc {

// Every rank reaches the search call, including a rank whose parse or build failed. That rank
// passes a null space and returns 1 only after the call, so it stays in step with the other ranks.
int solve_file_mpi(const Search::Mpi::Environment& env, const std::string& file, const SolveOptions& o,
                   std::ostream& out, std::ostream& err) {
  auto start = std::chrono::steady_clock::now();
  const int rank = env.rank();
  const bool root = rank == 0;
  // Diagnostics of other ranks say whose they are; warnings are the same on
  // every rank and come from rank 0 alone.
  auto diag = [&](const std::string& text) {
    if (root)
      err << text << std::endl;
    else
      err << "rank " << rank << ": " << text << std::endl;
  };
  auto model = std::make_shared<Model>();
  std::unique_ptr<FlatZincSpace> space;
  try {
    parse_file(file, *model);
    space = std::make_unique<FlatZincSpace>(model);
    space->build(registry(), o.freeSearch, o.seed);
  } catch (const Error& e) {
    std::ostringstream os;
    os << file;
    if (e.line() > 0) os << ':' << e.line();
    os << ": error: " << e.message();
    // diag prefixes the message with the rank on every rank except 0, so a failure seen by several
    // ranks can be told apart.
    diag(os.str());
    // A partly built space is discarded. The null pointer then marks this rank as having no model,
    // both for the search call and for the exit code at the end.
    space.reset();
  } catch (const std::bad_alloc&) {
    diag(file + ": error: out of memory");
    space.reset();
  } catch (const Exception& e) {
    diag(file + ": error: " + e.what());
    space.reset();
  }
  // Warnings are the same on every rank, so only rank 0 prints them, and only when its build
  // succeeded.
  if (space && root)
    for (const std::string& w : space->warnings()) err << file << ": warning: " << w << std::endl;
  // initTime covers parsing and building, measured from entry to this function.
  const double initTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  const bool optimise = model->solve.kind != SolveKind::Satisfy;
  Search::Mpi::Options mo;
  mo.search.threads = o.threads;
  mo.search.c_d = 8;
  // The time limit counts from program start, so parse and build time is taken off: a 5000 ms
  // limit after 1.2 s of init leaves 3800 ms. The result is never below 1 ms, even when init alone
  // used up the limit.
  if (o.timeLimitMs > 0) mo.time = static_cast<unsigned long>(std::max(1L, o.timeLimitMs - static_cast<long>(initTime * 1000)));
  mo.interrupt = o.interrupt;

  long found = 0;
  std::unique_ptr<FlatZincSpace> best;
  Search::Mpi::Result r;
  try {
    if (optimise) {
      // In optimisation, each solution reported by the callback is cloned and kept as best, and
      // the previous one is freed. With -a each one is printed at once; without -a, only the last
      // is printed after the search.
      r = Search::Mpi::best(space.get(), mo, [&](const Space& s) {
        ++found;
        best.reset(static_cast<FlatZincSpace*>(s.clone()));
        if (o.all) {
          best->print(out);
          out << "----------" << std::endl;
        }
      });
    } else {
      // -n K takes precedence over -a. With neither option, one solution is requested; with -a
      // alone, the limit passed is 0.
      long limit = o.solutions > 0 ? o.solutions : (o.all ? 0 : 1);
      r = Search::Mpi::enumerate(space.get(), mo, static_cast<unsigned long long>(limit), [&](const Space& s) {
        ++found;
        static_cast<const FlatZincSpace&>(s).print(out);
        out << "----------" << std::endl;
        return true;
      });
    }
  } catch (const Search::Mpi::Failure& e) {
    // A rank without a model already said why; the others learn it here.
    if (space && (root || e.broken())) diag(file + ": error: " + e.message());
    out.flush();
    return 1;
  }
  // A rank without a model took part in the search but still fails with exit code 1.
  if (!space) return 1;
  // Only rank 0 writes the final solution, the status lines and the statistics.
  if (!root) return 0;
  if (optimise && !o.all && best) {
    best->print(out);
    out << "----------" << std::endl;
  }
  // A complete search prints "==========" if it found any solution, else UNSATISFIABLE. An
  // incomplete search prints UNKNOWN only when nothing was found, and no status line otherwise.
  if (r.complete()) {
    out << (found == 0 ? "=====UNSATISFIABLE=====\n" : "==========\n");
  } else if (found == 0) {
    out << "=====UNKNOWN=====\n";
  }
  if (o.statistics) {
    const Search::Statistics& st = r.statistics;
    out << "%%%mzn-stat: nodes=" << st.node << "\n%%%mzn-stat: failures=" << st.fail
        << "\n%%%mzn-stat: peakDepth=" << st.depth << "\n%%%mzn-stat: propagations=" << st.propagate
        << "\n%%%mzn-stat: solutions=" << found << "\n%%%mzn-stat: variables="
        << model->intVars.size() + model->boolVars.size() << "\n%%%mzn-stat: intVariables=" << model->intVars.size()
        << "\n%%%mzn-stat: boolVariables=" << model->boolVars.size()
        << "\n%%%mzn-stat: ranks=" << r.ranks.size() << "\n%%%mzn-stat: subproblems=" << r.subproblems
        << "\n%%%mzn-stat: messages=" << r.messages() << "\n%%%mzn-stat: balance=" << r.balance();
    // The objective is reported from the best solution kept, so it is absent when none was found.
    if (optimise && best) out << "\n%%%mzn-stat: objective=" << best->objectiveValue();
    out << "\n%%%mzn-stat: initTime=" << std::fixed << std::setprecision(3) << initTime
        << "\n%%%mzn-stat: solveTime=" << r.seconds << std::defaultfloat << "\n%%%mzn-stat-end\n";
  }
  out.flush();
  return 0;
}

}  // namespace Tarvane::FlatZinc
