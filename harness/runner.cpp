// Running the selected tests: per-test seeding, progress and replay lines,
// the sequential and the threaded executions, and the final summary.
//
// Seeds are derived from one generator by raw steps, one per test (or one per
// executor in threaded mode, each executor then stepping its own generator
// per test). Within a test each iteration re-seeds the test's generator from
// its own state and reports that state as the iteration seed, so a replay run
// that hands the printed seed to the test reproduces exactly that iteration.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iomanip>
#include <iostream>
#include <mutex>

#include "harness/test.h"
#include "kernel/exception.h"
#include "kernel/support/thread.h"

namespace Test {

namespace {

// Writes a command line that reruns only this iteration: the seed, -fixprob only when it differs
// from the default, and the test name. With logging on, the accumulated log follows.
void replay_line(Base* test, std::uint32_t seed, std::ostream& os) {
  os << "Options: -replay " << seed;
  if (opt.fixprob != Options::deffixprob) os << " -fixprob " << opt.fixprob;
  os << " -test " << test->name() << std::endl;
  if (opt.log) os << olog.str();
}

// Shared by all executors of one threaded run. next is the first unclaimed test index, passed and
// failed are running totals, and active counts executors still working. The executor that brings
// active to zero sets done under done_mutex to wake the waiting caller, and output serializes
// writes to std::cout.
struct TestRunState {
  const std::vector<Base*>& tests;
  const Options* options;
  std::mutex output;
  std::atomic<std::int64_t> next{0};
  std::atomic<std::int64_t> passed{0};
  std::atomic<std::int64_t> failed{0};
  std::atomic<int> active;
  std::mutex done_mutex;
  std::condition_variable done_cv;
  bool done = false;

