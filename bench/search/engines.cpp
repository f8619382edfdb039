// The sequential engine and the parallel engine at one and at two worker
// threads, side by side, on the example models through the code path the
// example programs use (the engine hands every solution to the caller, who
// counts and deletes it):
//
//   queens 13 and 14, all solutions, value and bounds propagation (-bnd)
//   golomb 10 and 11, branch and bound to the optimum
//
//   bench-search-engines [-repeats R] [-only NAME] [-engine E] [-c_d D] [-a_d A]
//
// -engine E (seq, par1 or par2) runs that engine alone and prints no ratios,
// for profiling one engine (callgrind, perf stat).
//
// All engines run with the default options (copy distance 8, adaptive
// distance 2) unless -c_d or -a_d set others for all of them.
//
// Each configuration runs R times (default 1); the best wall time counts.
// For every run it prints wall and CPU (user + system) seconds and nodes,
// then the ratios the engines are judged by: parallel at 1 thread against
// the sequential engine, 2 threads against 1. On a shared machine wall times
// measure the neighbours too; CPU time shows how much work each engine did.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "examples/models.h"
#include "kernel/kernel.h"
#include "search/par/parallel.h"

using namespace Tarvane;

namespace {

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double cpu() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

struct Run {
  double wall = 1e300, cpu = 0;
  unsigned long solutions = 0, nodes = 0;
};

struct Model {
  const char* name;
  bool golomb;
  int size;
  IntPropLevel ipl;
};

Space* make(const Model& m) {
  if (m.golomb) return new Examples::Golomb(m.size, m.ipl);
  return new Examples::Queens(m.size, m.ipl);
}

// threads 0: the sequential engine.
Search::Options base;

Run measure(const Model& m, unsigned int threads, int repeats) {
  Run best;
  for (int r = 0; r < repeats; ++r) {
    Space* root = make(m);
    double w0 = now(), c0 = cpu();
    Search::Options o = base;
    o.threads = threads == 0 ? 1 : threads;
    Search::Engine* e;
    if (threads == 0)
      e = m.golomb ? Search::babengine(root, o) : Search::dfsengine(root, o);
    else
      e = m.golomb ? Search::Par::babengine(root, o) : Search::Par::dfsengine(root, o);
    delete root;
    unsigned long count = 0;
    while (Space* s = e->next()) {
      ++count;
      delete s;
    }
    unsigned long nodes = e->statistics().node;
    delete e;
    double wall = now() - w0, used = cpu() - c0;
    if (wall < best.wall) best = Run{wall, used, count, nodes};
  }
  return best;
}

}  // namespace

int main(int argc, char* argv[]) {
  int repeats = 1;
  const char* only = nullptr;
  int alone = -1;  // the one engine to run, or -1 for all three
  static const char* engine[] = {"sequential", "par 1", "par 2"};
  static const char* engineFlag[] = {"seq", "par1", "par2"};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-repeats") == 0 && i + 1 < argc) {
      repeats = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "-only") == 0 && i + 1 < argc) {
      only = argv[++i];
    } else if (std::strcmp(argv[i], "-engine") == 0 && i + 1 < argc) {
      ++i;
      for (int k = 0; k < 3; ++k)
        if (std::strcmp(argv[i], engineFlag[k]) == 0) alone = k;
      if (alone < 0) {
        std::fprintf(stderr, "bench-search-engines: unknown engine \"%s\" (seq, par1 or par2)\n", argv[i]);
        return 2;
      }
    } else if (std::strcmp(argv[i], "-c_d") == 0 && i + 1 < argc) {
      base.c_d = static_cast<unsigned int>(std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "-a_d") == 0 && i + 1 < argc) {
      base.a_d = static_cast<unsigned int>(std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: bench-search-engines [-repeats R] [-only NAME] [-engine E] [-c_d D] [-a_d A]\n");
      return 2;
    }
  }
  if (repeats < 1) {
    std::fprintf(stderr, "bench-search-engines: repeats must be at least 1\n");
    return 2;
  }
  const Model models[] = {
      {"queens 13", false, 13, IPL_VAL}, {"queens 13 -bnd", false, 13, IPL_BND},
      {"queens 14", false, 14, IPL_VAL}, {"queens 14 -bnd", false, 14, IPL_BND},
      {"golomb 10", true, 10, IPL_DEF},  {"golomb 11", true, 11, IPL_DEF},
  };
  std::printf("%-16s %-10s %9s %9s %10s %9s\n", "model", "engine", "wall s", "cpu s", "nodes", "solutions");
  bool consistent = true;
  for (const Model& m : models) {
    if (only != nullptr && std::string(only) != m.name) continue;
    Run r[3];
    for (unsigned int t = 0; t <= 2; ++t) {
      if (alone >= 0 && static_cast<int>(t) != alone) continue;
      r[t] = measure(m, t, repeats);
      std::printf("%-16s %-10s %9.3f %9.3f %10lu %9lu\n", m.name, engine[t], r[t].wall, r[t].cpu, r[t].nodes,
                  r[t].solutions);
    }
    if (alone >= 0) continue;
    std::printf("%-16s par1/seq wall %.2f cpu %.2f | speed-up 2 over 1: wall %.2fx, cpu 2/1 %.2f\n", m.name,
                r[1].wall / r[0].wall, r[1].cpu / r[0].cpu, r[1].wall / r[2].wall, r[2].cpu / r[1].cpu);
    std::fflush(stdout);
    // Depth-first runs must agree on the count; branch and bound on at
    // least one solution each.
    if (!m.golomb && (r[1].solutions != r[0].solutions || r[2].solutions != r[0].solutions)) consistent = false;
  }
  if (!consistent) std::fprintf(stderr, "bench-search-engines: the engines disagree on a solution count\n");
  return consistent ? 0 : 1;
}
