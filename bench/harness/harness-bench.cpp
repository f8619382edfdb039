// Wall time of the test-int program on one and on two threads, and the
// speed-up of the threaded runner. Runs test-int as a child process, so the
// figures include everything a user waits for.
//
// Usage: harness-bench [iterations] [repetitions] [further test-int options]
// e.g. harness-bench 8 2 -test -InterDistance::Var leaves out the three
// heavy, adjacent inter-distance tests that otherwise land in one claimed
// chunk and bound the speed-up.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>

namespace {

struct Timing {
  double wall;
  double cpu;  // user + system time of the child
};

double children_cpu() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

Timing run(const std::string& args) {
  const std::string cmd = std::string(TEST_INT) + " " + args + " > /dev/null";
  const double cpu_before = children_cpu();
  const auto begin = std::chrono::steady_clock::now();
  const int status = std::system(cmd.c_str());
  const auto end = std::chrono::steady_clock::now();
  if (status != 0) {
    std::fprintf(stderr, "harness-bench: '%s' failed with status %d\n", cmd.c_str(), status);
    std::exit(1);
  }
  return {std::chrono::duration<double>(end - begin).count(), children_cpu() - cpu_before};
}

}  // namespace

int main(int argc, char** argv) {
  const int iterations = argc > 1 ? std::atoi(argv[1]) : 6;
  const int repetitions = argc > 2 ? std::atoi(argv[2]) : 3;
  std::string common = "-tag standard -tag check -stop false -seed 1 -iter " + std::to_string(iterations);
  for (int i = 3; i < argc; i++) common += std::string(" ") + argv[i];
  Timing best1{1e300, 0}, best2{1e300, 0};
  // Best of several runs: other load on the machine only ever adds time.
  for (int r = 0; r < repetitions; r++) {
    const Timing t1 = run(common + " -threads 1");
    if (t1.wall < best1.wall) best1 = t1;
    const Timing t2 = run(common + " -threads 2");
    if (t2.wall < best2.wall) best2 = t2;
  }
  std::printf("test-int %s\n", common.c_str());
  std::printf("  1 thread : %8.3f s wall, %8.3f s cpu (best of %d)\n", best1.wall, best1.cpu, repetitions);
  std::printf("  2 threads: %8.3f s wall, %8.3f s cpu (best of %d)\n", best2.wall, best2.cpu, repetitions);
  std::printf("  speed-up : %8.2fx (target >= 1.70x)\n", best1.wall / best2.wall);
  // cpu / wall of the one-thread run is the share of a core the machine gave
  // it; far below 1, other load decides the figures and the speed-up is void.
  const double share = best1.cpu / best1.wall;
  std::printf("  core share of the 1-thread run: %.2f%s\n", share,
              share < 0.9 ? " (machine busy: speed-up not meaningful)" : "");
  std::printf("  cores used by the 2-thread run: %.2f\n", best2.cpu / best2.wall);
  return 0;
}
