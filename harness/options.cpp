// Command-line parsing, help text and test selection predicates of the runner.
//
// Unknown arguments are ignored on purpose: test programs may take options of
// their own and pass the whole argv to the runner.
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>

#include "harness/test.h"
#include "kernel/support/thread.h"

namespace Test {

namespace {

// Writes the offending option to stderr and exits with status 1. It is reached only when a
// value-taking option is the last argument, so nothing after it is parsed.
[[noreturn]] void missing_parameter(const char* option) {
  std::cerr << "Erroneous argument (" << option << ")" << std::endl
            << "  missing parameter" << std::endl;
  std::exit(1);
}

// Options are compared as whole strings, so "-list" does not match "-list-tags" and each branch
// below is reached only by its exact spelling.
bool is(const char* arg, const char* option) { return std::strcmp(arg, option) == 0; }

}  // namespace

// The defaults printed are the current field values, so after parse has run they show the parsed
// values rather than the built-in ones.
void Options::help(std::ostream& os) const {
  os << "Options for testing:" << std::endl
     << "\t-threads (unsigned int) default: " << threads << std::endl
     << "\t\tnumber of threads to use. If 0, as many threads as there are cores are used.\n"
     << "\t\tThreaded execution and logging can not be used at the same time." << std::endl
     << "\t-seed (unsigned int or \"time\") default: " << seed << std::endl
     << "\t\tseed for random number generator (unsigned int)," << std::endl
     << "\t\tor \"time\" for a random seed based on current time" << std::endl
     << "\t-replay (unsigned int)\n"
     << "\t\treplay the exact -test name once, on one thread\n"
     << "\t-fixprob (unsigned int) default: " << fixprob << std::endl
     << "\t\t1/fixprob is the probability of computing a fixpoint" << std::endl
     << "\t-iter (unsigned int) default: " << iter << std::endl
     << "\t\tthe number of iterations" << std::endl
     << "\t-test (string) default: (none)" << std::endl
     << "\t\tsimple pattern for the tests to run" << std::endl
     << "\t\tprefixing with \"-\" negates the pattern" << std::endl
     << "\t\tprefixing with \"^\" requires a match at the beginning" << std::endl
     << "\t\tmultiple pattern-options may be given" << std::endl
     << "\t-tag (";
  // Entries are printed in tag_names order. The separator goes before every entry except the
  // first, which is found by comparing the entry's address with the start of the array.
  for (const TagName& t : tag_names) {
    if (&t != tag_names) os << "|";
    os << t.name;
  }
  os << "|all) default: (none)" << std::endl
     << "\t\ttag for the tests to run" << std::endl
     << "\t\tmultiple tag-options may be given" << std::endl
     << "\t-start (string) default: (none)" << std::endl
     << "\t\tsimple pattern for the first test to run" << std::endl
     << "\t-log" << std::endl
     << "\t\tlog execution of tests" << std::endl
     << "\t\tthe optional argument determines the style of the log" << std::endl
     << "\t\twith text as the default style" << std::endl
     << "\t-stop (boolean) default: " << (stop ? "true" : "false") << std::endl
     << "\t\tstop on first error or continue" << std::endl
     << "\t-list" << std::endl
     << "\t\toutput list of all test cases and exit" << std::endl
     << "\t-list-tags" << std::endl
     << "\t\toutput list of known test tags and exit" << std::endl
     << "\t-list-with-tags" << std::endl
     << "\t\toutput list of all test cases with tags and exit" << std::endl;
}

// Walks argv once, skipping argv[0]. Value-taking options consume the next argument through
// argv[++i]. A later occurrence overwrites an earlier one, except -test and -tag, which
// accumulate. Unrecognized arguments match no branch and are passed over.
void Options::parse(int argc, char** argv) {
  for (int i = 1; i < argc; i++) {
    const char* a = argv[i];
    // Options that take a value: the value must follow.
    const bool takes_value = is(a, "-threads") || is(a, "-seed") || is(a, "-replay") ||
                             is(a, "-iter") || is(a, "-fixprob") || is(a, "-test") ||
                             is(a, "-tag") || is(a, "-start") || is(a, "-stop");
    // Help is acted on when it is reached, so arguments after it are never parsed and none of the
    // checks after the loop run.
    if (is(a, "-help") || is(a, "--help")) {
      help(std::cerr);
      std::exit(0);
    }
    // This check comes before any branch reads argv[++i], so every value read below is in range.
    // For example, {prog, "-iter"} exits here.
    if (takes_value && i + 1 >= argc) missing_parameter(a);
    if (is(a, "-threads")) {
      // atoi yields 0 for non-numeric text, and 0 is then replaced by the core count from npu. As
      // a result, threads is never 0 after this branch.
      threads = static_cast<std::uint32_t>(std::atoi(argv[++i]));
      if (threads == 0) threads = Tarvane::Support::Thread::npu();
    } else if (is(a, "-seed") || is(a, "-replay")) {
      replay = is(a, "-replay");
      const char* v = argv[++i];
      seed = is(v, "time") ? static_cast<std::uint32_t>(std::time(nullptr))
                           : static_cast<std::uint32_t>(std::atoi(v));
    } else if (is(a, "-iter")) {
      iter = static_cast<std::uint32_t>(std::atoi(argv[++i]));
    } else if (is(a, "-fixprob")) {
      fixprob = static_cast<std::uint32_t>(std::atoi(argv[++i]));
    } else if (is(a, "-test")) {
      // Only the first character is inspected. "-foo" excludes names containing "foo", "^foo"
      // requires names starting with "foo", and anything else requires "foo" as a substring. The
      // pattern keeps a pointer into argv.
      const char* p = argv[++i];
      if (p[0] == '-')
        patterns.emplace_back(EXCLUDES, p + 1);
      else if (p[0] == '^')
        patterns.emplace_back(PREFIX, p + 1);
      else
        patterns.emplace_back(CONTAINS, p);
    } else if (is(a, "-tag")) {
      const char* t = argv[++i];
      bool known = false;
      // Every tag_names entry with this name ORs in its bit, and "all" ORs in every bit of
      // TestTags::all. Unlike an unknown option, an unknown tag is fatal.
      for (const TagName& n : tag_names)
        if (is(t, n.name)) {
          tags |= n.bit;
          known = true;
        }
      if (is(t, "all")) {
        tags |= TestTags::all().bits();
        known = true;
      }
      if (!known) {
        std::cerr << "Erroneous argument (-tag)" << std::endl
                  << "  unknown tag: " << t << std::endl;
        std::exit(1);
      }
    } else if (is(a, "-start")) {
      start = argv[++i];
    } else if (is(a, "-log")) {
      log = true;
    } else if (is(a, "-stop")) {
      // Only the first character is read: "f…" clears stop, "t…" sets it, and any other value
      // keeps the previous setting.
      const char* b = argv[++i];
      if (b[0] == 'f')
        stop = false;
      else if (b[0] == 't')
        stop = true;
    } else if (is(a, "-list")) {
      list = true;
    } else if (is(a, "-list-tags")) {
      list_tags = true;
    } else if (is(a, "-list-with-tags")) {
      list_with_tags = true;
    }
  }
  // Replay accepts exactly one plain -test pattern, with no "-" or "^" prefix, and no -start. It
  // then forces one thread and one iteration, so the given seed drives a single run.
  if (replay) {
    if (patterns.size() != 1 || patterns[0].first != CONTAINS || start != nullptr) {
      std::cerr << "-replay requires one exact -test name." << std::endl;
      std::exit(1);
    }
    threads = 1;
    iter = 1;
  } else if (threads >= 2 && log) {
    std::cerr << "Logging and multi threading can not be used jointly." << std::endl;
    std::exit(1);
  }
}

// In replay mode the single pattern must equal the whole name. Otherwise any exclude hit rejects
// the name, and the contains and prefix patterns are ORed. With "-slow", "^Int" and "Set",
// "Int::Linear" passes, "Int::slow" fails on the exclude, and "Bool::And" fails because positive
// patterns exist but none hits.
bool Options::is_test_name_matching(const std::string& name) const {
  if (replay) return patterns.size() == 1 && name == patterns[0].second;
  if (patterns.empty()) return true;
  bool positive_exists = false;
  bool positive_hit = false;
  // The loop does not return early on a positive hit, so that a later exclude can still reject the
  // name.
  for (const Pattern& p : patterns) {
    switch (p.first) {
      case EXCLUDES:
        if (name.find(p.second) != std::string::npos) return false;
        break;
      case CONTAINS:
        positive_exists = true;
        if (!positive_hit && name.find(p.second) != std::string::npos) positive_hit = true;
        break;
      case PREFIX:
        positive_exists = true;
        // Compares the first strlen(pattern) characters of the name with the pattern, so a pattern
        // longer than the name never matches.
        if (!positive_hit && name.compare(0, std::strlen(p.second), p.second) == 0)
          positive_hit = true;
        break;
    }
  }
  return !positive_exists || positive_hit;
}

// An empty mask selects every test. Otherwise a test needs at least one bit in common with the
// requested tags.
bool Options::is_test_tags_matching(TestTags t) const { return tags == 0 || (tags & t.bits()) != 0; }

}  // namespace Test
