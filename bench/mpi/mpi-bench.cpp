// Distributed search on the example models: counting all solutions of
// queens (value propagation) and the optimal Golomb ruler, on however many
// processes mpirun starts. Rank 0 prints one line per run: wall time, total
// nodes, the nodes of every rank, the load balance (most nodes of a rank over
// the mean, and the same for busy time), the subproblems and the message
// count. run.sh runs it on 1, 2 and 4 processes.
//
//   mpirun -np K bench-mpi [-queens N] [-golomb M] [-threads T] [-subproblems S] [-repeats R]
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "examples/models.h"
#include "search/mpi/mpi.h"

using namespace Tarvane;
namespace Mpi = Tarvane::Search::Mpi;

namespace {

double busy_balance(const Mpi::Result& r) {
  double most = 0, sum = 0;
  for (const Mpi::RankFigures& f : r.ranks) {
    most = std::max(most, f.busy);
    sum += f.busy;
  }
  return sum > 0 ? most * static_cast<double>(r.ranks.size()) / sum : 1.0;
}

void report(const Mpi::Environment& env, const std::string& name, const std::string& answer, const Mpi::Result& r,
            double seconds) {
  // Only the root process prints, so each run gives one line however many processes take part.
  if (!env.root()) return;
  std::ostringstream per;
  // Per-rank node counts are joined by slashes, as in "120/98/101"; index 0 gets no leading
  // separator.
  for (std::size_t i = 0; i < r.ranks.size(); ++i) per << (i ? "/" : "") << r.ranks[i].node;
  std::ostringstream pieces;
  for (std::size_t i = 0; i < r.ranks.size(); ++i) pieces << (i ? "/" : "") << r.ranks[i].subproblems;
  // The column widths line up with the two header lines printed in main.
  std::cout << std::left << std::setw(11) << name << std::right << std::setw(6) << env.size() << std::fixed
            << std::setprecision(3) << std::setw(9) << seconds << std::setw(12) << r.statistics.node
            << std::setprecision(2) << std::setw(8) << r.balance() << std::setw(7) << busy_balance(r)
            << std::setw(7) << r.subproblems << std::setw(9) << r.messages() << "  " << answer << "  nodes "
            << per.str() << "  pieces " << pieces.str() << std::defaultfloat << std::endl;
}

// Accepts only a whole, non-negative decimal. Empty text, trailing characters (as in "12x", where
// end stops at 'x') and negative values print an error and exit with status 2.
long number(const char* text, const char* what) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < 0) {
    std::cerr << "bench-mpi: " << what << " must be a number, found '" << text << "'\n";
    std::exit(2);
  }
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  Mpi::Environment env(argc, argv);
  int queens = 14, golomb = 11;
  long threads = 1, subproblems = 30, repeats = 1;
  for (int i = 1; i < argc; ++i) {
    // Takes the argument after the option as its value and advances i, so the loop does not read
    // it again as an option. An option that comes last in argv exits with status 2.
    auto next = [&](const char* what) {
      if (i + 1 >= argc) {
        std::cerr << "bench-mpi: " << argv[i] << " needs a value\n";
        std::exit(2);
      }
      return number(argv[++i], what);
    };
    if (std::strcmp(argv[i], "-queens") == 0) queens = static_cast<int>(next("board size"));
    else if (std::strcmp(argv[i], "-golomb") == 0) golomb = static_cast<int>(next("number of marks"));
    else if (std::strcmp(argv[i], "-threads") == 0) threads = next("thread count");
    else if (std::strcmp(argv[i], "-subproblems") == 0) subproblems = next("subproblems per rank");
    else if (std::strcmp(argv[i], "-repeats") == 0) repeats = next("repeat count");
    else {
      // Every rank returns here, but only the root prints the message, so it appears once.
      if (env.root()) std::cerr << "bench-mpi: unknown argument '" << argv[i] << "'\n";
      return 2;
    }
  }
  Mpi::Options o;
  o.search.threads = static_cast<double>(threads);
  o.subproblems = static_cast<unsigned int>(subproblems);
  if (env.root())
    std::cout << "model       ranks   time/s       nodes  nodes-  busy-  split messages  answer, per rank\n"
              << "                                          max/mean max/mean\n";
  try {
    for (long k = 0; k < repeats; ++k) {
      // A board size or mark count of zero skips that model, and number() has already rejected
      // negatives.
      if (queens > 0) {
        Examples::Queens model(queens, IPL_VAL);
        auto t = std::chrono::steady_clock::now();
        Mpi::Result r = Mpi::count(&model, o);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
        report(env, "queens " + std::to_string(queens), std::to_string(r.solutions) + " solutions", r, s);
      }
      if (golomb > 0) {
        Examples::Golomb model(golomb, IPL_BND);
        // Stays -1 if the callback is never handed a solution; otherwise it holds the last mark,
        // the ruler's length, of the last solution passed in.
        int length = -1;
        auto t = std::chrono::steady_clock::now();
        Mpi::Result r = Mpi::best(&model, o, [&](const Space& sol) {
          const auto& g = static_cast<const Examples::Golomb&>(sol);
          length = g.m[g.m.size() - 1].val();
        });
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
        report(env, "golomb " + std::to_string(golomb), "length " + std::to_string(length), r, s);
      }
    }
  } catch (const Mpi::Failure& f) {
    std::cerr << "bench-mpi: rank " << env.rank() << ": error: " << f.message() << "\n";
    return 1;
  }
  return 0;
}
