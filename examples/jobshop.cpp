// Job-shop scheduling: reads an instance with a ready reader spec and
// minimises the makespan by branch and bound (one unary resource per
// machine with edge finding, set-times branching).
//
//   jobshop [-format F] [-instance NAME] [-time MS] [-specs DIR] FILE
#include <functional>
#include <iostream>
#include <string>

#include "examples/schedule-main.h"

using namespace Tarvane;

namespace {

void usage(std::ostream& os) {
  os << "usage: jobshop [-format F] [-instance NAME] [-time MS] [-specs DIR] FILE\n"
        "  FILE           job-shop instance file\n"
        "  -format F      jobshop (one instance), collection (OR-Library collection\n"
        "                 file) or taillard; guessed from the file when absent\n"
        "  -instance NAME instance of a collection or Taillard file (name or number)\n"
        "  -time MS       stop after MS milliseconds (default: no limit)\n"
        "  -specs DIR     folder of the reader specs (default: the source tree's specs/)\n"
        "  -help          print this text\n";
}

/// Reads the job shop the command names and minimises its makespan.
Examples::ScheduleResult solve(const Examples::ScheduleCommand& c, const std::function<void(int)>& onSolution) {
  const auto get = [&c](const char* name) {
    const auto it = c.values.find(name);
    return it == c.values.end() ? std::string() : it->second;
  };
  const Examples::JobShopData d = Examples::read_jobshop(c.specs, c.file, get("-format"), get("-instance"));
  std::cout << "instance: " << d.name << " (" << d.jobs << " jobs, " << d.machines << " machines)\n";
  return Examples::solve_jobshop(d, c.limit, onSolution);
}

}  // namespace

int main(int argc, char* argv[]) {
  return Examples::schedule_main("jobshop", argc, argv, usage, {"-format", "-instance"}, TARVANE_SPECS_DIR, solve);
}
