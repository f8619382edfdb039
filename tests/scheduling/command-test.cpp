// The command line the scheduling programs share: what reaches the solve
// step, the exit statuses, and the messages for bad command lines and for
// errors while reading.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "examples/schedule-main.h"

namespace {

using namespace Tarvane::Examples;

void usage(std::ostream& os) { os << "usage: prog\n"; }

struct Outcome {
  int status = -1;
  std::string out, err;
  bool solved = false;
  ScheduleCommand command;
};

// Runs schedule_main over args with a solve step that keeps the command,
// reports makespans 7 then 5 and returns result (or throws when fail is set).
Outcome run(std::vector<std::string> args, ScheduleResult result = {}, const char* fail = nullptr) {
  args.insert(args.begin(), "prog");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);  // as a real argv ends
  Outcome r;
  std::ostringstream out, err;
  std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
  std::streambuf* oldErr = std::cerr.rdbuf(err.rdbuf());
  r.status = schedule_main("prog", static_cast<int>(args.size()), argv.data(), usage, {"-format"}, "DEFAULT",
                           [&](const ScheduleCommand& c, const std::function<void(int)>& onSolution) {
                             r.solved = true;
                             r.command = c;
                             if (fail != nullptr) throw std::runtime_error(fail);
                             onSolution(7);
                             onSolution(5);
                             return result;
                           });
  std::cout.rdbuf(oldOut);
  std::cerr.rdbuf(oldErr);
  r.out = out.str();
  r.err = err.str();
  return r;
}

TEST(ScheduleCommand, BadCommandLinesStopBeforeSolvingWithStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{}, "usage: prog\n"},
      {{"-bogus", "f"}, "prog: unknown option '-bogus'\nusage: prog\n"},
      // An option that takes a value is unknown when the value is missing.
      {{"f", "-time"}, "prog: unknown option '-time'\nusage: prog\n"},
      {{"f", "-format"}, "prog: unknown option '-format'\nusage: prog\n"},
      {{"-time", "abc", "f"}, "prog: time limit must be a number from 0 to 1000000000, found 'abc'\n"},
      {{"-time", "-5", "f"}, "prog: time limit must be a number from 0 to 1000000000, found '-5'\n"},
  };
  for (const Case& c : cases) {
    const Outcome r = run(c.args);
    SCOPED_TRACE(c.err);
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(r.solved);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  const Outcome help = run({"-format", "x", "--help", "-bogus"});
  EXPECT_EQ(help.status, 0);
  EXPECT_FALSE(help.solved);
  EXPECT_EQ(help.out, "usage: prog\n");
}

TEST(ScheduleCommand, OptionsReachTheSolveStepAndTheReportFollows) {
  ScheduleResult res;
  res.makespan = 5;
  res.optimal = true;
  res.nodes = 12;
  res.failures = 3;
  res.ms = 4.9;
  const Outcome r = run({"-time", "250", "-format", "taillard", "-specs", "S", "data.txt"}, res);
  EXPECT_EQ(r.status, 0);
  ASSERT_TRUE(r.solved);
  EXPECT_EQ(r.command.file, "data.txt");
  EXPECT_EQ(r.command.specs, "S");
  EXPECT_EQ(r.command.limit, 250u);
  EXPECT_EQ(r.command.values.at("-format"), "taillard");
  EXPECT_EQ(r.out, "makespan: 7\nmakespan: 5\nbest makespan: 5\noptimal: yes\nnodes: 12\nfailures: 3\ntime: 4 ms\n");
  EXPECT_EQ(r.err, "");

  // Defaults: the given spec folder, no limit, no own options; no solution.
  const Outcome d = run({"f"});
  EXPECT_EQ(d.command.specs, "DEFAULT");
  EXPECT_EQ(d.command.limit, 0u);
  EXPECT_TRUE(d.command.values.empty());
  EXPECT_NE(d.out.find("best makespan: none\noptimal: no\n"), std::string::npos);
}

TEST(ScheduleCommand, AnErrorWhileReadingIsReportedWithStatusOne) {
  const Outcome r = run({"missing.txt"}, {}, "missing.txt: cannot open file");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "prog: missing.txt: cannot open file\n");
  EXPECT_EQ(r.out, "");
}

}  // namespace
