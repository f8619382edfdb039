// Float benchmark: two models a user would write, solved for all solutions
// with precision 1e-8.
//
// * Broyden's banded function, n = 5 .. 20 (every 5): for every i,
//   x_i (2 + 5 x_i^2) + 1 - sum_{j in J_i} x_j (1 + x_j) = 0 with
//   J_i = { j != i : max(1, i - 5) <= j <= min(n, i + 1) }, x_i in [-100, 100].
//   It has one real solution. Solved as rewritten (every row linear in x_i,
//   x_i^3 and (x_j + 1/2)^2) and as the function reads ("naive": x_j and
//   x_j^2 as separate terms).
// * Inverse kinematics of a planar arm with three links (lengths 1, 0.8,
//   0.5): the angles that put the end at (px, py) with orientation g,
//   angles in [-pi, pi]: two solutions (elbow up and down).
//
// Every instance runs with plain splitting and with shaving before each split
// (rows marked "sh", the default FloatShave settings). For each: solutions,
// nodes, failures, CPU time and peak resident size. Usage: float-bench [nmax]
// (default 20).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "kernel/kernel.h"

namespace {

using namespace Tarvane;

constexpr double precision = 1e-8;

class Broyden : public Space {
public:
  FloatVarArray x;
  /// Rewritten (naive = false) or as the function reads (naive = true).
  Broyden(int n, bool shave, bool naive = false) : x(*this, n, -100, 100) {
    // Rewritten: x_i (2 + 5 x_i^2) = 2 x_i + 5 x_i^3 and x_j (1 + x_j) =
    // (x_j + 1/2)^2 - 1/4: with c_i = x_i^3 and q_j = (x_j + 1/2)^2 every
    // equation is linear, and every variable of another row occurs in it once
    // (through q_j), which keeps interval evaluation free of the dependency
    // problem there. Naive: q_j = x_j^2 and the row holds x_j and q_j, so x_j
    // occurs twice.
    FloatVarArgs c(n), y(n), q(n);
    for (int i = 0; i < n; ++i) {
      c[i] = FloatVar(*this, -1e6, 1e6);
      q[i] = FloatVar(*this, 0, 1.1e4);
      pow(*this, x[i], 3, c[i]);
      if (naive) {
        sqr(*this, x[i], q[i]);
        continue;
      }
      y[i] = FloatVar(*this, -100, 101);
      linear(*this, FloatValArgs{FloatVal(1.0), FloatVal(-1.0)}, FloatVarArgs{y[i], x[i]}, FRT_EQ, FloatVal(0.5));
      sqr(*this, y[i], q[i]);
    }
    for (int i = 0; i < n; ++i) {
      FloatValArgs a{FloatVal(2.0), FloatVal(5.0)};
      FloatVarArgs v{x[i], c[i]};
      int k = 0;
      for (int j = std::max(0, i - 5); j <= std::min(n - 1, i + 1); ++j) {
        if (j == i) continue;
        a << FloatVal(-1.0);
        v << q[j];
        if (naive) {
          a << FloatVal(-1.0);
          v << x[j];
        }
        ++k;
      }
      // 2 x_i + 5 c_i - sum q_j = -1 - k/4, or - sum (x_j + q_j) = -1
      linear(*this, a, v, FRT_EQ, FloatVal(naive ? -1.0 : -1.0 - 0.25 * k));
    }
    if (shave)
      branch(*this, FloatVarArgs(x), FLOAT_VAR_SIZE_MAX(), FLOAT_VAL_SPLIT_MIN(), precision, FloatShave());
    else
      branch(*this, FloatVarArgs(x), FLOAT_VAR_SIZE_MAX(), FLOAT_VAL_SPLIT_MIN(), precision);
  }
  Broyden(Broyden& s) : Space(s) { x.update(*this, s.x); }
  FloatVarArray& vars() { return x; }
  Space* copy() override { return new Broyden(*this); }
};

class Arm : public Space {
public:
  FloatVarArray t;  // the three angles
  Arm(double px, double py, double g, bool shave) : t(*this, 3, -M_PI, M_PI) {
    const double len[3] = {1.0, 0.8, 0.5};
    FloatVarArgs phi(3), c(3), s(3);
    for (int k = 0; k < 3; ++k) {
      phi[k] = FloatVar(*this, -3 * M_PI, 3 * M_PI);  // absolute angle of link k
      c[k] = FloatVar(*this, -1, 1);
      s[k] = FloatVar(*this, -1, 1);
      FloatValArgs ones;
      FloatVarArgs sum;
      for (int j = 0; j <= k; ++j) {
        ones << FloatVal(1.0);
        sum << t[j];
      }
      linear(*this, ones, sum, FRT_EQ, phi[k]);
      cos(*this, phi[k], c[k]);
      sin(*this, phi[k], s[k]);
    }
    FloatValArgs l{FloatVal(len[0]), FloatVal(len[1]), FloatVal(len[2])};
    linear(*this, l, c, FRT_EQ, FloatVal(px));
    linear(*this, l, s, FRT_EQ, FloatVal(py));
    rel(*this, phi[2], FRT_EQ, FloatVal(g));
    if (shave)
      branch(*this, FloatVarArgs(t), FLOAT_VAR_SIZE_MAX(), FLOAT_VAL_SPLIT_MIN(), precision, FloatShave());
    else
      branch(*this, FloatVarArgs(t), FLOAT_VAR_SIZE_MAX(), FLOAT_VAL_SPLIT_MIN(), precision);
  }
  Arm(Arm& s) : Space(s) { t.update(*this, s.t); }
  FloatVarArray& vars() { return t; }
  Space* copy() override { return new Arm(*this); }
};

double cpu_ms() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

long peak_kib() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

template <class T>
void solve(const char* name, T* s, bool show) {
  Search::Options o;
  o.c_d = 1;
  double t0 = cpu_ms();
  std::unique_ptr<Search::Engine> e(Search::dfsengine(s, o));
  delete s;
  int n = 0;
  while (Space* sol = e->next()) {
    if (show) {
      std::printf("  solution:");
      for (const FloatVar& v : static_cast<T*>(sol)->vars()) std::printf(" %.10f", v.med());
      std::printf("\n");
    }
    ++n;
    delete sol;
  }
  double ms = cpu_ms() - t0;
  Search::Statistics st = e->statistics();
  std::printf("%-14s solutions %3d  nodes %8lu  failures %8lu  cpu %9.1f ms  peak %6ld KiB\n", name, n, st.node, st.fail,
              ms, peak_kib());
}

}  // namespace

int main(int argc, char** argv) {
  int nmax = argc > 1 ? std::atoi(argv[1]) : 20;
  std::printf("all solutions to %g (machine shared with other builds: times are indicative)\n", precision);
  for (bool shave : {false, true})
    for (int n = 5; n <= nmax; n += 5) {
      char name[32];
      std::snprintf(name, sizeof name, "broyden %d%s", n, shave ? " sh" : "");
      solve(name, new Broyden(n, shave), n == 5);
    }
  // The model as the function reads suffers the dependency problem: plain
  // splitting only up to n = 10, shaving up to 15 (n = 20 leaves 16,384
  // boxes of 1e-8 around the root and takes 45 s).
  for (bool shave : {false, true})
    for (int n = 5; n <= std::min(nmax, shave ? 15 : 10); n += 5) {
      char name[32];
      std::snprintf(name, sizeof name, "naive %d%s", n, shave ? " sh" : "");
      solve(name, new Broyden(n, shave, true), false);
    }
  solve("arm 3 links", new Arm(1.2, 0.9, 0.7, false), true);
  solve("arm 3 links sh", new Arm(1.2, 0.9, 0.7, true), true);
  return 0;
}
