// Tests of the shaving float brancher: on small systems with known real
// solutions, a search that shaves every node's box keeps every solution
// (also roots that sit exactly on a slice boundary), gives boxes no wider
// than the precision, explores no more nodes than plain splitting, and
// narrows boxes that hull propagation leaves wide. Its choices survive
// an archive round trip, and bad settings are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "search/par/parallel.h"

namespace {

using namespace Tarvane;

class S : public Space {
public:
  FloatVarArray x;
  S(int n, double lo, double hi) : x(*this, n, lo, hi) {}
  S(S& s) : Space(s) { x.update(*this, s.x); }
  Space* copy() override { return new S(*this); }
};

constexpr double precision = 1e-6;

/// A system over n variables in [lo, hi] with its real solutions (each a
/// point, one coordinate per variable).
struct System {
  const char* name;
  int n;
  double lo, hi;
  std::function<void(S&)> post;
  std::vector<std::vector<double>> roots;
};

std::vector<std::vector<double>> sin_half_roots() {
  std::vector<std::vector<double>> r;
  for (int k = -2; k <= 2; ++k)
    for (double b : {M_PI / 6, 5 * M_PI / 6}) {
      double x = b + 2 * k * M_PI;
      if (x >= -10 && x <= 10) r.push_back({x});
    }
  return r;
}

/// (x + a)(x + b) = 0 as a product of two shifted copies of x.
void product(S& m, double a, double b) {
  FloatVar u(m, -100, 100), v(m, -100, 100), zero(m, 0.0, 0.0);
  linear(m, FloatValArgs{FloatVal(1.0), FloatVal(-1.0)}, FloatVarArgs{u, m.x[0]}, FRT_EQ, FloatVal(a));
  linear(m, FloatValArgs{FloatVal(1.0), FloatVal(-1.0)}, FloatVarArgs{v, m.x[0]}, FRT_EQ, FloatVal(b));
  mult(m, u, v, zero);
}

const std::vector<System>& systems() {
  static const double r = 1 / std::sqrt(2.0);
  static const std::vector<System> t = {
      {"x^2 = 2", 1, -10, 10,
       [](S& m) {
         FloatVar y(m, 2.0, 2.0);
         sqr(m, m.x[0], y);
       },
       {{-std::sqrt(2.0)}, {std::sqrt(2.0)}}},
      // (x - r1)(x - r2) = 0 leaves [0, 8] and [-8, 0] whole under hull
      // propagation; their first slices of 1/8 end exactly on the roots 1
      // and -1, which shaving must keep.
      {"(x - 1)(x - 5) = 0 on [0, 8]", 1, 0, 8, [](S& m) { product(m, -1.0, -5.0); }, {{1.0}, {5.0}}},
      {"(x + 5)(x + 1) = 0 on [-8, 0]", 1, -8, 0, [](S& m) { product(m, 5.0, 1.0); }, {{-5.0}, {-1.0}}},
      {"sin x = 1/2", 1, -10, 10,
       [](S& m) {
         FloatVar y(m, 0.5, 0.5);
         sin(m, m.x[0], y);
       },
       sin_half_roots()},
      {"circle and diagonal", 2, -2, 2,
       [](S& m) {
         FloatVar a(m, 0, 4), b(m, 0, 4);
         sqr(m, m.x[0], a);
         sqr(m, m.x[1], b);
         linear(m, FloatValArgs{FloatVal(1.0), FloatVal(1.0)}, FloatVarArgs{a, b}, FRT_EQ, FloatVal(1.0));
         rel(m, m.x[0], FRT_EQ, m.x[1]);
       },
       {{-r, -r}, {r, r}}},
      // x^2 - x >= -1/4: x^2 - x = -0.2501 has no real solution. Written
      // with a = x^2, interval propagation meets the dependency problem and
      // creeps towards the tangency at x = 1/2 without reaching a failure.
      {"x^2 - x = -0.2501", 1, -2, 2,
       [](S& m) {
         FloatVar a(m, 0, 4);
         sqr(m, m.x[0], a);
         linear(m, FloatValArgs{FloatVal(1.0), FloatVal(-1.0)}, FloatVarArgs{a, m.x[0]}, FRT_EQ, FloatVal(-0.2501));
       },
       {}},
  };
  return t;
}

struct Outcome {
  std::vector<std::vector<FloatVal>> boxes;
  unsigned long nodes = 0;
};

Outcome solve(const System& sys, bool shave, unsigned int c_d = 8,
              Search::Engine* (*engine)(Space*, const Search::Options&) = Search::dfsengine) {
  S* s = new S(sys.n, sys.lo, sys.hi);
  sys.post(*s);
  if (shave)
    branch(*s, FloatVarArgs(s->x), FLOAT_VAR_SIZE_MAX(), FLOAT_VAL_SPLIT_MIN(), precision, FloatShave());
  else
    branch(*s, FloatVarArgs(s->x), FLOAT_VAR_SIZE_MAX(), FLOAT_VAL_SPLIT_MIN(), precision);
  Search::Options o;
  o.c_d = c_d;
  o.threads = 2;  // for the parallel engine
  std::unique_ptr<Search::Engine> e(engine(s, o));
  delete s;
  Outcome r;
  while (Space* sol = e->next()) {
    std::vector<FloatVal> box;
    for (const FloatVar& v : static_cast<S*>(sol)->x) box.push_back(v.val());
    r.boxes.push_back(box);
    delete sol;
  }
  r.nodes = e->statistics().node;
  return r;
}

bool holds(const std::vector<FloatVal>& box, const std::vector<double>& p) {
  for (std::size_t i = 0; i < p.size(); ++i)
    if (!box[i].in(p[i])) return false;
  return true;
}

TEST(Shaving, KeepsEverySolutionAndNeedsNoMoreNodes) {
  for (const System& sys : systems()) {
    SCOPED_TRACE(sys.name);
    Outcome plain = solve(sys, false), shaved = solve(sys, true), recomputed = solve(sys, true, 1);
    for (const std::vector<double>& root : sys.roots) {
      bool found = false;
      for (const std::vector<FloatVal>& b : shaved.boxes) found = found || holds(b, root);
      EXPECT_TRUE(found) << "a real solution is in no box, first coordinate " << root[0];
    }
    for (const std::vector<FloatVal>& b : shaved.boxes)
      for (const FloatVal& v : b) EXPECT_TRUE(v.size() <= precision || v.tight());
    if (sys.roots.empty()) {
      EXPECT_TRUE(shaved.boxes.empty());
    } else {
      // Boxes are not found twice over: a box per root, give or take the
      // neighbours of a root on a box boundary.
      EXPECT_LE(shaved.boxes.size(), 2 * sys.roots.size());
    }
    EXPECT_LE(shaved.nodes, plain.nodes);
    // A clone at every node or recomputation from clones up the path: the
    // choices carry the shaved box, so both searches are the same.
    EXPECT_EQ(recomputed.nodes, shaved.nodes);
    EXPECT_EQ(recomputed.boxes.size(), shaved.boxes.size());
  }
}

/// Broyden's banded system over five variables, every row linear in x_i,
/// x_i^3 and (x_j + 1/2)^2: one real solution.
void broyden(S& m) {
  const int n = m.x.size();
  FloatVarArgs c(n), q(n);
  for (int i = 0; i < n; ++i) {
    c[i] = FloatVar(m, -1e6, 1e6);
    q[i] = FloatVar(m, 0, 1.1e4);
    FloatVar y(m, -100, 101);
    pow(m, m.x[i], 3, c[i]);
    linear(m, FloatValArgs{FloatVal(1.0), FloatVal(-1.0)}, FloatVarArgs{y, m.x[i]}, FRT_EQ, FloatVal(0.5));
    sqr(m, y, q[i]);
  }
  for (int i = 0; i < n; ++i) {
    FloatValArgs a{FloatVal(2.0), FloatVal(5.0)};
    FloatVarArgs v{m.x[i], c[i]};
    int k = 0;
    for (int j = std::max(0, i - 5); j <= std::min(n - 1, i + 1); ++j)
      if (j != i) {
        a << FloatVal(-1.0);
        v << q[j];
        ++k;
      }
    linear(m, a, v, FRT_EQ, FloatVal(-1.0 - 0.25 * k));
  }
}

/// Shaving narrows what hull propagation leaves wide: Broyden's system
/// shaves to its solution at the root, where plain splitting needs a tree,
/// and both find the same box.
TEST(Shaving, SolvesBroydenAtTheRoot) {
  const System sys{"broyden 5", 5, -100, 100, broyden, {}};
  Outcome plain = solve(sys, false), shaved = solve(sys, true);
  ASSERT_EQ(plain.boxes.size(), 1u);
  ASSERT_EQ(shaved.boxes.size(), 1u);
  for (int i = 0; i < 5; ++i) {
    const FloatVal &a = plain.boxes[0][i], &b = shaved.boxes[0][i];
    EXPECT_TRUE(a.max() >= b.min() && b.max() >= a.min()) << "the boxes differ at x" << i;
  }
  EXPECT_GT(plain.nodes, 10u);
  // The root, whose shaved box needs no split, and the solution.
  EXPECT_LE(shaved.nodes, 2u);
  // Workers of the parallel engine shave their nodes as well.
  Outcome parallel = solve(sys, true, 8, Search::Par::dfsengine);
  ASSERT_EQ(parallel.boxes.size(), 1u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(parallel.boxes[0][i].min(), shaved.boxes[0][i].min());
}

/// A choice written to an archive and read back commits to the same box.
TEST(Shaving, ChoicesSurviveAnArchiveRoundTrip) {
  const System& sys = systems()[4];  // circle and diagonal
  S s(sys.n, sys.lo, sys.hi);
  sys.post(s);
  branch(s, FloatVarArgs(s.x), FLOAT_VAR_SIZE_MAX(), FLOAT_VAL_SPLIT_MIN(), precision, FloatShave());
  ASSERT_EQ(s.status(), SS_BRANCH);
  std::unique_ptr<const Choice> c(s.choice());
  Archive e;
  c->archive(e);
  std::unique_ptr<const Choice> back(s.choice(e));
  ASSERT_EQ(back->alternatives(), c->alternatives());
  for (unsigned int a = 0; a < c->alternatives(); ++a) {
    std::unique_ptr<S> p(static_cast<S*>(s.clone())), q(static_cast<S*>(s.clone()));
    p->commit(*c, a);
    q->commit(*back, a);
    ASSERT_EQ(p->status() == SS_FAILED, q->status() == SS_FAILED);
    if (p->failed()) continue;
    for (int i = 0; i < sys.n; ++i) {
      EXPECT_EQ(p->x[i].min(), q->x[i].min());
      EXPECT_EQ(p->x[i].max(), q->x[i].max());
      // The box is shaved: narrower than the half of [-2, 2].
      EXPECT_LT(p->x[i].size(), 1.0);
    }
  }
}

TEST(Shaving, BadSettingsAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const FloatShave bad[] = {{0.0, 4, 8}, {0.75, 4, 8}, {-0.1, 4, 8}, {nan, 4, 8}, {0.125, 0, 8}, {0.125, 4, 0}};
  for (const FloatShave& b : bad) {
    S s(1, 0, 1);
    EXPECT_THROW(branch(s, FloatVarArgs(s.x), FLOAT_VAR_NONE(), FLOAT_VAL_SPLIT_MIN(), 0.0, b), Int::OutOfLimits);
  }
}

}  // namespace
