// Parsing benchmark: generates FlatZinc files of 10^5 and 10^6 constraints
// (linear relations with annotations, reified comparisons, clauses and
// all-different over array literals, as compilers write them), then parses
// each, and parses and builds the space, in a child process of its own, and
// prints CPU time (and wall time), MB/s of CPU time and peak resident memory. Time and memory per
// constraint stay flat when the work is linear.
//
//   bench-fzn-parse [--dir DIR] [N ...]
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "flatzinc/model.h"
#include "flatzinc/space.h"

using namespace Tarvane::FlatZinc;

namespace {

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

struct Sample {
  double seconds = 0;
  double cpu = 0;
  double peakMB = 0;
  bool ok = false;
};

template <class F>
Sample in_child(F work) {
  Sample s;
  std::fflush(stdout);
  double start = now();
  pid_t pid = fork();
  if (pid == 0) {
    bool ok = false;
    try {
      ok = work();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
    }
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  s.seconds = now() - start;
  s.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  s.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  s.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return s;
}

/// A model of n constraints over n / 4 variables.
void generate(const std::string& path, long n) {
  std::ofstream out(path);
  long vars = n / 4 + 8;
  out << "predicate fzn_all_different_int(array [int] of var int: x);\n";
  out << "array [1..3] of int: c = [2, -3, 1];\n";
  for (long i = 0; i < vars; ++i) out << "var 0..1000: x" << i << " :: var_is_introduced;\n";
  for (long i = 0; i < vars; ++i) out << "var bool: b" << i << ";\n";
  unsigned long r = 12345;
  auto rnd = [&r](long m) {
    r = r * 6364136223846793005UL + 1442695040888963407UL;
    return static_cast<long>((r >> 33) % static_cast<unsigned long>(m));
  };
  for (long k = 0; k < n; ++k) {
    long a = rnd(vars), b = rnd(vars), d = rnd(vars);
    switch (k % 4) {
    case 0:
      out << "constraint int_lin_le(c, [x" << a << ", x" << b << ", x" << d << "], " << rnd(2000)
          << ") :: mzn_path(\"m.mzn|" << k << "\") :: domain;\n";
      break;
    case 1: out << "constraint int_le_reif(x" << a << ", x" << b << ", b" << d << ");\n"; break;
    case 2: out << "constraint bool_clause([b" << a << ", b" << b << "], [b" << d << "]);\n"; break;
    default:
      out << "constraint fzn_all_different_int([x" << a << ", x" << b << ", x" << d << ", " << rnd(1000)
          << "]) :: defines_var(x" << a << ");\n";
    }
  }
  out << "solve :: int_search([x0, x1, x2], first_fail, indomain_min, complete) satisfy;\n";
}

}  // namespace

int main(int argc, char* argv[]) {
  std::string dir = "/tmp";
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--dir" && i + 1 < argc) dir = argv[++i];
    else sizes.push_back(std::atol(a.c_str()));
  }
  if (sizes.empty()) sizes = {100000, 1000000};
  std::printf("%11s %6s %9s %9s %8s %8s %11s %11s %8s %7s\n", "constraints", "MB", "parse s", "(wall)", "MB/s",
              "peak MB", "+build s", "(wall)", "peak MB", "us/con");
  for (long n : sizes) {
    std::string path = dir + "/bench-fzn-" + std::to_string(n) + ".fzn";
    generate(path, n);
    struct stat st{};
    stat(path.c_str(), &st);
    double mb = static_cast<double>(st.st_size) / 1e6;
    Sample p = in_child([&] {
      Model m;
      parse_file(path, m);
      return m.constraints.size() == static_cast<std::size_t>(n);
    });
    Sample b = in_child([&] {
      auto m = std::make_shared<Model>();
      parse_file(path, *m);
      FlatZincSpace s(m);
      s.build(registry());
      return true;
    });
    std::printf("%11ld %6.1f %9.3f %9.3f %8.1f %8.1f %11.3f %11.3f %8.1f %7.2f%s\n", n, mb, p.cpu, p.seconds,
                mb / p.cpu, p.peakMB, b.cpu, b.seconds, b.peakMB, b.cpu * 1e6 / static_cast<double>(n),
                p.ok && b.ok ? "" : "  (failed)");
    if (std::getenv("KEEP") == nullptr) std::remove(path.c_str());
  }
  return 0;
}
