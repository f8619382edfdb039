// Set benchmark: two classic set models solved to their first solution,
// printing nodes, failures, CPU time and peak memory.
//
//   bench-set                 every instance below
//   bench-set steiner N       Steiner triple system of order N
//   bench-set golf G S W      social golfers: G groups of S players, W weeks
//   -var none|size|afc, -val inc|exc (before the above): the branching
//   (defaults: Steiner none/inc over the triples, golfers size over the
//   players' group numbers)
//   -limit MS: stop an instance after MS milliseconds of wall time (default 60000)
//
// Steiner triple systems: n(n-1)/6 triples of {1..n}, any two sharing at
// most one element, so every pair of points lies in exactly one triple.
// The triples are in strictly increasing set order. Sorted that way, the
// first two elements of a triple form the smallest pair no earlier triple
// covers; the model states the consequence the search needs: a triple
// holding the pair (p, q) starts with a pair no larger than (p, q), and the
// starting pairs strictly increase. So once a triple cannot start with the
// smallest uncovered pair, no later triple can cover that pair and the
// branch fails at once.
//
// Social golfers: in every week the groups partition the players, and two
// groups of different weeks share at most one player. Symmetry breaking:
// the first week is fixed, the groups of a week are in strictly increasing
// set order (for disjoint groups: by their smallest players), and so are the
// first groups of the later weeks; the players of a first-week group play
// in increasing groups in the second week (relabelling them within their
// first-week group keeps every other ordering). Every player's group number
// in every week is channelled to the groups, and the search branches on
// those numbers, smallest domain first.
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
// selection, -val the triples' value selection).
IntVarBranch golfVars = INT_VAR_SIZE_MIN();
SetVarBranch steinerVars = SET_VAR_NONE();
SetValBranch steinerVals = SET_VAL_MIN_INC();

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
  // occurs[p]: point p is in triple i; pairs[p][q]: p and q are in triple i.
  const auto at = [n](int p, int q) { return static_cast<std::size_t>(p * (n + 1) + q); };
  std::vector<BoolVarArgs> occurs(static_cast<std::size_t>(n) + 1);
  std::vector<BoolVarArgs> pairs(at(n + 1, 0));
  IntVarArgs starts;
  for (int i = 0; i < t; ++i) {
    IntVarArgs e(*m, 3, 1, n);
    channelSorted(*m, e, m->x[i]);
    // The starting pair (e0, e1) as one number.
    IntVar start(*m, 0, (n + 1) * (n + 1));
    linear(*m, IntArgs{n + 1, 1, -1}, IntVarArgs{e[0], e[1], start}, IRT_EQ, 0);
    starts << start;
    BoolVarArgs b(*m, n + 1, 0, 1);
    channel(*m, b, m->x[i]);
    for (int p = 1; p <= n; ++p) {
      occurs[static_cast<std::size_t>(p)] << b[p];
      for (int q = p + 1; q <= n; ++q) {
        BoolVar both(*m, 0, 1);
        rel(*m, b[p], BOT_AND, b[q], both);
        rel(*m, start, IRT_LQ, (n + 1) * p + q, Reify(both, RM_IMP));
        pairs[at(p, q)] << both;
      }
    }
    if (i > 0) rel(*m, m->x[i - 1], SRT_LE, m->x[i]);
  }
  atmostOne(*m, SetVarArgs(m->x), 3);
  rel(*m, starts, IRT_LE);
  // Every point lies in (n - 1) / 2 triples, every pair in exactly one.
  for (int p = 1; p <= n; ++p) {
    linear(*m, occurs[static_cast<std::size_t>(p)], IRT_EQ, (n - 1) / 2);
    for (int q = p + 1; q <= n; ++q) linear(*m, pairs[at(p, q)], IRT_EQ, 1);
  }
  branch(*m, SetVarArgs(m->x), steinerVars, steinerVals);
  return m;
}

SetModel* golfers(int g, int s, int w) {
  auto* m = new SetModel();
  const int p = g * s;
  m->x = SetVarArray(*m, g * w, IntSet(), IntSet(0, p - 1), static_cast<unsigned int>(s), static_cast<unsigned int>(s));
  auto group = [&](int week, int k) { return m->x[week * g + k]; };
  IntVarArgs numbers;
  for (int week = 0; week < w; ++week) {
    SetVarArgs gs;
    for (int k = 0; k < g; ++k) gs << group(week, k);
    SetVar all(*m, IntSet(0, p - 1), IntSet(0, p - 1));
    rel(*m, SOT_DUNION, gs, all);
    // Disjoint groups in set order are ordered by their smallest players;
    // the smallest players as integers propagate along the whole week.
    IntVarArgs mins;
    for (int k = 0; k < g; ++k) {
      IntVar lo(*m, 0, p - 1);
      min(*m, group(week, k), lo);
      mins << lo;
    }
    rel(*m, mins, IRT_LE);
    if (week > 1) rel(*m, group(week - 1, 0), SRT_LE, group(week, 0));
    // number[j]: the group of player j in this week.
    IntVarArgs number(*m, p, 0, g - 1);
    channel(*m, number, gs);
    if (week > 0)
      for (int j = 0; j < p; ++j) numbers << number[j];
    // The players of a first-week group are interchangeable; they meet
    // different groups in the second week, in increasing group order.
    if (week == 1)
      for (int k = 0; k < g; ++k)
        for (int j = 1; j < s; ++j) rel(*m, number[k * s + j - 1], IRT_LE, number[k * s + j]);
  }
  // Groups of one week are disjoint, so "at most one common player" may
  // cover every pair of groups.
  atmostOne(*m, SetVarArgs(m->x), static_cast<unsigned int>(s));
  for (int k = 0; k < g; ++k) dom(*m, group(0, k), SRT_EQ, IntSet(k * s, k * s + s - 1));
  // Players 0 .. s-1 met in the first week, so later they play in
  // different groups, which the set order puts first.
  for (int week = 1; week < w; ++week)
    for (int j = 0; j < s && j < g; ++j) dom(*m, group(week, j), SRT_SUP, j);
  branch(*m, numbers, golfVars, INT_VAL_MIN());
  branch(*m, SetVarArgs(m->x), SET_VAR_NONE(), SET_VAL_MIN_INC());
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
    if (o == "-var" && (v == "none" || v == "size" || v == "afc")) {
      steinerVars = v == "none" ? SET_VAR_NONE() : v == "size" ? SET_VAR_SIZE_MIN() : SET_VAR_AFC_MAX();
      golfVars = v == "none" ? INT_VAR_NONE() : v == "size" ? INT_VAR_SIZE_MIN() : INT_VAR_AFC_SIZE_MAX();
    }
    else if (o == "-limit" && std::atol(v.c_str()) > 0)
      limitMs = static_cast<unsigned long>(std::atol(v.c_str()));
    else if (o == "-val" && (v == "inc" || v == "exc"))
      steinerVals = v == "inc" ? SET_VAL_MIN_INC() : SET_VAL_MIN_EXC();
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
