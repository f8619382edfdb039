// tarvane-fzn: solves a FlatZinc model with the standard solver options.
#include <csignal>
#include <cstring>
#include <iostream>
#include <string>

#include "flatzinc/driver.h"
#ifdef TARVANE_FZN_MPI
#include "flatzinc/driver-mpi.h"
#endif

namespace {

// Set from the signal handler and read by the solver through SolveOptions::interrupt; atomic so
// that the handler may write it.
std::atomic<bool> interrupted{false};

extern "C" void on_signal(int) { interrupted.store(true, std::memory_order_relaxed); }

const char* usage =
    "usage: tarvane-fzn [options] FILE.fzn\n"
    "  -a, --all-solutions   all solutions; for optimisation every improving one\n"
    "  -i, --intermediate    print intermediate solutions of an optimisation (as -a)\n"
    "  -n K, --num-solutions K  stop after K solutions\n"
    "  -f, --free-search     ignore the search annotations\n"
    "  -s, --statistics      print statistics (%%%mzn-stat: name=value)\n"
    "  -t MS, --time-limit MS  stop after MS milliseconds (wall clock)\n"
    "  -p K, --parallel K    search with K worker threads (with --mpi: per process)\n"
    "  --mpi                 search on every process of an MPI job (mpirun -np P\n"
    "                        tarvane-fzn --mpi FILE.fzn); rank 0 prints\n"
    "  -r SEED, --random-seed SEED  seed of random value choices\n"
    "  -v, --verbose         accepted, prints nothing more\n"
    "  --help                print this text\n";

// Rejects an empty text, trailing characters (12x), strtol overflow and values outside lo..hi,
// printing the reason; v changes only on success.
bool number(const char* opt, const char* s, long lo, long hi, long& v) {
  char* end = nullptr;
  errno = 0;
  long r = std::strtol(s, &end, 10);
  if (s[0] == '\0' || *end != '\0' || errno != 0 || r < lo || r > hi) {
    std::cerr << "tarvane-fzn: error: option " << opt << " needs a number from " << lo << " to " << hi
              << ", found '" << s << "'\n";
    return false;
  }
  v = r;
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  Tarvane::FlatZinc::SolveOptions o;
  std::string file;
  bool mpi = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Reads the value that follows the option: ++i consumes it so the loop skips it; a missing
    // value is an error.
    auto arg = [&](long lo, long hi, long& v) {
      if (i + 1 >= argc) {
        std::cerr << "tarvane-fzn: error: option " << a << " needs a value\n";
        return false;
      }
      return number(a.c_str(), argv[++i], lo, hi, v);
    };
    long v = 0;
    if (a == "--help" || a == "-h") {
      std::cout << usage;
      return 0;
    } else if (a == "-a" || a == "--all-solutions" || a == "-i" || a == "--intermediate" || a == "--all") {
      o.all = true;
    } else if (a == "--mpi" || a == "-mpi") {
      mpi = true;
    } else if (a == "-f" || a == "--free-search") {
      o.freeSearch = true;
    } else if (a == "-s" || a == "--statistics") {
      o.statistics = true;
    } else if (a == "-v" || a == "--verbose") {
    } else if (a == "-n" || a == "--num-solutions") {
      if (!arg(1, 1000000000L, v)) return 1;
      o.solutions = v;
    } else if (a == "-t" || a == "--time-limit" || a == "--time") {
      if (!arg(0, 1000000000000L, v)) return 1;
      o.timeLimitMs = v;
    } else if (a == "-p" || a == "--parallel") {
      if (!arg(1, 256, v)) return 1;
      o.threads = static_cast<unsigned int>(v);
    } else if (a == "-r" || a == "--random-seed" || a == "--seed") {
      if (!arg(0, 4294967295L, v)) return 1;
      o.seed = static_cast<unsigned int>(v);
    } else if (a.size() > 1 && a[0] == '-') {
      std::cerr << "tarvane-fzn: error: unknown option '" << a << "'\n" << usage;
      return 1;
    } else if (!file.empty()) {
      std::cerr << "tarvane-fzn: error: more than one model ('" << file << "', '" << a << "')\n";
      return 1;
    } else {
      file = a;
    }
  }
  if (file.empty()) {
    std::cerr << usage;
    return 1;
  }
  // SIGINT and SIGTERM end the search; what was found is printed as at a time limit.
  o.interrupt = &interrupted;
  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);
  if (mpi) {
#ifdef TARVANE_FZN_MPI
    // The MPI environment lives until solve_file_mpi returns, so the whole search runs inside it.
    Tarvane::Search::Mpi::Environment env(argc, argv);
    // Rank 0 decides when the run ends; the others keep the default
    // handlers, so that mpirun can end them when it ends the job.
    if (!env.root()) {
      // Non-root processes restore the default handlers for SIGINT and SIGTERM.
      std::signal(SIGINT, SIG_DFL);
      std::signal(SIGTERM, SIG_DFL);
    }
    return Tarvane::FlatZinc::solve_file_mpi(env, file, o, std::cout, std::cerr);
#else
    std::cerr << "tarvane-fzn: error: this build has no MPI support (Open MPI missing)\n";
    return 1;
#endif
  }
  return Tarvane::FlatZinc::solve_file(file, o, std::cout, std::cerr);
}
