// Reading benchmark: generates a 2000x2000 full integer matrix and a
// 3000-node lower-diagonal triangle (plus half-size twins to show that time
// grows linearly), reads each through the library (and through the
// tarvane-instance tool when it is built), and prints
//   - MB/s and the time ratio to a minimal std::from_chars loop over the same
//     file in the same run (target: within 2x),
//   - peak memory of a process that does nothing but that read, against
//     file size + 12 B per value + 16 MB,
//   - the time ratio between the two sizes against the ratio of their values.
// Then TSPLIB coordinate files of 5*10^4 and 10^5 nodes with decimal coordinates, read
// with the ready spec specs/tsplib.spec, against a from_chars loop over the
// same doubles (target: within 2x).
// Each measured read runs in a child process so that its peak resident size
// is its own.
//
// Under load the wall-time ratio wanders with the scheduler; the coordinate
// lines also print the ratio of the processes' CPU times.
//
//   read-bench [--tool PATH] [--dir DIR] [--runs N] [--part matrices|coordinates]
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "instance/instance.h"

using namespace Tarvane::Instance;

namespace {

struct Sample {
  double seconds = 0;
  double cpuSeconds = 0;  // user + system time of the reading process
  double peakMB = 0;
  bool ok = false;
};

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// Runs `work` in a child process; returns its wall time and peak resident size.
template <class F>
Sample in_child(F work) {
  Sample s;
  std::fflush(stdout);  // a child that reopens stdout would flush our buffer again
  double start = now();
  pid_t pid = fork();
  if (pid == 0) {
    // A fresh process starts with the default allocation thresholds; the
    // parent's large frees have raised them, which a child would inherit.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    _exit(work() ? 0 : 1);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  s.seconds = now() - start;
  s.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  s.peakMB = usage.ru_maxrss / 1024.0;
  s.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return s;
}

template <class F>
Sample best_of(int runs, F work) {
  Sample best;
  for (int i = 0; i < runs; ++i) {
    Sample s = in_child(work);
    if (!s.ok) return s;
    if (i == 0 || s.seconds < best.seconds) best.seconds = s.seconds;
    if (i == 0 || s.cpuSeconds < best.cpuSeconds) best.cpuSeconds = s.cpuSeconds;
    best.peakMB = std::max(best.peakMB, s.peakMB);
    best.ok = true;
  }
  return best;
}

/// Writes "n" and then the values read by `layout` for an n by n matrix, as
/// rows of blank-separated integers below 100000.
std::int64_t write_matrix(const std::string& path, int n, bool triangle) {
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> dist(0, 99999);
  std::string out = std::to_string(n) + "\n";
  std::int64_t values = 0;
  char buf[16];
  for (int i = 0; i < n; ++i) {
    int cols = triangle ? i + 1 : n;
    for (int j = 0; j < cols; ++j) {
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, dist(rng));
      out.append(buf, end);
      out += j + 1 < cols ? ' ' : '\n';
      ++values;
    }
  }
  std::ofstream(path, std::ios::binary) << out;
  return values;
}

/// The minimal reference: the file read whole, integers converted by
/// from_chars into one vector, blanks skipped by hand.
bool from_chars_loop(const std::string& path, std::int64_t expected) {
  std::string text = read_file(path);
  std::vector<std::int64_t> values;
  values.reserve(static_cast<std::size_t>(expected) + 1);
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    while (p < end && (*p == ' ' || *p == '\n' || *p == '\t' || *p == '\r')) ++p;
    if (p == end) break;
    std::int64_t v;
    auto [next, ec] = std::from_chars(p, end, v);
    if (ec != std::errc()) return false;
    values.push_back(v);
    p = next;
  }
  return static_cast<std::int64_t>(values.size()) == expected + 1;
}

bool library_read(const std::string& specText, const std::string& path, int n) {
  try {
    Data d = Spec::parse(specText, "bench.spec").read(path);
    // Spot checks only: copying the matrix out would add to the peak.
    return d.size("m") == n && d.size("m", Tarvane::IntArgs{n - 1}) == n;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "read failed: %s\n", e.what());
    return false;
  }
}

