// Generated multi-dimensional knapsacks, strip packings and job shops solved
// to optimality by branch and bound twice: with the knapsack, nooverlap and
// unary propagators, and with decompositions into linear and reified linear
// constraints. Prints optimum, proof, nodes, failures and time per instance
// and way; both ways must agree on the optimum where both finish.
//
//   bench-packing [-time MS] [-seed N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "kernel/int/knapsack.h"
#include "kernel/int/nooverlap.h"
#include "kernel/kernel.h"

using namespace Tarvane;

namespace {

/// A model minimising obj (profits are negated by the knapsack model).
class Model : public Space {
public:
  // x holds the variables the search branches on, and obj is the value being minimised.
  IntVarArray x;
  IntVar obj;
  // Builders create an empty model and fill in x and obj afterwards.
  Model() = default;
  Model(Model& s) : Space(s) {
    x.update(*this, s.x);
    obj.update(*this, s.obj);
  }
  Space* copy() override { return new Model(*this); }
  // Each later solution must have obj strictly below the best one found so far, so branch and
  // bound keeps tightening until no better solution exists.
  void constrain(const Space& best) override { rel(*this, obj, IRT_LE, static_cast<const Model&>(best).obj.val()); }
};

// best is meaningful only when found is set. proven means the search ended without hitting the
// time limit.
struct Result {
  long long best = 0;
  bool found = false, proven = false;
  unsigned long nodes = 0, fails = 0;
  double ms = 0;
};

// run owns m and deletes it once the search is over. The stop object is declared before the
// engine, so it outlives the engine that uses it.
Result run(Model* m, long limitMs) {
  Search::Options o;
  std::unique_ptr<Search::Stop> stop(Search::Stop::time(static_cast<unsigned long>(limitMs)));
  o.stop = stop.get();
  auto t0 = std::chrono::steady_clock::now();
  BAB<Model> e(m, o);
  Result r;
  // Each solution is better than the one before, so after the loop best holds the last and best
  // objective.
  while (Model* s = e.next()) {
    r.best = s->obj.val();
    r.found = true;
    delete s;
  }
  // If the time limit never stopped the search, the last solution is optimal; if none was found,
  // the model has no solution.
  r.proven = !e.stopped();
  r.nodes = e.statistics().node;
  r.fails = e.statistics().fail;
  r.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  delete m;
  return r;
}

/// m knapsack constraints over n 0/1 items sharing the profits, each
/// capacity half the weight total; maximise the profit (the objective is its
/// negation, so optima print negative).
Model* knapsack_model(unsigned seed, int n, int m, bool propagator) {
  std::mt19937 rng(seed);
  auto* s = new Model;
  IntVarArgs x(n);
  for (int i = 0; i < n; ++i) x[i] = IntVar(*s, 0, 1);
  IntArgs p(n);
  for (int i = 0; i < n; ++i) p[i] = 10 + static_cast<int>(rng() % 90);
  IntVar P(*s, 0, 100 * n);
  for (int k = 0; k < m; ++k) {
    IntArgs w(n);
    int total = 0;
    // Weights are 5..99. The capacity is half the total, rounded down: a total of 101 gives a
    // capacity of 50.
    for (int i = 0; i < n; ++i) total += (w[i] = 5 + static_cast<int>(rng() % 95));
    IntVar W(*s, 0, total / 2);
    if (propagator) {
      knapsack(*s, w, p, x, W, P);
    } else {
      linear(*s, w, x, IRT_EQ, W);
      linear(*s, p, x, IRT_EQ, P);
    }
  }
  // obj + P = 0 makes obj equal to -P. The range down to -100n covers any profit, since each
  // profit is at most 99.
  s->obj = IntVar(*s, -100 * n, 0);
  linear(*s, IntArgs{1, 1}, IntVarArgs{s->obj, P}, IRT_EQ, 0);
  s->x = IntVarArray(*s, x);
  // INT_VAL_MAX tries taking each item before leaving it out.
  branch(*s, x, INT_VAR_NONE(), INT_VAL_MAX());
  return s;
}

/// Rectangles of random sizes in a strip of the given width; minimise the
/// height used.
Model* strip_model(unsigned seed, int n, int width, bool propagator) {
  std::mt19937 rng(seed);
  auto* s = new Model;
  IntArgs w(n), h(n);
  int area = 0;
  for (int i = 0; i < n; ++i) {
    w[i] = 1 + static_cast<int>(rng() % 4);
    h[i] = 1 + static_cast<int>(rng() % 4);
    area += w[i] * h[i];
  }
  int top = 0;
  for (int i = 0; i < n; ++i) top += h[i];
  IntVarArgs x(n), y(n), wv(n), hv(n);
  // The lower bound is the area divided by the width, rounded up: area 45 and width 8 give (45 +
  // 7) / 8 = 6. The upper bound, the sum of all heights, stacks every rectangle on top of the
  // others.
  s->obj = IntVar(*s, (area + width - 1) / width, top);
  for (int i = 0; i < n; ++i) {
    x[i] = IntVar(*s, 0, width - w[i]);
    y[i] = IntVar(*s, 0, top - h[i]);
    wv[i] = IntVar(*s, w[i], w[i]);
    hv[i] = IntVar(*s, h[i], h[i]);
    // y_i - obj <= -h_i, that is, every rectangle's top y_i + h_i stays at or below the height
    // obj.
    linear(*s, IntArgs{1, -1}, IntVarArgs{y[i], s->obj}, IRT_LQ, -h[i]);
  }
  if (propagator) {
    nooverlap(*s, x, wv, y, hv);
  } else {
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) {
        BoolVarArgs sep;
        // Reifies a + da <= b (a ends before b starts) into a fresh Boolean and collects it in
        // sep.
        auto before = [&](IntVar a, int da, IntVar b) {
          BoolVar t(*s, 0, 1);
          linear(*s, IntArgs{1, -1}, IntVarArgs{a, b}, IRT_LQ, -da, Reify(t));
          sep << t;
        };
        before(x[i], w[i], x[j]);
        before(x[j], w[j], x[i]);
        before(y[i], h[i], y[j]);
        before(y[j], h[j], y[i]);
        // At least one of the four Booleans must hold: i left of j, j left of i, i below j, or j
        // below i.
        clause(*s, BOT_OR, sep, BoolVarArgs(), 1);
      }
  }
  // Rectangle by rectangle, lowest then leftmost place first; the height
  // last (propagation usually fixes it by then).
  IntVarArgs all;
  for (int i = 0; i < n; ++i) all << y[i] << x[i];
  s->x = IntVarArray(*s, all);
  branch(*s, all, INT_VAR_NONE(), INT_VAL_MIN());
  branch(*s, s->obj, INT_VAL_MIN());
  return s;
}