  TestRunState(const std::vector<Base*>& t, const Options* o, int threads)
      : tests(t), options(o), active(threads) {}
};

}  // namespace

/// One worker of the threaded run; claims chunks of the selected tests.
class TestExecutor : public Tarvane::Support::Runnable {
public:
  TestExecutor(TestRunState* state, std::uint32_t seed) : Runnable(true), state_(state), seed_(seed) {}
  void run() override;

private:
  TestRunState* state_;
  // Seeds this executor's own generator, from which each test it runs receives its seed.
  std::uint32_t seed_;
};

void TestExecutor::run() {
  TestRunState& st = *state_;
  Tarvane::Support::Rnd rnd(seed_);
  const std::int64_t n = static_cast<std::int64_t>(st.tests.size());
  const bool stop = st.options->stop;
  bool quit = false;
  while (!quit) {
    // Large claims while much is left, single tests near the end so that the
    // executors finish together.
    std::int64_t remaining = n - st.next.load();
    std::int64_t executors = st.active.load();
    // Example with 4 executors: more than 500 remaining gives chunks of 25, more than 200 gives
    // 10, more than 100 gives 5, more than 40 gives 2, otherwise 1. remaining is read without
    // claiming anything, so it only sizes the chunk. The fetch_add alone decides which indices
    // this executor owns.
    std::int64_t size = 125 * executors < remaining  ? 25
                        : 50 * executors < remaining ? 10
                        : 25 * executors < remaining ? 5
                        : 10 * executors < remaining ? 2
                                                     : 1;
    std::int64_t first = st.next.fetch_add(size);
    // If other executors already claimed past the end, this one stops. The inner loop also clamps
    // at n, because the last chunk can overrun.
    if (first >= n) break;
    for (std::int64_t i = first; i < first + size && i < n; i++) {
      // With stop set, a failure in any executor prevents this one from starting further tests.
      // Tests already under way elsewhere still finish.
      if (stop && st.failed.load() > 0) {
        quit = true;
        break;
      }
      // Output is collected per test and written whole under the output lock, so lines from
      // different executors do not interleave.
      std::ostringstream out;
      // The seed a test gets depends on which executor claims it, so threaded seeds are not
      // reproducible from -seed alone; the replay line carries the exact seed.
      bool ok = run_one_test(st.tests[static_cast<std::size_t>(i)], rnd.next(), out);
      (ok ? st.passed : st.failed).fetch_add(1);
      std::lock_guard<std::mutex> lock(st.output);
      std::cout << out.str() << std::flush;
    }
    if (stop && st.failed.load() > 0) quit = true;
  }
  // fetch_sub returns the previous count, so 1 means this is the last executor to finish.
  if (st.active.fetch_sub(1) == 1) {
    std::lock_guard<std::mutex> lock(st.done_mutex);
    st.done = true;
    st.done_cv.notify_all();
  }
}

// Seeds the test's generator with the given seed, or with the command-line seed in replay mode,
// then runs opt.iter iterations and writes one "+" per passing iteration. Before each iteration
// the generator is reseeded from its own state, and that state is kept for the replay line. The
// function returns false at the first failing iteration or on a Tarvane::Exception.
bool run_one_test(Base* test, std::uint32_t seed, std::ostream& os) {
  if (opt.replay) seed = opt.seed;
  os << test->name() << " " << std::flush;
  test->rand.seed(seed);
  // Set before the loop so the exception handler always has a seed to report.
  std::uint32_t iteration_seed = test->rand.state();
  try {
    for (std::uint32_t k = 0; k < opt.iter; k++) {
      test->rand.seed(test->rand.state());
      iteration_seed = test->rand.state();
      if (test->run()) {
        os << "+" << std::flush;
      } else {
        os << "-" << std::endl;
        replay_line(test, iteration_seed, os);
        return false;
      }
    }
  } catch (const Tarvane::Exception& e) {
    os << "Exception in \"Tarvane::" << e.what() << "." << std::endl << "Stopping..." << std::endl;
    replay_line(test, iteration_seed, os);
    return false;
  }
  os << std::endl;
  return true;
}

// Resets and parses the options, then either prints a listing and returns 0, or runs the selection
// and returns 1 if any test failed.
int run_registered_tests(int argc, char** argv) {
  opt = Options();
  opt.parse(argc, argv);

  if (opt.list_tags) {
    for (const TagName& t : tag_names) std::cout << t.name << std::endl;
    return 0;
  }
  // Sorting happens before both listing and selection, so -start sees the same order the listing
  // shows.
  Base::sort();
  if (opt.list || opt.list_with_tags) {
    for (Base* t = Base::tests(); t != nullptr; t = t->next()) {
      std::cout << t->name();
      if (opt.list_with_tags) {
        std::cout << " [";
        bool first = true;
        for (const TagName& n : tag_names)
          if (t->tags().bits() & n.bit) {
            std::cout << (first ? "" : ",") << n.name;
            first = false;
          }
        std::cout << "]";
      }
      std::cout << std::endl;
    }
    return 0;
  }

  std::vector<Base*> selected;
  // Tests are skipped until the first name containing the -start text. From there on, including
  // that test itself, the name and tag filters decide selection.
  bool started = opt.start == nullptr;
  for (Base* t = Base::tests(); t != nullptr; t = t->next()) {
    if (!started) {
      if (t->name().find(opt.start) == std::string::npos) continue;
      started = true;
    }
    if (opt.is_test_name_matching(t->name()) && opt.is_test_tags_matching(t->tags()))
      selected.push_back(t);
  }
  // The single exact pattern must select exactly one test, after the tag filter has been applied.
  if (opt.replay && selected.size() != 1) {
    std::cerr << "-replay requires exactly one registered test." << std::endl;
    return 1;
  }

  const auto begin = std::chrono::steady_clock::now();
  std::int64_t passed = 0, failed = 0;
  // In sequential mode, test i receives the i-th value of a generator seeded with opt.seed, so the
  // same seed and selection give each test the same seed on every run.
  if (opt.threads < 2) {
    Tarvane::Support::Rnd rnd(opt.seed);
    for (Base* t : selected) {
      if (run_one_test(t, rnd.next(), std::cout)) {
        passed++;
      } else {
        failed++;
        if (opt.stop) break;
      }
    }
  } else {
    const int threads = static_cast<int>(opt.threads);
    // state lives in this frame. The wait below keeps it alive until the last executor has
    // signalled done.
    TestRunState state(selected, &opt, threads);
    Tarvane::Support::Rnd rnd(opt.seed);
    for (int k = 0; k < threads; k++)
      Tarvane::Support::Thread::run(new TestExecutor(&state, rnd.next()));
    std::unique_lock<std::mutex> lock(state.done_mutex);
    // The predicate handles spurious wakeups and the case where done was already set before the
    // wait began.
    state.done_cv.wait(lock, [&state] { return state.done; });
    passed = state.passed.load();
    failed = state.failed.load();
  }
  const auto nanos =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - begin).count();

  const std::int64_t n = static_cast<std::int64_t>(selected.size());
  // "not run" is nonzero only when stop cut the run short. For example, 10 selected with the third
  // test failing gives 3 ran, 2 passed, 1 failed and 7 not run.
  std::cout << "\nTest summary: " << n << " selected, " << (passed + failed) << " ran, " << passed
            << " passed, " << failed << " failed, " << (n - passed - failed) << " not run." << std::endl;
  // Dividing by 1e6 gives milliseconds and then by 1000 gives seconds, printed with three
  // decimals.
  std::cout << "Elapsed time: " << std::fixed << std::setprecision(3)
            << static_cast<double>(nanos) / 1e6 / 1000.0 << " s." << std::endl;
  return failed > 0 ? 1 : 0;
}

}  // namespace Test
