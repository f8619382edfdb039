// A job-shop model on data read with a reader spec: each job visits every
// machine once in a given order, a machine runs one operation at a time, and
// the makespan (the end of the last operation) is minimised by branch and
// bound.
//
//   jobshop SPEC FILE
#include <iostream>
#include <vector>

#include "instance/instance.h"
#include "int/order.h"
#include "kernel/kernel.h"

using namespace Tarvane;

class JobShop : public Space {
public:
  IntVarArray start;  // start[j * machines + k]: operation k of job j
  IntVar makespan;

  JobShop(const Instance::Data& d) {
    const int jobs = static_cast<int>(d.integer("jobs"));
    const int machines = static_cast<int>(d.integer("machines"));
    int horizon = 0;  // every operation after the other: an upper bound
    for (int j = 0; j < jobs; ++j)
      for (int t : d.ints("duration", IntArgs({j}))) horizon += t;
    start = IntVarArray(*this, jobs * machines, 0, horizon);
    makespan = IntVar(*this, 0, horizon);
    // The operations of each machine, as (variable index, duration).
    std::vector<std::vector<std::pair<int, int>>> onMachine(machines);
    for (int j = 0; j < jobs; ++j) {
      const IntArgs machine = d.ints("machine", IntArgs({j}));
      const IntArgs duration = d.ints("duration", IntArgs({j}));
      for (int k = 0; k < machines; ++k) {
        const int op = j * machines + k;
        onMachine[machine[k]].push_back({op, duration[k]});
        // The next operation of the job starts after this one ends.
        IntVar next = k + 1 < machines ? start[op + 1] : makespan;
        linear(*this, IntArgs({1, -1}), IntVarArgs({next, start[op]}), IRT_GQ, duration[k]);
      }
    }
    // Two operations on one machine: a Boolean says which comes first.
    for (const auto& ops : onMachine)
      for (std::size_t a = 0; a < ops.size(); ++a)
        for (std::size_t b = a + 1; b < ops.size(); ++b)
          order(*this, start[ops[a].first], ops[a].second, start[ops[b].first], ops[b].second, BoolVar(*this, 0, 1));
    branch(*this, start, INT_VAR_MIN_MIN(), INT_VAL_MIN());
    branch(*this, makespan, INT_VAL_MIN());
  }
  JobShop(JobShop& s) : Space(s) {
    start.update(*this, s.start);
    makespan.update(*this, s.makespan);
  }
  Space* copy() override { return new JobShop(*this); }
  // Branch and bound: every later solution must end earlier.
  void constrain(const Space& best) override {
    rel(*this, makespan, IRT_LE, static_cast<const JobShop&>(best).makespan.val());
  }
};

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: jobshop SPEC FILE\n";
    return 2;
  }
  try {
    const Instance::Data data = Instance::Spec::load(argv[1]).read(argv[2]);
    Search::Options options;
    options.c_d = 1;                                   // small model: copy at every node
    options.stop = Search::Stop::time(10000);          // give up after ten seconds
    JobShop* model = new JobShop(data);
    BAB<JobShop> search(model, options);
    delete model;  // the engine searches a clone of it
    JobShop* best = nullptr;
    while (JobShop* s = search.next()) {
      std::cout << "makespan " << s->makespan.val() << '\n';
      delete best;
      best = s;
    }
    if (best) std::cout << (search.stopped() ? "best found" : "optimal") << ": " << best->start << '\n';
    delete best;
    delete options.stop;
  } catch (const Instance::Error& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}