/// A random job shop (jobs x machines, durations 1..9, each job visits the
/// machines in a random order); minimise the makespan.
Model* jobshop_model(unsigned seed, int jobs, int machines, bool propagator) {
  std::mt19937 rng(seed);
  auto* s = new Model;
  int horizon = 0;
  // d holds each job's operation durations, and order holds each job's shuffled permutation of the
  // machines.
  std::vector<std::vector<int>> d(static_cast<std::size_t>(jobs)), order(static_cast<std::size_t>(jobs));
  for (int j = 0; j < jobs; ++j) {
    for (int k = 0; k < machines; ++k) {
      d[static_cast<std::size_t>(j)].push_back(1 + static_cast<int>(rng() % 9));
      horizon += d[static_cast<std::size_t>(j)].back();
      order[static_cast<std::size_t>(j)].push_back(k);
    }
    std::shuffle(order[static_cast<std::size_t>(j)].begin(), order[static_cast<std::size_t>(j)].end(), rng);
  }
  s->obj = IntVar(*s, 0, horizon);
  std::vector<IntVarArgs> onMachine(static_cast<std::size_t>(machines));
  std::vector<IntArgs> durOn(static_cast<std::size_t>(machines));
  IntVarArgs all;
  for (int j = 0; j < jobs; ++j) {
    IntVar prev;
    int prevD = 0;
    for (int k = 0; k < machines; ++k) {
      const int dur = d[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)];
      const int mach = order[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)];
      // horizon is the sum of all durations, so even running every operation one after another
      // fits in the start domains.
      IntVar st(*s, 0, horizon - dur);
      // Each operation starts after the job's previous one ends: prev + prevD <= st.
      if (k > 0) linear(*s, IntArgs{1, -1}, IntVarArgs{prev, st}, IRT_LQ, -prevD);
      onMachine[static_cast<std::size_t>(mach)] << st;
      durOn[static_cast<std::size_t>(mach)] << dur;
      all << st;
      prev = st;
      prevD = dur;
    }
    // The end of the job's last operation bounds the makespan obj from below.
    linear(*s, IntArgs{1, -1}, IntVarArgs{prev, s->obj}, IRT_LQ, -prevD);
  }
  for (int m = 0; m < machines; ++m) {
    const IntVarArgs& st = onMachine[static_cast<std::size_t>(m)];
    const IntArgs& du = durOn[static_cast<std::size_t>(m)];
    if (propagator) {
      unary(*s, st, du, IPL_DOM);
    } else {
      for (int a = 0; a < st.size(); ++a)
        for (int b = a + 1; b < st.size(); ++b) {
          BoolVar ab(*s, 0, 1), ba(*s, 0, 1);
          // ab means a runs before b, and ba means b runs before a; the OR below forces at least
          // one of them, so the two never overlap.
          linear(*s, IntArgs{1, -1}, IntVarArgs{st[a], st[b]}, IRT_LQ, -du[a], Reify(ab));
          linear(*s, IntArgs{1, -1}, IntVarArgs{st[b], st[a]}, IRT_LQ, -du[b], Reify(ba));
          rel(*s, ab, BOT_OR, ba, 1);
        }
    }
  }
  s->x = IntVarArray(*s, all);
  // Branches first on the start whose smallest possible value is lowest.
  branch(*s, all, INT_VAR_MIN_MIN(), INT_VAL_MIN());
  branch(*s, s->obj, INT_VAL_MIN());
  return s;
}