bool tool_read(const std::string& tool, const std::string& specPath, const std::string& path) {
  if (!freopen("/dev/null", "w", stdout)) return false;
  execl(tool.c_str(), tool.c_str(), "-spec", specPath.c_str(), path.c_str(), static_cast<char*>(nullptr));
  return false;
}

/// Writes a TSPLIB EUC_2D file of n nodes with two-decimal coordinates.
void write_coordinates(const std::string& path, int n) {
  std::mt19937 rng(54321);
  std::uniform_int_distribution<int> dist(0, 9999999);
  std::string out = "NAME : bench\nTYPE : TSP\nDIMENSION : " + std::to_string(n) +
                    "\nEDGE_WEIGHT_TYPE : EUC_2D\nNODE_COORD_SECTION\n";
  char buf[64];
  for (int i = 1; i <= n; ++i) {
    int x = dist(rng), y = dist(rng);
    int len = std::snprintf(buf, sizeof buf, "%d %d.%02d %d.%02d\n", i, x / 100, x % 100, y / 100, y % 100);
    out.append(buf, static_cast<std::size_t>(len));
  }
  out += "EOF\n";
  std::ofstream(path, std::ios::binary) << out;
}

/// The reference for coordinates: every number after the section header
/// converted by from_chars as a double.
bool from_chars_doubles(const std::string& path, int n) {
  std::string text = read_file(path);
  std::vector<double> values;
  values.reserve(3 * static_cast<std::size_t>(n));
  const char* p = text.data() + text.find("NODE_COORD_SECTION") + 18;
  const char* end = text.data() + text.size();
  while (p < end) {
    while (p < end && (*p == ' ' || *p == '\n' || *p == '\t' || *p == '\r')) ++p;
    if (p == end || *p == 'E') break;
    double v;
    auto [next, ec] = std::from_chars(p, end, v);
    if (ec != std::errc()) return false;
    values.push_back(v);
    p = next;
  }
  return values.size() == 3 * static_cast<std::size_t>(n);
}

bool library_read_coordinates(const Spec& spec, const std::string& path, int n) {
  try {
    Data d = spec.read(path);
    return d.size("x") == n && d.size("y") == n;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "read failed: %s\n", e.what());
    return false;
  }
}

struct Case {
  const char* title;
  int n;
  bool triangle;
};

