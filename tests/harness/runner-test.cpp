// The runner seen from outside: runner-fixture is run with various command
// lines and its exit status, standard output and standard error are checked.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/common/run-program.h"

namespace {

// Exit status, standard output and standard error of one fixture run.
struct Result {
  int status;
  std::string out;
  std::string err;
};

// Splits the option string into words and runs the fixture binary whose path RUNNER_FIXTURE
// supplies.
Result run(const std::string& args) {
  const TestCommon::Outcome o = TestCommon::run_program(RUNNER_FIXTURE, TestCommon::split_words(args));
  return {o.code, o.out, o.err};
}

// The summary without the elapsed-time line, which varies.
std::string summary(const std::string& out) {
  // Returns the first summary line up to its newline, or a marker that no expected string equals,
  // so a missing summary fails the comparison visibly.
  std::smatch m;
  std::regex re("Test summary: [^\n]*");
  return std::regex_search(out, m, re) ? m.str() : "<no summary>";
}

// Drops the elapsed-time text so that the outputs of two runs can be compared whole.
std::string without_time(const std::string& out) {
  return std::regex_replace(out, std::regex("Elapsed time: [0-9.]+ s\\."), "");
}

// Captures the options from -replay to the end of the line, ready to pass back as they stand;
// empty when no failure report was printed.
std::string replay_args(const std::string& out) {
  std::smatch m;
  std::regex re("Options: (-replay [^\n]*)");
  return std::regex_search(out, m, re) ? m[1].str() : "";
}

}  // namespace

TEST(Runner, ListsSortedByNameWithTags) {
  // The listing options exit after listing and ignore -test and -tag: all seven tests appear
  // sorted by name, Runner::Default under standard and Runner::Tagless with an empty tag list.
  Result r = run("-list-with-tags -test Nothing -tag check");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "Alpha [standard]\nAlphabet [standard,sweep]\nRunner::Always [standard]\n"
            "Runner::Default [standard]\nRunner::Sometimes [check]\nRunner::Tagless []\n"
            "Runner::Throws [check]\n");
  EXPECT_EQ(run("-list").out,
            "Alpha\nAlphabet\nRunner::Always\nRunner::Default\nRunner::Sometimes\nRunner::Tagless\n"
            "Runner::Throws\n");
  EXPECT_EQ(run("-list-tags").out, "check\nstandard\nsweep\n");
}

TEST(Runner, SelectsByPatternsTagsAndStart) {
  struct Case {
    const char* args;
    int selected;
  };
  // Patterns are substrings, "-" negates and "^" anchors at the start: "-test -" excludes
  // everything, "-test ^Always" finds nothing because Runner::Always starts with Runner, "-tag
  // all" leaves out only Runner::Tagless (6), and "-start Runner::S" keeps Sometimes, Tagless and
  // Throws (3).
  const Case cases[] = {
      {"", 7},
      {"-test -", 0},
      {"-test ^", 7},
      {"-test Alpha", 2},
      {"-test Alpha -test -bet", 1},
      {"-test -Runner", 2},
      {"-test -bet -test Alpha", 1},
      {"-test ^Run -test -Throws", 4},
      {"-test ^Always", 0},
      {"-test Always -test ^Alpha", 3},
      {"-tag sweep", 1},
      {"-tag check", 2},
      {"-tag check -tag sweep", 3},
      {"-tag all", 6},
      {"-start Runner::S", 3},
      {"-start Alpha -test Runner", 5},
      {"-start Runner::T -start Alphabet", 6},
      {"-start NoSuchTest", 0},
  };
  for (const Case& c : cases) {
    // With -iter 0 every selected test passes, even Sometimes and Throws, so the summary counts
    // only the selection.
    Result r = run(std::string("-iter 0 ") + c.args);
    const std::string n = std::to_string(c.selected);
    EXPECT_EQ(r.status, 0) << c.args;
    EXPECT_EQ(summary(r.out), "Test summary: " + n + " selected, " + n + " ran, " + n +
                                  " passed, 0 failed, 0 not run.")
        << c.args;
  }
}

TEST(Runner, EmptySelectionSucceeds) {
  // An empty selection exits with 0 and prints only a blank line, the summary and a time with
  // three decimals.
  Result r = run("-test -");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(std::regex_match(
      r.out, std::regex("\nTest summary: 0 selected, 0 ran, 0 passed, 0 failed, 0 not run.\n"
                        "Elapsed time: [0-9]+\\.[0-9]{3} s\\.\n")))
      << r.out;
}

