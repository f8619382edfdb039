// Resource-constrained project scheduling: reads a PSPLIB single-mode (.sm)
// or Patterson file with the ready reader specs and minimises the makespan by
// branch and bound (one cumulative resource per renewable resource with edge
// finding, set-times branching) after a first bound from priority-rule
// schedules.
//
//   rcpsp [-time MS] [-specs DIR] FILE
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>

#include "examples/number-arg.h"
#include "examples/scheduling-model.h"
#include "instance/instance.h"

using namespace Tarvane;

namespace {

void usage(std::ostream& os) {
  os << "usage: rcpsp [-time MS] [-specs DIR] FILE\n"
        "  FILE           project file: PSPLIB single-mode (.sm) or Patterson (other names)\n"
        "  -time MS       stop after MS milliseconds (default: no limit)\n"
        "  -specs DIR     folder of the reader specs (default: the source tree's specs/)\n"
        "  -help          print this text\n";
}

}  // namespace

int main(int argc, char* argv[]) {
  std::string file, specs = TARVANE_SPECS_DIR;
  unsigned long limit = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "-help" || a == "--help") {
      usage(std::cout);
      return 0;
    } else if (a == "-specs" && more) {
      specs = argv[++i];
    } else if (a == "-time" && more) {
      long t;
      if (!Examples::numberArg("rcpsp", "time limit", argv[++i], 0, 1000000000L, t)) return 2;
      limit = static_cast<unsigned long>(t);
    } else if (!a.empty() && a[0] == '-') {
      std::cerr << "rcpsp: unknown option '" << a << "'\n";
      usage(std::cerr);
      return 2;
    } else {
      file = a;
    }
  }
  if (file.empty()) {
    usage(std::cerr);
    return 2;
  }
  try {
    const Examples::ProjectData d = Examples::read_project(specs, file);
    std::cout << "instance: " << d.name << " (" << d.duration.size() << " activities, " << d.capacity.size()
              << " resources)\n";
    const Examples::ScheduleResult r =
        Examples::solve_project(d, limit, [](int m) { std::cout << "makespan: " << m << std::endl; });
    if (r.makespan >= 0)
      std::cout << "best makespan: " << r.makespan << "\n";
    else
      std::cout << "best makespan: none\n";
    std::cout << "optimal: " << (r.optimal ? "yes" : "no") << "\nnodes: " << r.nodes << "\nfailures: " << r.failures
              << "\ntime: " << static_cast<long>(r.ms) << " ms\n";
  } catch (const Instance::Error& e) {
    std::cerr << "rcpsp: " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "rcpsp: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
