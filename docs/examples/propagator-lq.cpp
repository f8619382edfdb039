// A propagator of one's own and its post function: x0 + c <= x1 on bounds,
// used in a small model whose solutions the program prints.
#include <iostream>

#include "kernel/int.h"
#include "kernel/propagators.h"
#include "kernel/search/search.h"

using namespace Tarvane;

// x0 + c <= x1 on bounds.
class LqC : public MixBinaryPropagator<Int::IntView, PC_INT_BND, Int::IntView, PC_INT_BND> {
  using Base = MixBinaryPropagator<Int::IntView, PC_INT_BND, Int::IntView, PC_INT_BND>;
  int c;
public:
  LqC(Home home, Int::IntView a, Int::IntView b, int c0) : Base(home, a, b), c(c0) {}  // subscribes, schedules
  LqC(Space& home, LqC& p) : Base(home, p), c(p.c) {}                               // copy: views updated
  Actor* copy(Space& home) override { return new (home) LqC(home, *this); }
  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    TARVANE_ME_CHECK(x0.lq(home, static_cast<long long>(x1.max()) - c));
    TARVANE_ME_CHECK(x1.gq(home, static_cast<long long>(x0.min()) + c));
    return x0.max() + c <= x1.min() ? home.ES_SUBSUMED(*this) : ES_FIX;
  }
  static ExecStatus post(Home home, Int::IntView a, Int::IntView b, int c) {
    (void)new (home) LqC(home, a, b, c);
    return ES_OK;
  }
};

void lq_c(Home home, IntVar a, IntVar b, int c) {   // a post function
  if (home.failed()) return;
  PostInfo pi(home);
  if (LqC::post(home, a, b, c) == ES_FAILED) home.fail();
}

class Pair : public Space {
public:
  IntVarArray x;
  Pair() : x(*this, 2, 0, 3) {
    lq_c(*this, x[0], x[1], 2);
    branch(*this, x, INT_VAR_NONE(), INT_VAL_MIN());
  }
  Pair(Pair& s) : Space(s) { x.update(*this, s.x); }
  Space* copy() override { return new Pair(*this); }
};

int main() {
  Pair* model = new Pair;
  DFS<Pair> e(model);
  delete model;  // the engine searches a clone of it
  while (Pair* s = e.next()) {
    std::cout << s->x << '\n';
    delete s;
  }
  return 0;
}
