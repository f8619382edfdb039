// The command line and the report the scheduling programs (jobshop, rcpsp)
// share: -help, -time MS, -specs DIR and one FILE, the program's own value
// options, the makespan lines while the search improves, the summary and the
// exit status.
#pragma once

#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <map>
#include <string>

#include "examples/scheduling-model.h"

namespace Tarvane::Examples {

/// What the command line asks for.
struct ScheduleCommand {
  std::string file;
  std::string specs;
  unsigned long limit = 0;                    ///< milliseconds, 0: no limit
  std::map<std::string, std::string> values;  ///< the program's own options, by name ("-format")
};

/// Reads the instance the command names, prints its "instance: ..." line and
/// minimises the makespan, telling onSolution every improving one.
using ScheduleSolve = std::function<ScheduleResult(const ScheduleCommand&, const std::function<void(int)>& onSolution)>;

/// Runs a scheduling program: parses the command line (own names the options
/// that take one value besides -time and -specs; specs starts as
/// defaultSpecs), prints usage for -help, or an error and usage for a bad
/// command line (status 2), then solves and prints the summary (status 0), or
/// "PROGRAM: MESSAGE" when reading or solving throws (status 1).
int schedule_main(const char* program, int argc, char* argv[], void (*usage)(std::ostream&),
                  std::initializer_list<const char*> own, const std::string& defaultSpecs,
                  const ScheduleSolve& solve);

}  // namespace Tarvane::Examples
