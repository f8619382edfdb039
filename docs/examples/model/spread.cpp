// The integer constraints of int/: inter_distance keeps tasks apart, and
// minimum_distance measures how far apart chosen points are.
#include <iostream>

#include "int/inter-distance.h"
#include "int/minimum-distance.h"
#include "kernel/kernel.h"

using namespace Tarvane;

// Three tasks of length 3 on one machine, all starting in 0..6: their starts
// must be pairwise at least 3 apart.
class Tasks : public Space {
public:
  IntVarArray start;
  Tasks() : start(*this, 3, 0, 6) {
    inter_distance(*this, start, 3);
    branch(*this, start, INT_VAR_NONE(), INT_VAL_MIN());
  }
  Tasks(Tasks& s) : Space(s) { start.update(*this, s.start); }
  Space* copy() override { return new Tasks(*this); }
};

// Three depots on five sites: the least distance between two chosen sites is
// as large as possible.
class Depots : public Space {
public:
  IntVarArray site;
  IntVar spread;
  Depots(const IntDistance& d) : site(*this, 3, 0, d.size() - 1), spread(*this, 0, 100) {
    minimum_distance(*this, site, spread, d);
    rel(*this, IntVarArgs(site), IRT_LE);  // the same choice in another order is no new choice
    branch(*this, site, INT_VAR_NONE(), INT_VAL_MIN());
  }
  Depots(Depots& s) : Space(s) {
    site.update(*this, s.site);
    spread.update(*this, s.spread);
  }
  Space* copy() override { return new Depots(*this); }
  void constrain(const Space& best) override {
    rel(*this, spread, IRT_GR, static_cast<const Depots&>(best).spread.val());
  }
};

int main() {
  Tasks* tasksModel = new Tasks;
  DFS<Tasks> tasks(tasksModel);
  delete tasksModel;  // the engine searches a clone of it
  while (Tasks* s = tasks.next()) {
    std::cout << "starts " << s->start << '\n';
    delete s;
  }

  const IntDistance roads(5, IntArgs({0, 4, 9, 7, 3,
                                      4, 0, 5, 8, 6,
                                      9, 5, 0, 2, 7,
                                      7, 8, 2, 0, 5,
                                      3, 6, 7, 5, 0}));
  Depots* depotsModel = new Depots(roads);
  Depots* best = bab(depotsModel);
  delete depotsModel;
  std::cout << "depots " << best->site << " at least " << best->spread << " apart\n";
  delete best;
  return 0;
}
