// The post functions of int/ in each of their variants, posted together in
// one small model: three tasks of length 10, three of five points chosen as
// far apart as a matrix allows, and two tasks ordered by a Boolean.
#include <iostream>

#include "int/inter-distance.h"
#include "int/minimum-distance.h"
#include "int/order.h"
#include "kernel/kernel.h"

using namespace Tarvane;

class Variants : public Space {
public:
  IntVarArray starts, x;
  IntVar gap, y, s0, s1;
  BoolVar b;

  Variants()
      : starts(*this, 3, 0, 25), x(*this, 3, 0, 4), gap(*this, 0, 30), y(*this, 0, 10), s0(*this, 0, 10),
        s1(*this, 0, 10), b(*this, 0, 1) {
    Space& home = *this;
    const int N = 5;
    const IntArgs matrix({0, 4, 9, 7, 3, 4, 0, 5, 8, 6, 9, 5, 0, 2, 7, 7, 8, 2, 0, 5, 3, 6, 7, 5, 0});
    const IntArgs lower({0, 3, 3, 3, 0, 3, 3, 3, 0});  // every pair at least 3 apart

// Starts of n unit-capacity tasks of length 10:
inter_distance(home, starts, 10);                 // bounding + filtering runs
inter_distance(home, starts, 10, IPL_BASIC);      // bounding runs only
inter_distance(home, starts, gap);                // gap an IntVar: its max is cut

// k chosen points (x_i in 0 .. N-1) and their least pairwise distance y:
IntDistance d(N, matrix);                          // or IntDistance(N, function)
minimum_distance(home, x, y, d);                   // advisor propagator + matching bound
minimum_distance(home, x, y, d, lower, IPL_BASIC, MIN_DISTANCE_PAIRS);

order(home, s0, 3, s1, 5, b);                      // b = 0: s0 first, b = 1: s1 first

    rel(home, IntVarArgs(x), IRT_LE);
    branch(home, IntVarArgs({s0, s1}), INT_VAR_NONE(), INT_VAL_MIN());
    branch(home, x, INT_VAR_NONE(), INT_VAL_MIN());
    branch(home, starts, INT_VAR_NONE(), INT_VAL_MIN());
    branch(home, gap, INT_VAL_MAX());
  }
  Variants(Variants& s) : Space(s) {
    starts.update(*this, s.starts);
    x.update(*this, s.x);
    gap.update(*this, s.gap);
    y.update(*this, s.y);
    s0.update(*this, s.s0);
    s1.update(*this, s.s1);
    b.update(*this, s.b);
  }
  Space* copy() override { return new Variants(*this); }
};

int main() {
  Variants* model = new Variants;
  model->status();  // propagate the root alone
  std::cout << "gap after propagation: " << model->gap << '\n';
  Variants* s = dfs(model);
  delete model;
  std::cout << "starts " << s->starts << ", gap " << s->gap << '\n';
  std::cout << "points " << s->x << ", least distance " << s->y << '\n';
  std::cout << "tasks at " << s->s0 << " and " << s->s1 << ", b = " << s->b << '\n';
  delete s;
  return 0;
}
