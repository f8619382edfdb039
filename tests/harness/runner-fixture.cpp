// A test program for the runner's own tests: a handful of registered tests
// with known behaviour (always pass, fail on a random draw, throw, various
// tags). runner-test runs it with different command lines.
#include <string>

#include "harness/test.h"
#include "kernel/exception.h"

namespace {

class Pass : public Test::Base {
public:
  Pass(const std::string& name, Test::TestTags tags) : Base(name, tags) {}
  bool run() override {
    rand(100);
    return true;
  }
};

/// Fails on roughly every fifth iteration; logs its draws so that a replay
/// can be compared with the failing run.
class Sometimes : public Test::Base {
public:
  Sometimes() : Base("Runner::Sometimes", Test::TestTags::CHECK) {}
  bool run() override {
    unsigned a = rand(1000), b = rand(5);
    // Like the harnesses, keep only the log of the current iteration.
    Test::olog.str("");
    if (Test::opt.log) Test::olog << Test::ind(1) << "draws " << a << " " << b << std::endl;
    return b != 0;
  }
};

class Throws : public Test::Base {
public:
  Throws() : Base("Runner::Throws", Test::TestTags::CHECK) {}
  bool run() override {
    if (rand(3) == 0) throw Tarvane::Exception("Int::fixture", "boom");
    return true;
  }
};

Pass always("Runner::Always", Test::TestTags::STANDARD);
Pass alpha("Alpha", Test::TestTags::STANDARD);
Pass alphabet("Alphabet", Test::TestTags::STANDARD | Test::TestTags::SWEEP);
Pass tagless("Runner::Tagless", Test::TestTags(0));
Sometimes sometimes;
Throws throws_;

class Default : public Test::Base {
public:
  Default() : Base("Runner::Default") {}
  bool run() override { return true; }
} default_tags;

}  // namespace

int main(int argc, char** argv) { return Test::run_registered_tests(argc, argv); }
