// The open-list harness: the integer battery with the list filled after
// posting, then randomised incremental histories of appends, length
// requirements, pruning and one clone per history.
//
// Every draw comes from the test's generator in a fixed order, so the replay
// line of the runner repeats a failing history exactly.
#include "harness/int-open.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Test::Int {

using namespace Tarvane;

namespace {

/// At most this many solutions and as many non-solutions are replayed as
/// incremental histories per iteration.
constexpr int historiesPerKind = 16;

}  // namespace

// ---- the space ----

OpenTestSpace::OpenTestSpace(int n, IntSet& d, OpenTest* t, int oc) : TestSpace(n, d, t), open_count(oc) {
  // Item i below open_count is x[i] of the space asked, so clones
  // materialize their own variables; further items are fresh.
  list = OpenVarList<IntVar>(
      *this,
      [](Space& home, int i) {
        auto& s = static_cast<OpenTestSpace&>(home);
        return i < s.open_count ? s.x[i] : IntVar(home, s.domain);
      },
      oc + 1);
}

OpenTestSpace::OpenTestSpace(OpenTestSpace& s) : TestSpace(s), open_count(s.open_count) { list.update(*this, s.list); }

Space* OpenTestSpace::copy() { return new OpenTestSpace(*this); }

void OpenTestSpace::post_open() {
  if (opt.log) olog << ind(3) << "Posting with " << list.size() << " open-list items" << std::endl;
  OpenIntVarList l(list);
  static_cast<OpenTest*>(test)->post_open(*this, l, x);
}

bool OpenTestSpace::still_possible(const Assignment& a) {
  if (failed()) return false;
  if (!list.length().in(open_count)) return false;
  for (int i = 0; i < x.size(); i++)
    if (!x[i].in(a[i])) return false;
  return true;
}

bool OpenTestSpace::final_check(const Assignment& a, bool sol, Generator& rand) {
  if (!Space::failed()) list.materialize(*this, open_count);
  if (rand(2) == 0) list.close(*this);
  assign(a, false, rand);
  list.close(*this);
  Tarvane::rel(*this, list.length(), IRT_EQ, open_count);
  return sol != failed();
}

// ---- the test ----

OpenTest::OpenTest(const std::string& name, int oc, int fixed_count, const IntSet& dom, IntPropLevel ipl,
                   TestTags tags)
    : Test(name, oc + fixed_count, dom, false, ipl, tags), open_count(oc) {
  consistency = ipl == IPL_DOM ? DOMAIN : NONE;
}

void OpenTest::post(Space& home, IntVarArray& x) {
  OpenIntVarList l(home, domain, open_count);
  post_open(home, l, x);
  for (int i = 0; i < open_count && !home.failed(); i++) l.append(home, x[i]);
  l.close(home);
}

bool OpenTest::history(const Assignment& a, bool sol) {
  const int n = open_count;
  std::unique_ptr<OpenTestSpace> s(new OpenTestSpace(var_count, domain, this, n));
  int post_at = 0, clone_at = 0;
  if (n > 0) {
    post_at = static_cast<int>(rand(static_cast<unsigned int>(n)));
    clone_at = post_at + static_cast<int>(rand(static_cast<unsigned int>(n - post_at)));
  }
  for (int i = 0;; i++) {
    if (i == post_at) s->post_open();
    if (!s->still_possible(a)) return s->final_check(a, sol, rand);

    // Prune a variable the constraint already sees (a list item held now or
    // a directly passed variable) towards the assignment.
    const int h = std::min(s->list.size(), n);
    const int k = (var_count - n) + h;
    if (k > 0) {
      const int v = static_cast<int>(rand(static_cast<unsigned int>(k)));
      const int idx = v < h ? v : v + n - h;
      if (!s->x[idx].assigned()) {
        if (rand(4) != 0) {
          IntRelType irt;
          int val = 0;
          s->rndrel(a, idx, irt, val, rand);
          if (irt != IRT_EQ) s->rel(idx, irt, val);
        } else {
          s->rel(idx, IRT_EQ, a[idx]);
        }
      }
    }
    if (!s->still_possible(a)) return s->final_check(a, sol, rand);

    if (i == clone_at) {
      // Cloning must be transparent: the clone reaches the same verdict and
      // the space it was taken from is left as it was.
      if (opt.log) olog << ind(3) << "Cloning open list" << std::endl;
      const int count = s->list.size();
      const int lmin = s->list.length().min(), lmax = s->list.length().max();
      std::vector<unsigned int> sizes;
      for (int j = 0; j < s->x.size(); j++) sizes.push_back(s->x[j].size());
      std::unique_ptr<OpenTestSpace> c(static_cast<OpenTestSpace*>(s->clone()));
      bool ok = c->final_check(a, sol, rand);
      ok = ok && s->list.size() == count && s->list.length().min() == lmin && s->list.length().max() == lmax;
      for (int j = 0; ok && j < s->x.size(); j++) ok = s->x[j].size() == sizes[static_cast<std::size_t>(j)];
      if (!ok) return false;
    }

    if (i < n && s->list.size() <= i) {
      const int w = static_cast<int>(rand(2));
      const int f = std::min(i + 1 + w, n);
      if (rand(2) != 0) {
        if (opt.log) olog << ind(3) << "Requiring " << f << " items" << std::endl;
        Tarvane::rel(*s, s->list.length(), IRT_GQ, f);
      } else {
        if (opt.log) olog << ind(3) << "Appending through item " << f - 1 << std::endl;
        for (int j = s->list.size(); j < f && !s->Space::failed(); j++) s->list.append(*s, s->x[j]);
      }
    }
    if (i >= n) return s->final_check(a, sol, rand);
  }
}

bool OpenTest::run() {
  if (!Test::run()) return false;
  std::unique_ptr<Assignment> ap(assignment());
  const Assignment& a = *ap;
  int solutions = 0, others = 0;
  while (a.has_more() && (solutions < historiesPerKind || others < historiesPerKind)) {
    const bool sol = is_solution(a);
    int& tested = sol ? solutions : others;
    if (tested < historiesPerKind) {
      ++tested;
      if (opt.log) {
        olog.str("");
        olog.clear();
        olog << ind(1) << "Open-list assignment: " << a << (sol ? " (solution)" : " (no solution)") << std::endl;
      }
      if (!history(a, sol)) {
        if (opt.log) olog << "FAILURE in incremental open-list history" << std::endl;
        return false;
      }
    }
    ap->next(rand);
  }
  return true;
}

}  // namespace Test::Int
