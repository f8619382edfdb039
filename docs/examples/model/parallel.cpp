// Parallel search: all solutions of the 10-queens puzzle with the parallel
// depth-first engine, whose number of working threads a worker control
// changes while the search runs.
#include <iostream>

#include "kernel/kernel.h"
#include "search/par/parallel.h"

using namespace Tarvane;

class Queens : public Space {
public:
  IntVarArray q;  // q[i]: the row of the queen in column i
  explicit Queens(int n) : q(*this, n, 0, n - 1) {
    IntArgs up(n), down(n);
    for (int i = 0; i < n; ++i) {
      up[i] = i;
      down[i] = -i;
    }
    distinct(*this, q, IPL_VAL);
    distinct(*this, up, q, IPL_VAL);    // q[i] + i all different
    distinct(*this, down, q, IPL_VAL);  // q[i] - i all different
    branch(*this, q, INT_VAR_SIZE_MIN(), INT_VAL_MIN());
  }
  Queens(Queens& s) : Space(s) { q.update(*this, s.q); }
  Space* copy() override { return new Queens(*this); }
};

int main() {
  Search::Options options;
  options.threads = 2;                           // two worker slots
  options.workers = Search::WorkerControl(2);    // both may work
  Queens* model = new Queens(10);
  ParDFS<Queens> search(model, options);
  delete model;  // the engine searches a clone of it
  int solutions = 0;
  while (Queens* s = search.next()) {
    if (++solutions == 100) options.workers.request(1);  // from here on one thread works
    delete s;
  }
  std::cout << "solutions: " << solutions << '\n';
  std::cout << "workers asked for: " << options.workers.requested() << " of " << options.workers.capacity() << '\n';
  return 0;
}
