// Front-end overhead: queens (all solutions) and Golomb rulers (proven
// optimum) solved through tarvane-fzn's solving loop from FlatZinc text
// (parse, build, search, printing every solution to a discarded stream)
// against the same models written directly as C++ programs on the kernel
// (the same variables, propagators, branching and engine). Each side
// repeats until a second of CPU time has passed; the ratio fzn / C++ is the
// front end's cost.
//
//   bench-fzn-models
#include <ctime>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "bench/flatzinc/fzn-models.h"
#include "flatzinc/driver.h"
#include "kernel/kernel.h"

using namespace Tarvane;

namespace {

/// Process CPU seconds: the machine may be shared, and both sides run on one thread.
double now() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

/// Mean seconds of f over repeated runs totalling at least a second.
template <class F>
double timed(F f) {
  int runs = 0;
  double start = now(), t;
  do {
    f();
    ++runs;
    t = now() - start;
  } while (t < 1.0);
  return t / runs;
}

/// The queens of FznModels::queens as a C++ model.
class Queens : public Space {
public:
  IntVarArray q;
  explicit Queens(int n) : q(*this, n, 0, n - 1) {
    IntVarArgs u, d;
    for (int i = 0; i < n; ++i) {
      u << IntVar(*this, Int::Limits::min, Int::Limits::max);
      d << IntVar(*this, Int::Limits::min, Int::Limits::max);
      linear(*this, IntArgs{1, -1}, IntVarArgs{u[i], q[i]}, IRT_EQ, i);
      linear(*this, IntArgs{1, -1}, IntVarArgs{d[i], q[i]}, IRT_EQ, -i);
    }
    distinct(*this, q, IPL_VAL);
    distinct(*this, u, IPL_VAL);
    distinct(*this, d, IPL_VAL);
    branch(*this, q, INT_VAR_SIZE_MIN(), INT_VAL_MIN());
  }
  Queens(Queens& s) : Space(s) { q.update(*this, s.q); }
  Space* copy() override { return new Queens(*this); }
};

/// The ruler of FznModels::golomb as a C++ model.
class Golomb : public Space {
public:
  IntVarArray m;
  explicit Golomb(int n) : m(*this, n, 0, n * n) {
    rel(*this, m[0], IRT_EQ, 0);
    for (int i = 0; i + 1 < n; ++i) rel(*this, m[i], IRT_LE, m[i + 1]);
    IntVarArgs d;
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) {
        IntVar dij(*this, 1, n * n);
        linear(*this, IntArgs{1, -1, -1}, IntVarArgs{m[j], m[i], dij}, IRT_EQ, 0);
        d << dij;
      }
    distinct(*this, d);
    branch(*this, IntVarArgs(m), INT_VAR_NONE(), INT_VAL_MIN());
  }
  Golomb(Golomb& s) : Space(s) { m.update(*this, s.m); }
  Space* copy() override { return new Golomb(*this); }
  void constrain(const Space& b) override {
    rel(*this, m[m.size() - 1], IRT_LE, static_cast<const Golomb&>(b).m[m.size() - 1].val());
  }
};

std::string write_temp(const std::string& text) {
  char name[] = "/tmp/bench-fzn-XXXXXX";
  int fd = mkstemp(name);
  if (fd >= 0) close(fd);
  std::ofstream(name) << text;
  return name;
}

long fzn_solutions(const std::string& file, bool all) {
  FlatZinc::SolveOptions o;
  o.all = all;
  std::ostringstream out, err;
  FlatZinc::solve_file(file, o, out, err);
  std::string s = out.str();
  long n = 0;
  for (std::size_t p = s.find("----------"); p != std::string::npos; p = s.find("----------", p + 1)) ++n;
  return n;
}

}  // namespace

int main() {
  std::printf("%-10s %10s %12s %12s %7s\n", "model", "solutions", "fzn ms", "C++ ms", "ratio");
  for (int n : {8, 10, 11}) {
    std::string file = write_temp(FznModels::queens(n));
    long fznCount = 0, cppCount = 0;
    double f = timed([&] { fznCount = fzn_solutions(file, true); });
    double c = timed([&] {
      Search::Options o;
      Queens* root = new Queens(n);
      Search::Engine* e = Search::dfsengine(root, o);
      delete root;
      cppCount = 0;
      while (Space* s = e->next()) {
        ++cppCount;
        delete s;
      }
      delete e;
    });
    std::printf("queens %-3d %10ld %12.2f %12.2f %7.2f%s\n", n, fznCount, f * 1e3, c * 1e3, f / c,
                fznCount == cppCount ? "" : "  (counts differ)");
    std::remove(file.c_str());
  }
  for (int n : {7, 8, 9}) {
    std::string file = write_temp(FznModels::golomb(n));
    double f = timed([&] { fzn_solutions(file, false); });
    double c = timed([&] {
      Search::Options o;
      Golomb* root = new Golomb(n);
      Search::Engine* e = Search::babengine(root, o);
      delete root;
      while (Space* s = e->next()) delete s;
      delete e;
    });
    std::printf("golomb %-3d %10s %12.2f %12.2f %7.2f\n", n, "-", f * 1e3, c * 1e3, f / c);
    std::remove(file.c_str());
  }
  return 0;
}