TEST(Runner, FailureIsReportedAndReplayedExactly) {
  // Sometimes fails when its second draw is 0: the report has one + per passing iteration, then -,
  // the replay options and the draws logged in the failing iteration.
  Result r = run("-test Runner::Sometimes -iter 100 -seed 3 -log");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(std::regex_search(r.out, std::regex("^Runner::Sometimes \\+*-\nOptions: -replay [0-9]+ "
                                                  "-test Runner::Sometimes\n  draws [0-9]+ 0\n\n")))
      << r.out;
  EXPECT_EQ(summary(r.out), "Test summary: 1 selected, 1 ran, 0 passed, 1 failed, 0 not run.");
  const std::string args = replay_args(r.out);
  ASSERT_FALSE(args.empty());
  Result again = run(args + " -log");
  EXPECT_EQ(again.status, 1);
  // One iteration, failing the same way: the same replay line and the same log.
  const std::string failure = r.out.substr(r.out.find("-\nOptions"), r.out.find("\n\nTest summary") -
                                                                          r.out.find("-\nOptions"));
  // The replay's report has no + marks: it starts with - and must then match the first run's
  // report and log exactly.
  EXPECT_EQ(again.out.substr(0, again.out.find("\n\nTest summary")), "Runner::Sometimes " + failure);
}

TEST(Runner, ReplayLineCarriesNonDefaultFixprob) {
  // A fixprob other than the default 10 is needed to reproduce the run, so it is written into the
  // replay line; the default is left out.
  EXPECT_TRUE(std::regex_search(run("-test Runner::Sometimes -iter 100 -fixprob 7").out,
                                std::regex("Options: -replay [0-9]+ -fixprob 7 -test Runner::Sometimes\n")));
  EXPECT_TRUE(std::regex_search(run("-test Runner::Sometimes -iter 100 -fixprob 10").out,
                                std::regex("Options: -replay [0-9]+ -test Runner::Sometimes\n")));
}

TEST(Runner, KernelExceptionIsReportedWithReplay) {
  Result r = run("-test Runner::Throws -iter 50 -seed 11");
  EXPECT_EQ(r.status, 1);
  // The module name gets the Tarvane:: prefix and a period is appended; the run stops and still
  // prints a replay line.
  EXPECT_TRUE(std::regex_search(
      r.out, std::regex("^Runner::Throws \\+*Exception in \"Tarvane::Int::fixture: boom\\.\nStopping\\.\\.\\.\n"
                        "Options: -replay [0-9]+ -test Runner::Throws\n")))
      << r.out;
  Result again = run(replay_args(r.out));
  EXPECT_EQ(again.status, 1);
  // The replay meets the exception at once, with no + marks before it.
  EXPECT_NE(again.out.find("Runner::Throws Exception in"), std::string::npos) << again.out;
}

TEST(Runner, StopEndsTheRunAfterTheFirstFailure) {
  // In name order Runner::Sometimes is the fifth test and fails; two follow it.
  EXPECT_EQ(summary(run("-iter 100").out),
            "Test summary: 7 selected, 5 ran, 4 passed, 1 failed, 2 not run.");
  // With -stop false both the serial and the two-thread run reach all seven tests, and Sometimes
  // and Throws both fail.
  for (const char* threads : {"1", "2"}) {
    Result r = run(std::string("-iter 100 -stop false -threads ") + threads);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(summary(r.out), "Test summary: 7 selected, 7 ran, 5 passed, 2 failed, 0 not run.")
        << "threads " << threads;
  }
  // A value that is neither true nor false is consumed and changes nothing.
  EXPECT_EQ(summary(run("-iter 100 -stop maybe -test Runner").out),
            "Test summary: 5 selected, 3 ran, 2 passed, 1 failed, 2 not run.");
}

TEST(Runner, ThreadedOutputKeepsEachTestTogether) {
  // The four standard tests include Runner::Default, whose tags default to standard; each must
  // print its name and its three + marks together on one line despite two threads.
  Result r = run("-threads 2 -iter 3 -tag standard -stop false");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(summary(r.out), "Test summary: 4 selected, 4 ran, 4 passed, 0 failed, 0 not run.");
  // A newline is prepended so that the first output line matches like the others.
  for (const char* name : {"Alpha", "Alphabet", "Runner::Always", "Runner::Default"})
    EXPECT_NE(("\n" + r.out).find(std::string("\n") + name + " +++\n"), std::string::npos) << name;
}

TEST(Runner, SeedZeroBehavesLikeSeedOne) {
  // Seeds 0 and 1 must give the same output apart from the time, and seed 2 a different one, which
  // shows the seed is not simply ignored.
  const char* args = "-test Runner::Sometimes -iter 100 -log -seed ";
  const std::string zero = without_time(run(std::string(args) + "0").out);
  EXPECT_EQ(zero, without_time(run(std::string(args) + "1").out));
  EXPECT_NE(zero, without_time(run(std::string(args) + "2").out));
}

