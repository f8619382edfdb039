// Set benchmark: two classic set models solved to their first solution,
// printing nodes, failures, CPU time and peak memory.
//
//   bench-set                 every instance below
//   bench-set steiner N       Steiner triple system of order N
//   bench-set golf G S W      social golfers: G groups of S players, W weeks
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

#include "kernel/kernel.h"
#include "kernel/set.h"

namespace {

using namespace Tarvane;

class SetModel : public Space {
public:
  SetVarArray x;
  SetModel() = default;
  SetModel(SetModel& m) : Space(m) { x.update(*this, m.x); }
  Space* copy() override { return new SetModel(*this); }
};

/// |a n b| <= 1 through a fresh intersection variable.
void at_most_one_common(Space& home, SetVar a, SetVar b) {
  SetVar t(home, IntSet(), Set::Limits::min, Set::Limits::max, 0, 1);
  rel(home, a, SOT_INTER, b, SRT_EQ, t);
}

SetModel* steiner(int n) {
  auto* m = new SetModel();
  const int t = n * (n - 1) / 6;
  m->x = SetVarArray(*m, t, IntSet(), IntSet(1, n), 3, 3);
  IntVarArgs first;
  for (int i = 0; i < t; ++i) {
    IntVarArgs e(*m, 3, 1, n);
    channelSorted(*m, e, m->x[i]);
    first << e[0];
    for (int j = i + 1; j < t; ++j) at_most_one_common(*m, m->x[i], m->x[j]);
  }
  rel(*m, first, IRT_LQ);
  branch(*m, SetVarArgs(m->x), SET_VAR_NONE(), SET_VAL_MIN_INC());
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
  for (int a = 0; a < g * w; ++a)
    for (int b = a + 1; b < g * w; ++b)
      if (a / g != b / g) at_most_one_common(*m, m->x[a], m->x[b]);
  for (int k = 0; k < g; ++k) dom(*m, group(0, k), SRT_EQ, IntSet(k * s, k * s + s - 1));
  for (int week = 1; week < w; ++week)
    for (int j = 0; j < s && j < g; ++j) dom(*m, group(week, j), SRT_SUP, j);
  branch(*m, SetVarArgs(m->x), SET_VAR_SIZE_MIN(), SET_VAL_MIN_INC());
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
  const double t0 = cpu_ms();
  std::unique_ptr<Search::Engine> e(Search::dfsengine(root, o));
  delete root;
  std::unique_ptr<Space> s(e->next());
  const double t1 = cpu_ms();
  const Search::Statistics st = e->statistics();
  std::printf("%-14s %-9s nodes %10lu  failures %10lu  time %10.1f ms  path memory %8zu KiB  peak RSS %6ld KiB\n",
              name.c_str(), s ? "solved" : "no answer", st.node, st.fail, t1 - t0, st.memory / 1024, peak_kib());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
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
