// Global constraints against their decompositions, on models where they do
// the work: nodes, failures, CPU milliseconds and the answer (which both
// variants must agree on).
//
//  - magic series of length n (x_i = number of i in x), first solution: one
//    count per value, global cardinality with the series as its own counts
//    (value counting, and the flow filter), and the reified-equality
//    decomposition (b_ij <-> x_j = i, sum_j b_ij = x_i);
//  - permutations x of 0..n-1 with their inverse y, no fixed point and
//    x_i + y_i even, all solutions: the inverse channel against element
//    constraints in both directions (all-different on both sides in each);
//  - 0/1 matrices of r rows and c columns, every row sum k, rows in strictly
//    increasing lexicographic order, all solutions: the order propagator
//    against "equal so far" Booleans;
//  - one domain-consistent all-different run over n unbounded variables and
//    three narrow ones (the value graph keeps only the values that matter).
//
//   bench-globals
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <tuple>

#include "kernel/int/channel.h"
#include "kernel/int/count.h"
#include "kernel/int/gcc.h"
#include "kernel/int/lex.h"
#include "kernel/kernel.h"

using namespace Tarvane;

namespace {

double cpu_ms() { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

enum class Kind { Decomposed, Count, Counting, Flow };
const char* name(Kind k) {
  switch (k) {
    case Kind::Decomposed: return "decomposed";
    case Kind::Count: return "count";
    case Kind::Counting: return "gcc-val";
    default: return "gcc-dom";
  }
}

class Magic : public Space {
public:
  IntVarArray x;
  Magic(int n, Kind k) : x(*this, n, 0, n - 1) {
    IntVarArgs xa(x);
    switch (k) {
      case Kind::Decomposed:
        for (int i = 0; i < n; ++i) {
          BoolVarArgs b(n);
          for (int j = 0; j < n; ++j) {
            b[j] = BoolVar(*this, 0, 1);
            rel(*this, x[j], IRT_EQ, i, Reify(b[j]));
          }
          linear(*this, b, IRT_EQ, x[i]);
        }
        break;
      case Kind::Count:
        for (int i = 0; i < n; ++i) count(*this, xa, i, IRT_EQ, x[i]);
        break;
      default: {
        IntArgs v(n);
        for (int i = 0; i < n; ++i) v[i] = i;
        count(*this, xa, xa, v, k == Kind::Flow ? IPL_DOM : IPL_VAL);
      }
    }
    branch(*this, xa, INT_VAR_NONE(), INT_VAL_MAX());
  }
  Magic(Magic& s) : Space(s) { x.update(*this, s.x); }
  Space* copy() override { return new Magic(*this); }
};

class Inverse : public Space {
public:
  IntVarArray x, y;
  Inverse(int n, bool channelled) : x(*this, n, 0, n - 1), y(*this, n, 0, n - 1) {
    IntVarArgs xa(x), ya(y);
    if (channelled) {
      channel(*this, xa, ya, IPL_DOM);
    } else {
      for (int i = 0; i < n; ++i) {
        element(*this, ya, x[i], i);
        element(*this, xa, y[i], i);
      }
      distinct(*this, xa, IPL_DOM);
      distinct(*this, ya, IPL_DOM);
    }
    for (int i = 0; i < n; ++i) {
      rel(*this, x[i], IRT_NQ, i);
      IntVar h(*this, 0, n - 1);
      linear(*this, IntArgs{1, 1, -2}, IntVarArgs{x[i], y[i], h}, IRT_EQ, 0);
    }
    branch(*this, xa, INT_VAR_SIZE_MIN(), INT_VAL_MIN());
  }
  Inverse(Inverse& s) : Space(s) {
    x.update(*this, s.x);
    y.update(*this, s.y);
  }
  Space* copy() override { return new Inverse(*this); }
};

class Rows : public Space {
public:
  BoolVarArray m;
  Rows(int r, int c, int k, bool propagator) : m(*this, r * c, 0, 1) {
    auto row = [&](int i) {
      BoolVarArgs b;
      for (int j = 0; j < c; ++j) b << m[i * c + j];
      return b;
    };
    for (int i = 0; i < r; ++i) linear(*this, row(i), IRT_EQ, k);
    for (int i = 0; i + 1 < r; ++i) {
      if (propagator) {
        rel(*this, row(i), IRT_LE, row(i + 1));
        continue;
      }
      BoolVarArgs a = row(i), b = row(i + 1);
      BoolVar e(*this, 1, 1);
      for (int j = 0; j < c; ++j) {
        IntVar ai(*this, 0, 1), bi(*this, 0, 1);
        channel(*this, a[j], ai);
        channel(*this, b[j], bi);
        rel(*this, ai, IRT_LQ, bi, Reify(e, RM_IMP));
        BoolVar q(*this, 0, 1), next(*this, 0, 1);
        rel(*this, ai, IRT_EQ, bi, Reify(q));
        rel(*this, e, BOT_AND, q, next);
        e = next;
      }
      rel(*this, e, IRT_EQ, 0);
    }
    branch(*this, BoolVarArgs(m), INT_VAR_NONE(), INT_VAL_MIN());
  }
  Rows(Rows& s) : Space(s) { m.update(*this, s.m); }
  Space* copy() override { return new Rows(*this); }
};

template <class M>
void solve(const char* model, const std::string& size, const char* variant, M* s, bool all) {
  const double t0 = cpu_ms();
  DFS<M> e(s);
  long solutions = 0;
  while (M* sol = e.next()) {
    ++solutions;
    delete sol;
    if (!all) break;
  }
  Search::Statistics st = e.statistics();
  std::printf("%-8s %-10s %-11s %10lu %10lu %10.1f %10ld\n", model, size.c_str(), variant, st.node, st.fail,
              cpu_ms() - t0, solutions);
}

class Wide : public Space {
public:
  IntVarArray x;
  explicit Wide(int n) {
    IntVarArgs a;
    for (int i = 0; i < 3; ++i) a << IntVar(*this, 1, 2 + (i == 2 ? 1 : 0));
    for (int i = 0; i < n; ++i) a << IntVar(*this, Int::Limits::min, Int::Limits::max);
    x = IntVarArray(*this, a);
  }
  Wide(Wide& s) : Space(s) { x.update(*this, s.x); }
  Space* copy() override { return new Wide(*this); }
};

}  // namespace

int main() {
  std::printf("%-8s %-10s %-11s %10s %10s %10s %10s\n", "model", "size", "variant", "nodes", "fails", "cpu ms",
              "solutions");
  for (int n : {20, 50, 100})
    for (Kind k : {Kind::Decomposed, Kind::Count, Kind::Counting, Kind::Flow})
      solve("magic", "n=" + std::to_string(n), name(k), new Magic(n, k), false);
  for (int n : {7, 8})
    for (bool c : {false, true})
      solve("inverse", "n=" + std::to_string(n), c ? "channel" : "element", new Inverse(n, c), true);
  for (auto [r, c, k] : {std::tuple{4, 6, 3}, {5, 7, 3}})
    for (bool p : {false, true})
      solve("lex", std::to_string(r) + "x" + std::to_string(c) + " k=" + std::to_string(k),
            p ? "propagator" : "decomposed", new Rows(r, c, k, p), true);
  // Three narrow views {1,2}, {1,2}, {1,2,3}: every wide view loses 1..3.
  for (int n : {100, 400, 1600}) {
    Wide w(n);
    const double t0 = cpu_ms();
    distinct(w, IntVarArgs(w.x), IPL_DOM);
    const bool ok = w.status() != SS_FAILED;
    std::printf("%-8s %-10s %-11s %10s %10s %10.1f %10s\n", "distinct", ("n=" + std::to_string(n + 3)).c_str(),
                "dom, wide", "-", "-", cpu_ms() - t0, ok && !w.x[3].in(3) ? "pruned" : "WRONG");
  }
  return 0;
}
