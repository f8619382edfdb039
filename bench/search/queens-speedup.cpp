// Counts all solutions of n-queens (default 13) with the sequential engine
// and with the parallel depth-first engine on one and on two worker threads,
// and prints the speed-up of two threads over one. Then runs two threads and
// lowers the worker request to one when half of the nodes are done, printing
// the node rate and the cores in use before and after the change.
//
//   bench-search-queens [N] [REPEATS]
//
// Each configuration runs REPEATS times (default 3); the best wall time
// counts, because on a shared machine the slow runs measure the neighbours.
// CPU time is printed too: with two threads it should approach twice the
// wall time.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "kernel/kernel.h"
#include "kernel/support/thread.h"
#include "search/par/parallel.h"

using namespace Tarvane;

namespace {

class Queens : public Space {
public:
  IntVarArray q;
  explicit Queens(int n) : q(*this, n, 0, n - 1) {
    IntArgs up(n), down(n);
    for (int i = 0; i < n; ++i) {
      up[i] = i;
      down[i] = -i;
    }
    distinct(*this, q);
    distinct(*this, up, q);
    distinct(*this, down, q);
    branch(*this, q, INT_VAR_NONE(), INT_VAL_MIN());
  }
  Queens(Queens& s) : Space(s) { q.update(*this, s.q); }
  Space* copy() override { return new Queens(*this); }
};

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double cpu() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

struct Run {
  double wall = 1e300, cpu = 0;
  unsigned long solutions = 0, nodes = 0;
};

// Best of `repeats` runs of engine(root, o).
template <class Make>
Run measure(int n, int repeats, Make make) {
  Run best;
  for (int r = 0; r < repeats; ++r) {
    Queens root(n);
    double w0 = now(), c0 = cpu();
    Search::Engine* e = make(&root);
    unsigned long count = 0;
    while (Space* s = e->next()) {
      ++count;
      delete s;
    }
    double wall = now() - w0, used = cpu() - c0;
    if (wall < best.wall) {
      best.wall = wall;
      best.cpu = used;
      best.solutions = count;
      best.nodes = e->statistics().node;
    }
    delete e;
  }
  return best;
}

void print(const char* name, const Run& r) {
  std::printf("%-22s %8.3f s wall  %8.3f s cpu  %9lu nodes  %7lu solutions\n", name, r.wall, r.cpu, r.nodes,
              r.solutions);
}

}  // namespace

int main(int argc, char* argv[]) {
  int n = argc > 1 ? std::atoi(argv[1]) : 13;
  int repeats = argc > 2 ? std::atoi(argv[2]) : 3;
  if (n < 1 || n > 30 || repeats < 1) {
    std::fprintf(stderr, "usage: bench-search-queens [N (1..30)] [REPEATS (at least 1)]\n");
    return 2;
  }
  std::printf("%d-queens, all solutions, best of %d, %u processors\n", n, repeats, Support::Thread::npu());

  Run seq = measure(n, repeats, [](Space* s) { return Search::dfsengine(s, Search::Options::def); });
  print("sequential engine", seq);
  Run par[3];
  for (unsigned int t = 1; t <= 2; ++t) {
    par[t] = measure(n, repeats, [t](Space* s) {
      Search::Options o;
      o.threads = t;
      return Search::Par::dfsengine(s, o);
    });
    print(t == 1 ? "parallel, 1 thread" : "parallel, 2 threads", par[t]);
  }
  std::printf("speed-up 2 threads over 1: %.2fx (over the sequential engine: %.2fx)\n", par[1].wall / par[2].wall,
              seq.wall / par[2].wall);
  // On a loaded machine wall times mostly measure the neighbours; the CPU
  // times show whether two threads do more work than one (search overhead).
  std::printf("cpu 2 threads / 1 thread: %.2f (1.00 means no extra work; wall/cpu of the 2-thread run: %.2f)\n",
              par[2].cpu / par[1].cpu, par[2].wall / par[2].cpu);

  // Two threads, then a request for one once half of the nodes are done.
  // Node rates and the number of cores in use (process CPU seconds per wall
  // second) before and after the change show the effect.
  Search::Options o;
  o.threads = 2;
  o.workers = Search::WorkerControl(2);
  Queens root(n);
  unsigned long switchAt = par[2].nodes / 2;
  double w0 = now(), c0 = cpu();
  Search::Engine* e = Search::Par::dfsengine(&root, o);
  std::atomic<bool> over{false};
  unsigned long nodesAtSwitch = 0;
  double wallAtSwitch = 0, cpuAtSwitch = 0;
  std::thread controller([&] {
    while (!over.load() && e->statistics().node < switchAt) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (over.load()) return;
    nodesAtSwitch = e->statistics().node;
    wallAtSwitch = now() - w0;
    cpuAtSwitch = cpu() - c0;
    o.workers.request(1);
  });
  unsigned long count = 0;
  while (Space* s = e->next()) {
    ++count;
    delete s;
  }
  double wall = now() - w0, used = cpu() - c0;
  over = true;
  controller.join();
  unsigned long nodes = e->statistics().node;
  delete e;
  if (wallAtSwitch == 0) {
    std::printf("request 2 -> 1: search ended before the switch\n");
    return 1;
  }
  double wallAfter = wall - wallAtSwitch;
  std::printf("request 2 -> 1 at node %lu (%.3f s): %lu solutions in %.3f s\n", nodesAtSwitch, wallAtSwitch, count,
              wall);
  std::printf("  before: %8.0f nodes/s, %.2f cores busy\n", static_cast<double>(nodesAtSwitch) / wallAtSwitch,
              cpuAtSwitch / wallAtSwitch);
  std::printf("  after:  %8.0f nodes/s, %.2f cores busy\n",
              static_cast<double>(nodes - nodesAtSwitch) / wallAfter, (used - cpuAtSwitch) / wallAfter);
  return count == par[2].solutions ? 0 : 1;
}
