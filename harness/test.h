// The randomised propagator test runner: test registry, command-line options,
// tags, and the entry point that selects, seeds and runs registered tests.
//
// A test program defines static objects of classes derived from Test::Base
// (usually through a constraint harness such as Test::Int::Test); constructing
// them registers them. Its main() returns run_registered_tests(argc, argv).
// Every random choice of a test is drawn from the test's own generator, which
// the runner seeds per iteration, so a failing iteration is reproduced exactly
// by the replay line printed for it. This module knows nothing of constraints.
#pragma once

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kernel/support/random.h"

namespace Test {

/// A set of tags, one bit each, that tests carry and "-tag" selects on.
class TestTags {
public:
  static constexpr int CHECK = 1;     ///< quick tests of the framework itself
  static constexpr int STANDARD = 2;  ///< the ordinary constraint tests
  static constexpr int SWEEP = 4;     ///< large sweeps, too slow for routine runs

  constexpr TestTags(int bits = 0) noexcept : bits_(bits) {}  // NOLINT: a plain bit set
  static constexpr TestTags all() noexcept { return TestTags(CHECK | STANDARD | SWEEP); }
  constexpr int bits() const noexcept { return bits_; }
  constexpr operator int() const noexcept { return bits_; }

private:
  int bits_;
};

/// Tag names with their bits, in the order every listing uses.
struct TagName {
  const char* name;
  int bit;
};
extern const TagName tag_names[3];

/// Base of every test. Construction registers the test for the life of the
/// program; the runner sorts the registry by name before using it.
class Base {
public:
  explicit Base(std::string name);
  Base(std::string name, TestTags tags);
  Base(const Base&) = delete;
  Base& operator=(const Base&) = delete;

  /// Runs one iteration; true when it passed.
  virtual bool run() = 0;
  virtual ~Base();

  const std::string& name() const noexcept { return name_; }
  TestTags tags() const noexcept { return tags_; }
  Base* next() const noexcept { return next_; }

  /// The head of the registry list and the number of registered tests.
  static Base* tests() noexcept { return _tests; }
  static unsigned int count() noexcept { return _n_tests; }
  /// Reorders the registry into ascending byte-wise name order.
  static void sort();

private:
  std::string name_;
  TestTags tags_;
  Base* next_;

public:
  /// The test's generator; harnesses draw every random choice from it.
  Tarvane::Support::Rnd rand;

private:
  static Base* _tests;
  static unsigned int _n_tests;
};

/// The parsed command line of a test program.
class Options {
public:
  static constexpr unsigned int defiter = 5;
  static constexpr unsigned int deffixprob = 10;

  /// Kinds of "-test" patterns.
  enum PatternKind : int { CONTAINS = 0, EXCLUDES = 1, PREFIX = 2 };
  using Pattern = std::pair<int, const char*>;

  std::uint32_t threads = 1;
  std::uint32_t seed = 0;
  bool replay = false;
  std::uint32_t iter = defiter;
  std::uint32_t fixprob = deffixprob;
  bool stop = true;
  bool log = false;
  std::vector<Pattern> patterns;
  int tags = 0;
  const char* start = nullptr;
  bool list = false;
  bool list_tags = false;
  bool list_with_tags = false;

  /// Fills the options from argv[1..argc-1]. Prints the help and exits with
  /// status 0 on "-help"; prints a diagnostic and exits with status 1 on an
  /// erroneous option.
  void parse(int argc, char** argv);
  /// Writes the help text, showing the current values as defaults.
  void help(std::ostream& os) const;

  bool is_test_name_matching(const std::string& name) const;
  bool is_test_tags_matching(TestTags t) const;
};

/// The options every harness reads.
extern Options opt;
/// The log of the current iteration, written by the harnesses when logging
/// is on (only ever with one thread) and printed after a failure's replay line.
extern std::ostringstream olog;

/// Indentation for log lines: two spaces per level.
struct ind {
  int level;
  explicit ind(int l) noexcept : level(l) {}
};
std::ostream& operator<<(std::ostream& os, const ind& i);

/// Runs the iterations of one test with the given seed, writing its progress
/// line (and replay line on failure) to os. True when every iteration passed.
bool run_one_test(Base* test, std::uint32_t seed, std::ostream& os);

/// The whole run of a test program: 0 when no selected test failed, else 1.
int run_registered_tests(int argc, char** argv);

}  // namespace Test
