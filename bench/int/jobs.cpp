// Equal-length jobs with release dates and deadlines on one machine, solved
// with inter_distance and with the pairwise decomposition |x_i - x_j| >= d
// (one two-task order per pair): search nodes, failures, time and the node
// ratio (target: at least 10x fewer nodes with inter_distance on the larger
// instances).
//
// Instances: a random tight schedule of n jobs of length d (gaps 0 or 1),
// each start widened by up to w*d on either side; the jobs are then solved
// for their first schedule by depth-first search (first unassigned start,
// smallest value). Runs stop after a node limit and are then marked ">".
//
//   bench-int-jobs [node-limit]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "int/inter-distance.h"
#include "int/order.h"
#include "kernel/kernel.h"

using namespace Tarvane;

namespace {

struct Instance {
  int d;
  std::vector<int> release, latest;
};

Instance make(int n, int d, int w, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<int> start(n);
  int t = 0;
  for (int i = 0; i < n; ++i) {
    start[i] = t;
    t += d + static_cast<int>(rng() % 2);
  }
  std::shuffle(start.begin(), start.end(), rng);
  Instance in{d, std::vector<int>(n), std::vector<int>(n)};
  for (int i = 0; i < n; ++i) {
    in.release[i] = std::max(0, start[i] - static_cast<int>(rng() % (w * d + 1)));
    in.latest[i] = start[i] + static_cast<int>(rng() % (w * d + 1));
  }
  return in;
}

enum Mode { INTER_DISTANCE, INTER_DISTANCE_BASIC, PAIRWISE };
const char* name(Mode m) {
  return m == INTER_DISTANCE ? "inter_distance" : m == INTER_DISTANCE_BASIC ? "inter_distance basic" : "pairwise";
}

class Jobs : public Space {
public:
  IntVarArray s;
  Jobs(const Instance& in, Mode mode) : s(*this, static_cast<int>(in.release.size()), 0, 0) {
    const int n = s.size();
    for (int i = 0; i < n; ++i) s[i] = IntVar(*this, in.release[i], in.latest[i]);
    if (mode == PAIRWISE) {
      for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) order(*this, s[i], in.d, s[j], in.d, BoolVar(*this, 0, 1));
    } else {
      inter_distance(*this, IntVarArgs(s), in.d, mode == INTER_DISTANCE ? IPL_DEF : IPL_BASIC);
    }
    branch(*this, IntVarArgs(s), INT_VAR_NONE(), INT_VAL_MIN());
  }
  Jobs(Jobs& j) : Space(j) { s.update(*this, j.s); }
  Space* copy() override { return new Jobs(*this); }
};

struct Result {
  unsigned long nodes, fails;
  double ms;
  bool solved, stopped;
};

Result solve(const Instance& in, Mode mode, unsigned long limit) {
  const auto start = std::chrono::steady_clock::now();
  Jobs* root = new Jobs(in, mode);
  Search::Options o;
  o.stop = Search::Stop::node(limit);
  DFS<Jobs> e(root, o);
  delete root;
  Jobs* sol = e.next();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  Result r{e.statistics().node, e.statistics().fail, ms, sol != nullptr, e.stopped()};
  delete sol;
  delete o.stop;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned long limit = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 2000000;
  std::printf("%4s %5s  %-22s %10s %10s %10s %8s\n", "n", "seed", "model", "nodes", "fails", "ms", "ratio");
  for (int n : {8, 12, 16, 20, 24, 30, 40}) {
    unsigned long sum[3] = {0, 0, 0};
    bool capped = false;
    for (unsigned seed = 1; seed <= 3; ++seed) {
      const Instance in = make(n, 10, 3, seed * 1000u + static_cast<unsigned>(n));
      Result r[3];
      for (Mode m : {INTER_DISTANCE, INTER_DISTANCE_BASIC, PAIRWISE}) {
        r[m] = solve(in, m, limit);
        sum[m] += r[m].nodes;
      }
      capped = capped || r[PAIRWISE].stopped;
      for (Mode m : {INTER_DISTANCE, INTER_DISTANCE_BASIC, PAIRWISE}) {
        char ratio[32] = "";
        if (m == PAIRWISE)
          std::snprintf(ratio, sizeof ratio, "%s%.1fx", r[m].stopped ? ">" : "",
                        static_cast<double>(r[m].nodes) / std::max(1ul, r[INTER_DISTANCE].nodes));
        std::printf("%4d %5u  %-22s %9s%lu %10lu %10.1f %8s%s\n", n, seed, name(m), r[m].stopped ? ">" : "",
                    r[m].nodes, r[m].fails, r[m].ms, ratio, r[m].solved || r[m].stopped ? "" : "  (infeasible)");
      }
    }
    std::printf("%4d   all  nodes: inter_distance %lu, basic %lu, pairwise %s%lu: pairwise/inter_distance %s%.1fx\n",
                n, sum[INTER_DISTANCE], sum[INTER_DISTANCE_BASIC], capped ? ">" : "", sum[PAIRWISE], capped ? ">" : "",
                static_cast<double>(sum[PAIRWISE]) / std::max(1ul, sum[INTER_DISTANCE]));
  }
  return 0;
}
