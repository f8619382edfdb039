// Job-shop scheduling: reads an instance with a ready reader spec and
// minimises the makespan by branch and bound (one unary resource per
// machine with edge finding, set-times branching).
//
//   jobshop [-format F] [-instance NAME] [-time MS] [-specs DIR] FILE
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
  os << "usage: jobshop [-format F] [-instance NAME] [-time MS] [-specs DIR] FILE\n"
        "  FILE           job-shop instance file\n"
        "  -format F      jobshop (one instance), collection (OR-Library collection\n"
        "                 file) or taillard; guessed from the file when absent\n"
        "  -instance NAME instance of a collection or Taillard file (name or number)\n"
        "  -time MS       stop after MS milliseconds (default: no limit)\n"
        "  -specs DIR     folder of the reader specs (default: the source tree's specs/)\n"
        "  -help          print this text\n";
}

}  // namespace

int main(int argc, char* argv[]) {
  std::string format, instance, file, specs = TARVANE_SPECS_DIR;
  unsigned long limit = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "-help" || a == "--help") {
      usage(std::cout);
      return 0;
    } else if (a == "-format" && more) {
      format = argv[++i];
    } else if (a == "-instance" && more) {
      instance = argv[++i];
    } else if (a == "-specs" && more) {
      specs = argv[++i];
    } else if (a == "-time" && more) {
      long t;
      if (!Examples::numberArg("jobshop", "time limit", argv[++i], 0, 1000000000L, t)) return 2;
      limit = static_cast<unsigned long>(t);
    } else if (!a.empty() && a[0] == '-') {
      std::cerr << "jobshop: unknown option '" << a << "'\n";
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
    const Examples::JobShopData d = Examples::read_jobshop(specs, file, format, instance);
    std::cout << "instance: " << d.name << " (" << d.jobs << " jobs, " << d.machines << " machines)\n";
    const Examples::ScheduleResult r =
        Examples::solve_jobshop(d, limit, [](int m) { std::cout << "makespan: " << m << std::endl; });
    if (r.makespan >= 0)
      std::cout << "best makespan: " << r.makespan << "\n";
    else
      std::cout << "best makespan: none\n";
    std::cout << "optimal: " << (r.optimal ? "yes" : "no") << "\nnodes: " << r.nodes << "\nfailures: " << r.failures
              << "\ntime: " << static_cast<long>(r.ms) << " ms\n";
  } catch (const Instance::Error& e) {
    std::cerr << "jobshop: " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "jobshop: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
