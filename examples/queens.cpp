// The n-queens puzzle: place n queens on an n x n board so that none attacks
// another. Queen i stands in column i, row q[i]; rows and both diagonals
// must all differ.
//
//   queens N          counts all solutions ("solutions: K" on the last line)
//   queens -first N   prints one solution
//   queens -gui N     opens the search-tree explorer on the model
//   mpirun -np K queens -mpi N   counts (or, with -first, finds one) on K processes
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
  os << "usage: queens [-gui] [-mpi] [-first] [-bnd] [-threads K] [-c_d D] N\n"
        "  N           board size (at least 1)\n"
        "  -first      print one solution instead of counting all\n"
        "  -bnd        bounds-consistent distinct instead of value propagation\n"
        "  -threads K  search with K worker threads (default 1)\n"
        "  -c_d D      keep a copy of the space every D levels and recompute the\n"
        "              others (default 1: copy at every node, the fastest for\n"
        "              a model this small; larger D holds less memory)\n"
        "  -gui        open the search-tree explorer on the model\n"
        "  -mpi        search on every process of an MPI job (mpirun -np P queens\n"
        "              -mpi N); -threads K is then the thread count per process\n"
        "  -help       print this text\n";
}

#ifdef TARVANE_EXAMPLES_MPI
/// The search on every process of the MPI job; rank 0 prints.
int solve_mpi(int& argc, char**& argv, int n, IntPropLevel ipl, bool first, unsigned int threads) {
  // The environment takes argc and argv by reference. It stays alive until return, so the catch
  // block can still query the root test and the rank.
  Search::Mpi::Environment env(argc, argv);
  // ipl is either IPL_VAL or IPL_BND (from -bnd), the same choice the single-process search uses.
  Queens root(n, ipl);
  Search::Mpi::Options o;
  o.search.threads = threads;
  try {
    Search::Mpi::Result r;
    if (first) {
      // r is passed in and filled by first. The pointer s may be null, in which case the root
      // prints "no solution".
      Queens* s = Search::Mpi::first(&root, o, &r);
      if (env.root()) {
        if (s != nullptr)
          std::cout << s->q << "\n";
        else
          std::cout << "no solution\n";
      }
      // Run on every rank. Deleting a null pointer does nothing, so ranks that got no solution are
      // fine.
      delete s;
    } else {
      // count returns the result by value. It carries the total number of solutions together with
      // the job's statistics and balance.
      r = Search::Mpi::count(&root, o);
      if (env.root()) {
        std::cout << "nodes: " << r.statistics.node << "\nfailures: " << r.statistics.fail
                  << "\npropagations: " << r.statistics.propagate << "\nranks: " << env.size()
                  << "\nsubproblems: " << r.subproblems << "\nmessages: " << r.messages()
                  << "\nbalance: " << r.balance() << "\nsolutions: " << r.solutions << "\n";
      }
    }
  } catch (const Search::Mpi::Failure& e) {
    // The root rank always reports the failure. Other ranks report it only when e.broken() holds,
    // and they add their rank number.
    if (env.root())
      std::cerr << "queens: error: " << e.message() << "\n";
    else if (e.broken())
      std::cerr << "queens: rank " << env.rank() << ": error: " << e.message() << "\n";
    return 1;
  }
  return 0;
}
#endif

}  // namespace

// IPL_VAL is the default propagation for distinct. -bnd switches it to bounds consistency.
int main(int argc, char* argv[]) {
  bool first = false;
  bool gui = false;
  bool mpi = false;
  IntPropLevel ipl = IPL_VAL;
  unsigned int threads = 1;
  unsigned int copyDistance = 1;
  int n = -1;
  // Flags may come in any order. Every unrecognised argument is read as the board size, and a
  // later one replaces an earlier one. A trailing -c_d or -threads with no value falls through to
  // the size parse and is rejected with status 2.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-help") == 0 || std::strcmp(argv[i], "--help") == 0) {
      usage(std::cout);
      return 0;
    } else if (std::strcmp(argv[i], "-gui") == 0) {
      gui = true;
    } else if (std::strcmp(argv[i], "-mpi") == 0) {
      mpi = true;
    } else if (std::strcmp(argv[i], "-first") == 0) {
      first = true;
    } else if (std::strcmp(argv[i], "-bnd") == 0) {
      ipl = IPL_BND;
    } else if (std::strcmp(argv[i], "-c_d") == 0 && i + 1 < argc) {
      long d;
      if (!Examples::numberArg("queens", "copy distance", argv[++i], 1, 1000, d)) return 2;
      copyDistance = static_cast<unsigned int>(d);
    } else if (std::strcmp(argv[i], "-threads") == 0 && i + 1 < argc) {
      long t;
      if (!Examples::numberArg("queens", "thread count", argv[++i], 1, 256, t)) return 2;
      threads = static_cast<unsigned int>(t);
    } else {
      long v;
      if (!Examples::numberArg("queens", "board size", argv[i], 1, 1000, v)) return 2;
      n = static_cast<int>(v);
    }
  }
  // n is still -1 only when no board size was given.
  if (n < 0) {
    usage(std::cerr);
    return 2;
  }
  // -gui wins over -mpi and over the plain search.
  if (gui) {
#ifdef TARVANE_EXAMPLES_GUI
    Queens root(n, ipl);
    Examples::QueensBoard board;
    Sylvo::Options go;
    go.inspect_solution.push_back(&board);
    go.inspect_click.push_back(&board);
    // false selects plain depth-first exploration, because Queens has no constrain. The board
    // inspector shows both solutions and clicked nodes.
    return Sylvo::explore(&root, false, go);
#else
    std::cerr << "queens: this build has no explorer (Qt 6 Widgets missing)\n";
    return 2;
#endif
  }
  if (mpi) {
#ifdef TARVANE_EXAMPLES_MPI
    return solve_mpi(argc, argv, n, ipl, first, threads);
#else
    std::cerr << "queens: this build has no MPI support (Open MPI missing)\n";
    return 2;
#endif
  }
  Queens* root = new Queens(n, ipl);
  Search::Options o;
  o.threads = threads;
  o.c_d = copyDistance;
  // The parallel engine is used only for more than one thread. Both engines use depth-first
  // search, so next() returns solutions without any bound between them.
  Search::Engine* e = threads > 1 ? Search::Par::dfsengine(root, o) : Search::dfsengine(root, o);
  // The engine works on its own copy, so the root is freed immediately.
  delete root;
  if (first) {
    // With -first the search stops after one solution. In that case no statistics are printed.
    if (Space* s = e->next()) {
      std::cout << static_cast<Queens*>(s)->q << "\n";
      delete s;
    } else {
      std::cout << "no solution\n";
    }
  } else {
    // Counts every solution the search finds; each solution space is freed as soon as it has been
    // counted.
    unsigned long count = 0;
    while (Space* s = e->next()) {
      ++count;
      delete s;
    }
    // Read after the last next() returns null, so the counts cover the whole tree.
    Search::Statistics st = e->statistics();
    std::cout << "nodes: " << st.node << "\nfailures: " << st.fail << "\npropagations: " << st.propagate
              << "\nsolutions: " << count << "\n";
  }
  delete e;
  return 0;
}
