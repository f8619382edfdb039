// Open lists: the time of one append for lists of 10^3 .. 10^6 items (it
// stays flat when appending is amortised constant), with unassigned items
// (the alias set is kept up to date) and with assigned ones (no alias work),
// and the time of cloning a space holding a list of n items per item (flat
// when cloning is linear in n).
//
//   bench-open-list [MAX_EXPONENT]   (default 6: up to 10^6 items)
//
// Each figure is the best of several repetitions, so that the other
// processes of a loaded machine distort it as little as possible.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "int/open-list.h"

using namespace Tarvane;

namespace {

class ListSpace : public Space {
public:
  OpenIntVarList list;
  std::vector<IntVar> vars;  // the items to append, created beforehand
  ListSpace(int n, bool assigned) {
    list = OpenIntVarList(*this, IntSet(0, 9), n);
    vars.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) vars.emplace_back(*this, assigned ? 3 : 0, assigned ? 3 : 9);
  }
  ListSpace(ListSpace& s) : Space(s) { list.update(*this, s.list); }
  Space* copy() override { return new ListSpace(*this); }
};

double seconds_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

/// Nanoseconds per append, best of reps.
double append_ns(int n, bool assigned, int reps) {
  double best = 1e30;
  for (int r = 0; r < reps; ++r) {
    ListSpace s(n, assigned);
    const auto t = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) s.list.append(s, s.vars[static_cast<std::size_t>(i)]);
    best = std::min(best, seconds_since(t));
    if (s.list.size() != n || s.failed()) std::abort();
  }
  return best * 1e9 / n;
}

/// Nanoseconds per item of one clone, best of reps.
double clone_ns(int n, int reps) {
  ListSpace s(n, false);
  for (int i = 0; i < n; ++i) s.list.append(s, s.vars[static_cast<std::size_t>(i)]);
  (void)s.status();
  double best = 1e30;
  for (int r = 0; r < reps; ++r) {
    const auto t = std::chrono::steady_clock::now();
    std::unique_ptr<ListSpace> c(static_cast<ListSpace*>(s.clone()));
    best = std::min(best, seconds_since(t));
    if (c->list.size() != n) std::abort();
  }
  return best * 1e9 / n;
}

}  // namespace

int main(int argc, char** argv) {
  const int maxExp = argc > 1 ? std::atoi(argv[1]) : 6;
  std::printf("%10s %18s %18s %16s\n", "items", "append ns (open)", "append ns (fixed)", "clone ns/item");
  int n = 1000;
  for (int e = 3; e <= maxExp; ++e, n *= 10) {
    const int reps = n >= 1000000 ? 3 : n >= 100000 ? 5 : 20;
    std::printf("%10d %18.1f %18.1f %16.1f\n", n, append_ns(n, false, reps), append_ns(n, true, reps),
                clone_ns(n, reps));
  }
  return 0;
}
