// A kernel model built outside the tree with the installed headers and
// libraries: three tasks on one machine (the order constraint) minimise their
// makespan by branch and bound, and the placements of three starts in 0..4
// pairwise at least 2 apart (inter_distance) are counted by depth-first search.
#include <iostream>

#include "int/inter-distance.h"
#include "int/order.h"
#include "kernel/int.h"
#include "kernel/search/search.h"

using namespace Tarvane;

class Machine : public Space {
public:
  IntVarArray start;
  IntVar end;
  Machine() : start(*this, 3, 0, 20), end(*this, 0, 30) {
    const int length[3] = {2, 3, 4};
    for (int i = 0; i < 3; ++i) {
      for (int j = i + 1; j < 3; ++j) order(*this, start[i], length[i], start[j], length[j], BoolVar(*this, 0, 1));
      linear(*this, IntArgs({1, -1}), IntVarArgs({end, start[i]}), IRT_GQ, length[i]);
    }
    branch(*this, start, INT_VAR_NONE(), INT_VAL_MIN());
    branch(*this, end, INT_VAL_MIN());
  }
  Machine(Machine& s) : Space(s) {
    start.update(*this, s.start);
    end.update(*this, s.end);
  }
  Space* copy() override { return new Machine(*this); }
  void constrain(const Space& best) override { rel(*this, end, IRT_LE, static_cast<const Machine&>(best).end.val()); }
};

class Spread : public Space {
public:
  IntVarArray x;
  Spread() : x(*this, 3, 0, 4) {
    inter_distance(*this, x, 2);
    branch(*this, x, INT_VAR_NONE(), INT_VAL_MIN());
  }
  Spread(Spread& s) : Space(s) { x.update(*this, s.x); }
  Space* copy() override { return new Spread(*this); }
};

int main() {
  Machine* machine = new Machine;
  Machine* best = bab(machine);
  delete machine;
  std::cout << "makespan " << (best ? best->end.val() : -1) << '\n';
  delete best;
  int placements = 0;
  Spread* spread = new Spread;
  DFS<Spread> e(spread);
  delete spread;
  while (Spread* s = e.next()) {
    ++placements;
    delete s;
  }
  std::cout << "placements " << placements << '\n';
  return 0;
}
