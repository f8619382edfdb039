// Set benchmark: two classic set models solved to their first solution,
// printing nodes, failures, CPU time and peak memory.
//
//   bench-set                 every instance below
//   bench-set steiner N       Steiner triple system of order N
//   bench-set golf G S W      social golfers: G groups of S players, W weeks
//   -var none|size|afc, -val inc|exc (before the above): the branching
//   (defaults: Steiner none/inc, golfers afc/inc)
//   -limit MS: stop an instance after MS milliseconds of wall time (default 60000)
//
// Steiner triple systems: n(n-1)/6 triples of {1..n}, any two sharing at
// most one element (so every pair of points lies in exactly one triple);
// each triple is channelled to its sorted elements and the triples are
// ordered by their smallest elements. Social golfers: in every week the
// groups partition the players, and two groups of different weeks share at
// most one player; the first week is fixed and, in later weeks, player j
// plays in group j for j < S.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "kernel/set.h"

namespace {

using namespace Tarvane;

// CPU limit of one instance in milliseconds (-limit), so that a run ends.
unsigned long limitMs = 60000;

// Branching, chosen on the command line (-var sets both models' variable
// selection).
SetVarBranch golfVars = SET_VAR_AFC_MAX();
SetVarBranch steinerVars = SET_VAR_NONE();
SetValBranch golfVals = SET_VAL_MIN_INC();

class SetModel : public Space {
public:
  SetVarArray x;
  SetModel() = default;
  SetModel(SetModel& m) : Space(m) { x.update(*this, m.x); }
  Space* copy() override { return new SetModel(*this); }
};

SetModel* steiner(int n) {
  auto* m = new SetModel();
  const int t = n * (n - 1) / 6;
  m->x = SetVarArray(*m, t, IntSet(), IntSet(1, n), 3, 3);
  IntVarArgs keys;
  // occurs[p][i]: point p is in triple i.
  std::vector<BoolVarArgs> occurs(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i < t; ++i) {
    IntVarArgs e(*m, 3, 1, n);
    channelSorted(*m, e, m->x[i]);
    // The triples in strictly increasing lexicographic order of their
    // sorted elements.
    IntVar key(*m, 0, (n + 1) * (n + 1) * (n + 1));
    linear(*m, IntArgs{(n + 1) * (n + 1), n + 1, 1, -1}, IntVarArgs{e[0], e[1], e[2], key}, IRT_EQ, 0);
    keys << key;
    BoolVarArgs b(*m, n + 1, 0, 1);
    channel(*m, b, m->x[i]);
    for (int p = 1; p <= n; ++p) occurs[static_cast<std::size_t>(p)] << b[p];
  }
  atmostOne(*m, SetVarArgs(m->x), 3);
  rel(*m, keys, IRT_LE);
  // Every point lies in (n - 1) / 2 triples.
  for (int p = 1; p <= n; ++p) linear(*m, occurs[static_cast<std::size_t>(p)], IRT_EQ, (n - 1) / 2);
  branch(*m, SetVarArgs(m->x), steinerVars, golfVals);
  return m;
}

SetModel* golfers(int g, int s, int w) {
  auto* m = new SetModel();
  const int p = g * s;
  m->x = SetVarArray(*m, g * w, IntSet(), IntSet(0, p - 1), static_cast<unsigned int>(s), static_cast<unsigned int>(s));
  auto group = [&](int week, int k) { return m->x[week * g + k]; };
  for (int week = 0; week < w; ++week) {
    SetVarArgs gs;
    for (int k = 0; k < g; ++k) gs << group(week, k);
    SetVar all(*m, IntSet(0, p - 1), IntSet(0, p - 1));
    rel(*m, SOT_DUNION, gs, all);
  }
  // Groups of one week are disjoint, so "at most one common player" may
  // cover every pair of groups.
  atmostOne(*m, SetVarArgs(m->x), static_cast<unsigned int>(s));
  for (int k = 0; k < g; ++k) dom(*m, group(0, k), SRT_EQ, IntSet(k * s, k * s + s - 1));
  for (int week = 1; week < w; ++week)
    for (int j = 0; j < s && j < g; ++j) dom(*m, group(week, j), SRT_SUP, j);
  // Groups of a week ordered by their smallest players; weeks ordered by the
  // second player of their first group.
  IntVarArgs second;
  for (int week = 0; week < w; ++week) {
    IntVarArgs mins;
    for (int k = 0; k < g; ++k) {
      IntVar lo(*m, 0, p - 1);
      min(*m, group(week, k), lo);
      mins << lo;
    }
    rel(*m, mins, IRT_LE);
    IntVarArgs e(*m, s, 0, p - 1);
    channelSorted(*m, e, group(week, 0));
    if (s > 1) second << e[1];
  }
  if (second.size() > 1) {
    IntVarArgs later;
    for (int i = 1; i < second.size(); ++i) later << second[i];
    rel(*m, later, IRT_LE);
  }
  branch(*m, SetVarArgs(m->x), golfVars, golfVals);
  return m;
}

double cpu_ms() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec * 1e3 + u.ru_utime.tv_usec / 1e3 + u.ru_stime.tv_sec * 1e3 + u.ru_stime.tv_usec / 1e3;
}