void print(const char* family, const std::string& name, const char* way, const Result& r) {
  std::printf("| %s | %s | %s | %s%lld | %s | %lu | %lu | %.0f |\n", family, name.c_str(), way, r.found ? "" : "-",
              r.found ? r.best : 0LL, r.proven ? "yes" : "no", r.nodes, r.fails, r.ms);
}

}  // namespace

int main(int argc, char** argv) {
  long limit = 10000;
  unsigned seed = 1;
  // Options are read in name/value pairs. An unknown name is skipped together with its value, and
  // a trailing option without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "-time") == 0) limit = std::atol(argv[i + 1]);
    else if (std::strcmp(argv[i], "-seed") == 0) seed = static_cast<unsigned>(std::atol(argv[i + 1]));
  }
  std::printf("| family | instance | way | optimum | proven | nodes | failures | ms |\n|---|---|---|---|---|---|---|---|\n");
  bool agree = true;
  // Only a mismatch between two proven optima counts, since a result cut off by the time limit may
  // not be optimal.
  auto compare = [&](const Result& a, const Result& b) {
    if (a.proven && b.proven && a.best != b.best) agree = false;
  };
  for (auto [n, m] : {std::pair{20, 3}, std::pair{30, 5}, std::pair{40, 5}}) {
    std::string name = std::to_string(n) + " items x " + std::to_string(m);
    Result res[2];
    for (int way = 0; way < 2; ++way) {
      // Way 0 uses the propagators and way 1 the decomposition; both build from the same seed, so
      // they solve the same instance.
      res[way] = run(knapsack_model(seed + static_cast<unsigned>(n), n, m, way == 0), limit);
      print("knapsack", name, way == 0 ? "knapsack" : "linear sums", res[way]);
    }
    compare(res[0], res[1]);
  }
  for (auto [n, width] : {std::pair{12, 8}, std::pair{16, 9}, std::pair{20, 10}}) {
    std::string name = std::to_string(n) + " rectangles, width " + std::to_string(width);
    Result res[2];
    for (int way = 0; way < 2; ++way) {
      res[way] = run(strip_model(seed + static_cast<unsigned>(n), n, width, way == 0), limit);
      print("strip", name, way == 0 ? "nooverlap" : "pairwise", res[way]);
    }
    compare(res[0], res[1]);
  }
  for (auto [j, m] : {std::pair{5, 5}, std::pair{6, 6}, std::pair{8, 8}}) {
    std::string name = std::to_string(j) + " x " + std::to_string(m);
    Result res[2];
    for (int way = 0; way < 2; ++way) {
      res[way] = run(jobshop_model(seed + static_cast<unsigned>(j), j, m, way == 0), limit);
      print("job shop", name, way == 0 ? "unary" : "pairwise", res[way]);
    }
    compare(res[0], res[1]);
  }
  std::printf("\nboth ways %s on every optimum proven by both\n", agree ? "agree" : "DISAGREE");
  // The exit status is 1 whenever two proven optima disagree.
  return agree ? 0 : 1;
}
