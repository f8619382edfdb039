// The shared command line and report of the scheduling programs.
#include "examples/schedule-main.h"

#include <exception>
#include <iostream>

#include "examples/number-arg.h"

namespace Tarvane::Examples {

// own lists the program's value options. They are checked before -specs and -time, so an own
// option with the same name would shadow them.
int schedule_main(const char* program, int argc, char* argv[], void (*usage)(std::ostream&),
                  std::initializer_list<const char*> own, const std::string& defaultSpecs,
                  const ScheduleSolve& solve) {
  ScheduleCommand c;
  c.specs = defaultSpecs;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    bool isOwn = false;
    // Exact string comparison: "-format" counts as an own option only if it appears in own.
    for (const char* o : own) isOwn = isOwn || a == o;
    if (a == "-help" || a == "--help") {
      usage(std::cout);
      return 0;
    } else if (isOwn && more) {
      c.values[a] = argv[++i];
    } else if (a == "-specs" && more) {
      c.specs = argv[++i];
    } else if (a == "-time" && more) {
      long t;
      if (!numberArg(program, "time limit", argv[++i], 0, 1000000000L, t)) return 2;
      c.limit = static_cast<unsigned long>(t);
    } else if (!a.empty() && a[0] == '-') {
      std::cerr << program << ": unknown option '" << a << "'\n";
      usage(std::cerr);
      return 2;
    } else {
      // Every argument without a dash is taken as the file, so the last one given wins.
      c.file = a;
    }
  }
  if (c.file.empty()) {
    usage(std::cerr);
    return 2;
  }
  try {
    // std::endl flushes each improving makespan at once, so progress shows while the search still
    // runs.
    const ScheduleResult r = solve(c, [](int m) { std::cout << "makespan: " << m << std::endl; });
    // A negative makespan means no schedule was found within the limit.
    if (r.makespan >= 0)
      std::cout << "best makespan: " << r.makespan << "\n";
    else
      std::cout << "best makespan: none\n";
    std::cout << "optimal: " << (r.optimal ? "yes" : "no") << "\nnodes: " << r.nodes << "\nfailures: " << r.failures
              << "\ntime: " << static_cast<long>(r.ms) << " ms\n";
  } catch (const std::exception& e) {
    std::cerr << program << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace Tarvane::Examples
