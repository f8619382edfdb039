// Resource-constrained project scheduling: reads a PSPLIB single-mode (.sm)
// or Patterson file with the ready reader specs and minimises the makespan by
// branch and bound (one cumulative resource per renewable resource with edge
// finding, set-times branching) after a first bound from priority-rule
// schedules.
//
//   rcpsp [-time MS] [-specs DIR] FILE
#include <functional>
#include <iostream>
#include <string>

#include "examples/schedule-main.h"

using namespace Tarvane;

namespace {

void usage(std::ostream& os) {
  os << "usage: rcpsp [-time MS] [-specs DIR] FILE\n"
        "  FILE           project file: PSPLIB single-mode (.sm) or Patterson (other names)\n"
        "  -time MS       stop after MS milliseconds (default: no limit)\n"
        "  -specs DIR     folder of the reader specs (default: the source tree's specs/)\n"
        "  -help          print this text\n";
}

/// Reads the project the command names and minimises its makespan.
Examples::ScheduleResult solve(const Examples::ScheduleCommand& c, const std::function<void(int)>& onSolution) {
  const Examples::ProjectData d = Examples::read_project(c.specs, c.file);
  std::cout << "instance: " << d.name << " (" << d.duration.size() << " activities, " << d.capacity.size()
            << " resources)\n";
  return Examples::solve_project(d, c.limit, onSolution);
}

}  // namespace

int main(int argc, char* argv[]) {
  return Examples::schedule_main("rcpsp", argc, argv, usage, {}, TARVANE_SPECS_DIR, solve);
}