/// Integer matrices: MB/s against the from_chars loop, peak memory, and the
/// time ratio between the two sizes of each shape.
bool bench_matrices(const std::string& tool, bool haveTool, const std::string& prefix, int runs) {
  std::printf("peak MB: resident peak of the reading process minus that of an empty one\n");
  std::printf("%-26s %9s %9s %9s %7s %9s %9s %9s\n", "file", "MB", "lib MB/s", "ref MB/s", "ratio", "peak MB",
              "target", "tool MB/s");

  const Case cases[] = {
      {"full 1000x1000", 1000, false},
      {"full 2000x2000", 2000, false},
      {"triangle 1500", 1500, true},
      {"triangle 3000", 3000, true},
  };
  double seconds[4] = {};
  std::int64_t cellCount[4] = {};
  int k = 0;
  for (const Case& c : cases) {
    std::string path = prefix + "-" + std::to_string(k) + ".txt";
    std::string specPath = prefix + "-" + std::to_string(k) + ".spec";
    std::int64_t values = write_matrix(path, c.n, c.triangle);
    std::string spec = std::string("n: int\nm[n][n]: int layout \"") + (c.triangle ? "LOWER_DIAG_ROW" : "FULL_MATRIX") +
                       "\"\n";
    std::ofstream(specPath) << spec;
    std::int64_t cells = static_cast<std::int64_t>(c.n) * c.n;
    struct stat info{};
    stat(path.c_str(), &info);
    double mb = static_cast<double>(info.st_size) / 1e6;
    // The children inherit the parent's resident pages: give the generator's
    // memory back and measure what an empty child costs now.
    malloc_trim(0);
    Sample empty = in_child([] { return true; });

    Sample lib = best_of(runs, [&] { return library_read(spec, path, c.n); });
    Sample ref = best_of(runs, [&] { return from_chars_loop(path, values); });
    Sample viaTool;
    if (haveTool) viaTool = best_of(runs, [&] { return tool_read(tool, specPath, path); });
    double peak = lib.peakMB - empty.peakMB;
    double target = mb + 12.0 * static_cast<double>(values) / 1e6 + 16.0;
    if (!lib.ok || !ref.ok) {
      std::printf("%-26s read failed\n", c.title);
      return false;
    }
    std::printf("%-26s %9.1f %9.1f %9.1f %7.2f %9.1f %9.1f", c.title, mb, mb / lib.seconds, mb / ref.seconds,
                lib.seconds / ref.seconds, peak, target);
    if (haveTool && viaTool.ok)
      std::printf(" %9.1f\n", mb / viaTool.seconds);
    else
      std::printf(" %9s\n", "-");
    std::printf("%-26s %lld values read, %lld matrix cells; peak per cell %.1f B beyond the file\n", "",
                static_cast<long long>(values), static_cast<long long>(cells),
                (peak - mb) * 1e6 / static_cast<double>(cells));
    seconds[k] = lib.seconds;
    cellCount[k] = values;
    std::remove(path.c_str());
    std::remove(specPath.c_str());
    ++k;
  }
  for (int i = 0; i < 4; i += 2)
    std::printf("linearity %s -> %s: values x%.2f, time x%.2f\n", cases[i].title, cases[i + 1].title,
                static_cast<double>(cellCount[i + 1]) / static_cast<double>(cellCount[i]), seconds[i + 1] / seconds[i]);
  return true;
}

/// TSPLIB coordinates: floating-point conversion through the ready spec.
bool bench_coordinates(const std::string& prefix, int runs) {
  Spec tsplib = Spec::load(std::string(TARVANE_SOURCE_DIR) + "/specs/tsplib.spec");
  for (int n : {50000, 100000}) {
    std::string path = prefix + "-coords.tsp";
    write_coordinates(path, n);
    struct stat info{};
    stat(path.c_str(), &info);
    double mb = static_cast<double>(info.st_size) / 1e6;
    malloc_trim(0);
    Sample lib = best_of(runs, [&] { return library_read_coordinates(tsplib, path, n); });
    Sample ref = best_of(runs, [&] { return from_chars_doubles(path, n); });
    if (!lib.ok || !ref.ok) {
      std::printf("coordinates %d: read failed\n", n);
      return false;
    }
    std::printf("tsplib coordinates %-7d %9.1f %9.1f %9.1f %7.2f   (target ratio: at most 2; CPU time ratio %.2f)\n",
                n, mb, mb / lib.seconds, mb / ref.seconds, lib.seconds / ref.seconds, lib.cpuSeconds / ref.cpuSeconds);
    std::remove(path.c_str());
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string tool = TARVANE_TOOL_PATH;
  std::string dir = "/tmp";
  int runs = 3;
  std::string part = "all";
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--tool") tool = argv[i + 1];
    if (a == "--dir") dir = argv[i + 1];
    if (a == "--runs") runs = std::atoi(argv[i + 1]);
    if (a == "--part") part = argv[i + 1];
  }
  const bool haveTool = access(tool.c_str(), X_OK) == 0;
  const std::string prefix = dir + "/tarvane-read-bench-" + std::to_string(getpid());

  if (part != "coordinates" && !bench_matrices(tool, haveTool, prefix, runs)) return 1;
  if (part != "matrices" && !bench_coordinates(prefix, runs)) return 1;
  if (!haveTool) std::printf("tool not found at %s (pass --tool PATH)\n", tool.c_str());
  return 0;
}
