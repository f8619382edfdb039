// Kernel benchmark: n-queens (all solutions) and Golomb rulers (proven
// optimum) through the sequential engines. Prints, per instance, the answer,
// nodes, failures, CPU time, nodes per second and memory: the peak of space
// memory held on the search path and the process's peak resident size.
//
//   kernel-bench [-val] [-min-ms T] [-c_d D] [-a_d A] [queens N...] [golomb M...]
//                (default: queens 10 11 12, golomb 8 9 10)
//
// Golomb uses the bounds-consistent distinct; -val switches it to value
// propagation, the strength of the Prolog model's all-different.
//
// -c_d D keeps a copy of the space every D levels of the search path and
// recomputes the spaces in between (default 1: a copy at every branching
// node, the fastest for models this small; Search::Options' own default is 8).
// -a_d A sets the adaptive distance (default 2, Search::Options' default): the
// copy distance below a backtrack. Running with -c_d 1 and with -c_d 8 shows
// what recomputation at the default distances costs.
//
// -min-ms T solves every instance again and again until T milliseconds of CPU
// time have passed and reports the mean time of one solve: instances that take
// a few milliseconds are then measured well above the clock's resolution.
//
// One line per instance:
//   NAME ARG answer=A nodes=N fails=F ms=T runs=K nodes/s=R path-kb=P rss-kb=S
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include "examples/models.h"
#include "kernel/kernel.h"

using namespace Tarvane;
using Examples::Golomb;
using Examples::Queens;

namespace {

IntPropLevel golombLevel = IPL_BND;

double cpuMs() { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

long peakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

double minMs = 0;
Search::Options options = [] {
  Search::Options o;
  o.c_d = 1;
  return o;
}();

void report(const char* name, int arg, long answer, const Search::Statistics& st, double ms, int runs) {
  double rate = ms > 0 ? static_cast<double>(st.node) / (ms / 1000.0) : 0.0;
  std::cout << name << ' ' << arg << " answer=" << answer << " nodes=" << st.node << " fails=" << st.fail << " props=" << st.propagate
            << " ms=" << std::fixed << std::setprecision(1) << ms << " runs=" << runs
            << " nodes/s=" << static_cast<long>(rate)
            << " path-kb=" << (st.memory + 1023) / 1024 << " rss-kb=" << peakRssKb() << std::endl;
}

/// Runs solve (which returns the answer and leaves the statistics of its
/// search in st) at least once and until minMs of CPU time have passed;
/// reports the mean time of one run.
template <class Solve>
void measure(const char* name, int arg, Solve solve) {
  double t0 = cpuMs(), elapsed = 0;
  int runs = 0;
  long answer = 0;
  Search::Statistics st;
  do {
    answer = solve(st);
    ++runs;
    elapsed = cpuMs() - t0;
  } while (elapsed < minMs);
  report(name, arg, answer, st, elapsed / runs, runs);
}

long queens(int n, Search::Statistics& st) {
  Queens* root = new Queens(n, IPL_VAL);
  DFS<Queens> e(root, options);
  delete root;
  long count = 0;
  while (Queens* s = e.next()) {
    ++count;
    delete s;
  }
  st = e.statistics();
  return count;
}

long golomb(int m, Search::Statistics& st) {
  Golomb* root = new Golomb(m, golombLevel);
  BAB<Golomb> e(root, options);
  delete root;
  long length = -1;
  while (Golomb* s = e.next()) {
    length = s->m[m - 1].val();
    delete s;
  }
  st = e.statistics();
  return length;
}

}  // namespace

int main(int argc, char* argv[]) {
  std::vector<std::pair<std::string, int>> runs;
  std::string current;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-val") == 0) {
      golombLevel = IPL_VAL;
    } else if (std::strcmp(argv[i], "-c_d") == 0 && i + 1 < argc) {
      options.c_d = static_cast<unsigned int>(std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "-a_d") == 0 && i + 1 < argc) {
      options.a_d = static_cast<unsigned int>(std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "-min-ms") == 0 && i + 1 < argc) {
      minMs = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "queens") == 0 || std::strcmp(argv[i], "golomb") == 0) {
      current = argv[i];
    } else if (!current.empty()) {
      runs.emplace_back(current, std::atoi(argv[i]));
    } else {
      std::cerr << "kernel-bench: expected 'queens' or 'golomb' before '" << argv[i] << "'\n";
      return 2;
    }
  }
  if (runs.empty())
    runs = {{"queens", 10}, {"queens", 11}, {"queens", 12}, {"golomb", 8}, {"golomb", 9}, {"golomb", 10}};
  for (auto& [name, arg] : runs) {
    if (name == "queens")
      measure("queens", arg, [n = arg](Search::Statistics& st) { return queens(n, st); });
    else
      measure("golomb", arg, [m = arg](Search::Statistics& st) { return golomb(m, st); });
  }
  return 0;
}