TEST(Runner, OptionErrors) {
  struct Case {
    const char* args;
    int status;
    const char* err;
  };
  // Stderr must match exactly. The -log/-threads conflict is caught in either order; -replay
  // rejects anchors, negations, several patterns, -start or no -test, while a plain name that is
  // no registered test's whole name, like Runner, gets the second message.
  const Case cases[] = {
      {"-tag bogus", 1, "Erroneous argument (-tag)\n  unknown tag: bogus\n"},
      {"-iter", 1, "Erroneous argument (-iter)\n  missing parameter\n"},
      {"-test", 1, "Erroneous argument (-test)\n  missing parameter\n"},
      {"-stop", 1, "Erroneous argument (-stop)\n  missing parameter\n"},
      {"-threads 2 -log", 1, "Logging and multi threading can not be used jointly.\n"},
      {"-log -threads 2", 1, "Logging and multi threading can not be used jointly.\n"},
      {"-replay 5 -test ^Runner::Always", 1, "-replay requires one exact -test name.\n"},
      {"-replay 5 -test -Runner::Always", 1, "-replay requires one exact -test name.\n"},
      {"-replay 5 -test Alpha -test Alphabet", 1, "-replay requires one exact -test name.\n"},
      {"-replay 5 -test Alpha -start A", 1, "-replay requires one exact -test name.\n"},
      {"-replay 5", 1, "-replay requires one exact -test name.\n"},
      {"-replay 5 -test Runner", 1, "-replay requires exactly one registered test.\n"},
  };
  for (const Case& c : cases) {
    Result r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_EQ(r.err, c.err) << c.args;
  }
}

TEST(Runner, ReplayRunsTheOneExactTestOnce) {
  // "Alpha" is also a prefix of "Alphabet"; replay matches whole names only.
  Result r = run("-replay 5 -test Alpha -threads 2 -iter 9");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Alpha +");
  // A later -seed cancels replay mode.
  r = run("-replay 5 -test Alpha -seed 5");
  // Back in normal mode Alpha is a substring pattern again and selects Alpha and Alphabet, each
  // running the default five iterations.
  EXPECT_EQ(summary(r.out), "Test summary: 2 selected, 2 ran, 2 passed, 0 failed, 0 not run.");
  EXPECT_NE(r.out.find("Alpha +++++\n"), std::string::npos);
}

TEST(Runner, HelpShowsCurrentValues) {
  // Help goes to standard error with status 0 and shows values parsed before it, -iter 3 and -stop
  // false, while fixprob stays at 10 because -fixprob 4 comes after -help.
  Result r = run("-iter 3 -stop false -help -fixprob 4");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "Options for testing:\n"
            "\t-threads (unsigned int) default: 1\n"
            "\t\tnumber of threads to use. If 0, as many threads as there are cores are used.\n"
            "\t\tThreaded execution and logging can not be used at the same time.\n"
            "\t-seed (unsigned int or \"time\") default: 0\n"
            "\t\tseed for random number generator (unsigned int),\n"
            "\t\tor \"time\" for a random seed based on current time\n"
            "\t-replay (unsigned int)\n"
            "\t\treplay the exact -test name once, on one thread\n"
            "\t-fixprob (unsigned int) default: 10\n"
            "\t\t1/fixprob is the probability of computing a fixpoint\n"
            "\t-iter (unsigned int) default: 3\n"
            "\t\tthe number of iterations\n"
            "\t-test (string) default: (none)\n"
            "\t\tsimple pattern for the tests to run\n"
            "\t\tprefixing with \"-\" negates the pattern\n"
            "\t\tprefixing with \"^\" requires a match at the beginning\n"
            "\t\tmultiple pattern-options may be given\n"
            "\t-tag (check|standard|sweep|all) default: (none)\n"
            "\t\ttag for the tests to run\n"
            "\t\tmultiple tag-options may be given\n"
            "\t-start (string) default: (none)\n"
            "\t\tsimple pattern for the first test to run\n"
            "\t-log\n"
            "\t\tlog execution of tests\n"
            "\t\tthe optional argument determines the style of the log\n"
            "\t\twith text as the default style\n"
            "\t-stop (boolean) default: false\n"
            "\t\tstop on first error or continue\n"
            "\t-list\n"
            "\t\toutput list of all test cases and exit\n"
            "\t-list-tags\n"
            "\t\toutput list of known test tags and exit\n"
            "\t-list-with-tags\n"
            "\t\toutput list of all test cases with tags and exit\n");
}