long peak_kib() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

void solve(const std::string& name, SetModel* root) {
  Search::Options o;
  o.c_d = 8;
  std::unique_ptr<Search::Stop> stop(Search::Stop::time(limitMs));
  o.stop = stop.get();
  const double t0 = cpu_ms();
  std::unique_ptr<Search::Engine> e(Search::dfsengine(root, o));
  delete root;
  std::unique_ptr<Space> s(e->next());
  const double t1 = cpu_ms();
  const Search::Statistics st = e->statistics();
  const char* outcome = s ? "solved" : e->stopped() ? "stopped" : "no answer";
  std::printf("%-14s %-9s nodes %10lu  failures %10lu  time %10.1f ms  path memory %8zu KiB  peak RSS %6ld KiB\n",
              name.c_str(), outcome, st.node, st.fail, t1 - t0, st.memory / 1024, peak_kib());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  // Leading options: -limit MS (time per instance, default 60000), and
  // -var none|size|afc and -val inc|exc.
  while (argc >= 3 && argv[1][0] == '-') {
    const std::string o = argv[1], v = argv[2];
    if (o == "-var" && (v == "none" || v == "size" || v == "afc"))
      golfVars = steinerVars = v == "none" ? SET_VAR_NONE() : v == "size" ? SET_VAR_SIZE_MIN() : SET_VAR_AFC_MAX();
    else if (o == "-limit" && std::atol(v.c_str()) > 0)
      limitMs = static_cast<unsigned long>(std::atol(v.c_str()));
    else if (o == "-val" && (v == "inc" || v == "exc"))
      golfVals = v == "inc" ? SET_VAL_MIN_INC() : SET_VAL_MIN_EXC();
    else {
      std::fprintf(stderr, "bench-set: unknown option \"%s %s\"\n", argv[1], argv[2]);
      return 1;
    }
    argc -= 2;
    argv += 2;
  }
  if (argc >= 3 && std::strcmp(argv[1], "steiner") == 0) {
    const int n = std::atoi(argv[2]);
    if (n < 3 || (n % 6 != 1 && n % 6 != 3)) {
      std::fprintf(stderr, "bench-set: no Steiner triple system of order \"%s\"\n", argv[2]);
      return 1;
    }
    solve("steiner " + std::to_string(n), steiner(n));
    return 0;
  }
  if (argc >= 5 && std::strcmp(argv[1], "golf") == 0) {
    const int g = std::atoi(argv[2]), s = std::atoi(argv[3]), w = std::atoi(argv[4]);
    if (g < 1 || s < 1 || w < 1) {
      std::fprintf(stderr, "bench-set: invalid golfers instance \"%s %s %s\"\n", argv[2], argv[3], argv[4]);
      return 1;
    }
    solve("golf " + std::to_string(g) + "-" + std::to_string(s) + "-" + std::to_string(w), golfers(g, s, w));
    return 0;
  }
  if (argc > 1) {
    std::fprintf(stderr, "usage: bench-set [steiner N | golf G S W]\n");
    return 1;
  }
  for (int n : {7, 9, 13, 15}) solve("steiner " + std::to_string(n), steiner(n));
  const int golf[][3] = {{4, 3, 2}, {4, 3, 3}, {4, 3, 4}, {5, 3, 2}, {5, 3, 4}, {5, 3, 6}, {5, 3, 7}};
  for (const auto& i : golf)
    solve("golf " + std::to_string(i[0]) + "-" + std::to_string(i[1]) + "-" + std::to_string(i[2]),
          golfers(i[0], i[1], i[2]));
  return 0;
}
