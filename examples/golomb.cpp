// Golomb rulers: m marks on a ruler, all pairwise distances different, the
// last mark as small as possible. Branch and bound proves optimality.
//
//   golomb M       prints the marks of each better ruler and, last, "length: L"
//   golomb -gui M  opens the search-tree explorer on the model (branch and bound)
//   mpirun -np K golomb -mpi M   the same search on K processes
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "examples/models.h"
#include "examples/number-arg.h"
#include "kernel/kernel.h"
#ifdef TARVANE_EXAMPLES_GUI
#include "examples/gui-inspectors.h"
#endif
#include "search/par/parallel.h"
#ifdef TARVANE_EXAMPLES_MPI
#include "search/mpi/mpi.h"
#endif

using namespace Tarvane;
using Examples::Golomb;
using Examples::Queens;

namespace {

// Exits through its callers with status 0 when written to standard output for -help, or with
// status 2 when written to standard error after a bad command line.
void usage(std::ostream& os) {
  os << "usage: golomb [-gui] [-mpi] [-threads K] [-c_d D] M\n"
        "  M           number of marks (2 to 20)\n"
        "  -threads K  search with K worker threads (default 1)\n"
        "  -c_d D      keep a copy of the space every D levels and recompute the\n"
        "              others (default 1: copy at every node, the fastest for\n"
        "              a model this small; larger D holds less memory)\n"
        "  -gui        open the search-tree explorer on the model\n"
        "  -mpi        search on every process of an MPI job (mpirun -np P golomb\n"
        "              -mpi M); -threads K is then the thread count per process\n"
        "  -help       print this text\n";
}

#ifdef TARVANE_EXAMPLES_MPI
/// Branch and bound on every process of the MPI job; rank 0 prints.
int solve_mpi(int& argc, char**& argv, int n, unsigned int threads) {
  // argc and argv go to the environment by reference. It is built before the model and lives until
  // return, so the catch block below can still ask it for the root test and the rank.
  Search::Mpi::Environment env(argc, argv);
  // Uses the same model and bounds-consistent distinct as the single-process search in main.
  Golomb root(n, IPL_BND);
  Search::Mpi::Options o;
  o.search.threads = threads;
  // Stays -1 unless the callback receives a ruler. Otherwise it ends as the length of the last
  // ruler passed in.
  int length = -1;
  try {
    // m[0] is fixed at 0 and the marks increase, so m[n - 1] is the ruler's length. The callback
    // prints the marks of each ruler it receives and keeps that length.
    Search::Mpi::Result r = Search::Mpi::best(&root, o, [&](const Space& s) {
      const Golomb& g = static_cast<const Golomb&>(s);
      std::cout << g.m << std::endl;
      length = g.m[n - 1].val();
    });
    // Only the root rank prints the summary, so a job of K processes prints it once.
    if (env.root()) {
      std::cout << "nodes: " << r.statistics.node << "\nfailures: " << r.statistics.fail
                << "\npropagations: " << r.statistics.propagate << "\nranks: " << env.size()
                << "\nsubproblems: " << r.subproblems << "\nmessages: " << r.messages()
                << "\nbalance: " << r.balance() << "\nlength: " << length << "\n";
    }
  } catch (const Search::Mpi::Failure& e) {
    // The root rank always reports the failure. Any other rank reports it only when e.broken()
    // holds, and names itself by rank.
    if (env.root())
      std::cerr << "golomb: error: " << e.message() << "\n";
    else if (e.broken())
      std::cerr << "golomb: rank " << env.rank() << ": error: " << e.message() << "\n";
    return 1;
  }
  return 0;
}
#endif

}  // namespace

// Flags may come in any order. Every other argument is read as the mark count, and a later one
// replaces an earlier one. A trailing -c_d or -threads with no value also falls through to the
// mark-count parse, which rejects it with status 2.
int main(int argc, char* argv[]) {
  int n = -1;
  bool gui = false;
  bool mpi = false;
  unsigned int threads = 1;
  unsigned int copyDistance = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-help") == 0 || std::strcmp(argv[i], "--help") == 0) {
      usage(std::cout);
      return 0;
    }
    if (std::strcmp(argv[i], "-gui") == 0) {
      gui = true;
      continue;
    }
    if (std::strcmp(argv[i], "-mpi") == 0) {
      mpi = true;
      continue;
    }
    if (std::strcmp(argv[i], "-c_d") == 0 && i + 1 < argc) {
      long d;
      if (!Examples::numberArg("golomb", "copy distance", argv[++i], 1, 1000, d)) return 2;
      copyDistance = static_cast<unsigned int>(d);
      continue;
    }
    if (std::strcmp(argv[i], "-threads") == 0 && i + 1 < argc) {
      long t;
      if (!Examples::numberArg("golomb", "thread count", argv[++i], 1, 256, t)) return 2;
      threads = static_cast<unsigned int>(t);
      continue;
    }
    long v;
    if (!Examples::numberArg("golomb", "number of marks", argv[i], 2, 20, v)) return 2;
    n = static_cast<int>(v);
  }
  // n is still -1 only when no mark count was given.
  if (n < 0) {
    usage(std::cerr);
    return 2;
  }
  // -gui wins over -mpi and over the plain search: both return before either is reached.
  if (gui) {
#ifdef TARVANE_EXAMPLES_GUI
    Golomb root(n, IPL_BND);
    Examples::GolombRuler ruler;
    Sylvo::Options go;
    go.inspect_solution.push_back(&ruler);
    go.inspect_click.push_back(&ruler);
    // true asks the explorer for branch and bound, which relies on Golomb::constrain. The same
    // ruler inspector serves both solutions and clicked nodes.
    return Sylvo::explore(&root, true, go);
#else
    std::cerr << "golomb: this build has no explorer (Qt 6 Widgets missing)\n";
    return 2;
#endif
  }
  if (mpi) {
#ifdef TARVANE_EXAMPLES_MPI
    return solve_mpi(argc, argv, n, threads);
#else
    std::cerr << "golomb: this build has no MPI support (Open MPI missing)\n";
    return 2;
#endif
  }
  Golomb* root = new Golomb(n, IPL_BND);
  Search::Options o;
  o.threads = threads;
  o.c_d = copyDistance;
  // The parallel engine is used only for more than one thread. Both engines take the copy distance
  // from o.
  Search::Engine* e = threads > 1 ? Search::Par::babengine(root, o) : Search::babengine(root, o);
  // The engine searches its own copy, so the root can be freed right away.
  delete root;
  int length = -1;
  // Each ruler returned is strictly shorter than the one before, because constrain demands a
  // smaller last mark. When next() returns null, the last length printed is the optimum.
  while (Space* s = e->next()) {
    Golomb* g = static_cast<Golomb*>(s);
    std::cout << g->m << "\n";
    length = g->m[n - 1].val();
    delete s;
  }
  // Read after the loop, so the counts include the final search that proves no shorter ruler
  // exists.
  Search::Statistics st = e->statistics();
  std::cout << "nodes: " << st.node << "\nfailures: " << st.fail << "\npropagations: " << st.propagate
            << "\nlength: " << length << "\n";
  // The engine is deleted only after its statistics have been read.
  delete e;
  return 0;
}
