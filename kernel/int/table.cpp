// Extensional constraint by scanning the remaining rows.
#include "kernel/int/table.h"

#include <algorithm>
#include <vector>

#include "kernel/int/value-list.h"

namespace Tarvane {
namespace Int::Extensional {

// All rows start as live, in index order. The dispose notice makes dispose() run, so the shared
// tuples are released.
Table::Table(Home home, ViewArray<IntView>& x, SharedArray<int> t, int rows)
    : Base(home, x), t_(std::move(t)), rows_(home.space().alloc<int>(rows)), live_(rows) {
  for (int i = 0; i < rows; ++i) rows_[i] = i;
  home.notice(*this, AP_DISPOSE);
  home.space().schedule(*this, MedShift::Int, ME_INT_DOM);
}

// The copy allocates only the live rows, so copies of a pruned table use less memory.
Table::Table(Space& home, Table& p) : Base(home, p), t_(p.t_), rows_(home.alloc<int>(p.live_)), live_(p.live_) {
  std::copy(p.rows_, p.rows_ + live_, rows_);
}

std::size_t Table::dispose(Space& home) {
  home.ignore(*this, AP_DISPOSE);
  t_.release();
  (void)Base::dispose(home);
  return sizeof(*this);
}

ExecStatus Table::post(Home home, ViewArray<IntView>& x, SharedArray<int> t, int rows) {
  // With no variables only the empty tuple exists: the constraint holds exactly when the table has
  // a row.
  if (x.size() == 0) return rows > 0 ? ES_OK : ES_FAILED;
  (void)new (home) Table(home, x, std::move(t), rows);
  return ES_OK;
}

ExecStatus Table::propagate(Space& home, const ModEventDelta&) {
  const int n = x.size();
  // Drop the rows that are no longer possible.
  int kept = 0;
  for (int k = 0; k < live_; ++k) {
    // Row rows_[k] starts at rows_[k] * n in the flat tuple array.
    const int* row = &t_[rows_[k] * n];
    bool ok = true;
    for (int i = 0; i < n && ok; ++i) ok = x[i].in(row[i]);
    // Compacts in place, keeping the live rows in their order.
    if (ok) rows_[kept++] = rows_[k];
  }
  live_ = kept;
  if (live_ == 0) return ES_FAILED;
  // Every variable keeps the values some possible row gives it; since all
  // kept rows are possible, this is the fixpoint.
  std::vector<int> vals;
  for (int i = 0; i < n; ++i) {
    if (x[i].assigned()) continue;
    vals.clear();
    for (int k = 0; k < live_; ++k) vals.push_back(t_[rows_[k] * n + i]);
    // keep_values needs an ascending list; duplicates are removed too, though ValueList would also
    // skip them.
    std::sort(vals.begin(), vals.end());
    vals.erase(std::unique(vals.begin(), vals.end()), vals.end());
    TARVANE_ME_CHECK(keep_values(home, x[i], vals));
  }
  // With one row left every variable is now fixed to that row's value, so nothing remains to
  // prune.
  if (live_ == 1) return home.ES_SUBSUMED(*this);
  return ES_FIX;
}

}  // namespace Int::Extensional

namespace {

void post_table(Home home, ViewArray<Int::IntView>& v, const IntArgs& t) {
  int n = v.size();
  // Returning here also keeps the later modulo from dividing by zero.
  if (n == 0) {
    if (t.size() == 0) home.fail();
    return;
  }
  if (t.size() % n != 0) throw Int::ArgumentSizeMismatch("Int::table");
  for (int c : t)
    if (!Int::Limits::valid(c)) throw Int::OutOfLimits("Int::table");
  // Rows sorted and without repeats, so that a solution leaves exactly one.
  std::vector<std::vector<int>> r(static_cast<std::size_t>(t.size() / n));
  // Row k holds the n values starting at k * n.
  for (std::size_t k = 0; k < r.size(); ++k) r[k].assign(t.begin() + k * n, t.begin() + (k + 1) * n);
  std::sort(r.begin(), r.end());
  r.erase(std::unique(r.begin(), r.end()), r.end());
  int rows = static_cast<int>(r.size());
  SharedArray<int> s(rows * n);
  for (int k = 0; k < rows; ++k)
    for (int i = 0; i < n; ++i) s[k * n + i] = r[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)];
  // A failed post is turned into a failed space rather than an error.
  if (Int::Extensional::Table::post(home, v, s, rows) == ES_FAILED) home.fail();
}

}  // namespace

void table(Home home, const IntVarArgs& x, const IntArgs& t, IntPropLevel) {
  if (home.failed()) return;
  PostInfo pi(home);
  ViewArray<Int::IntView> v(home, x);
  post_table(home, v, t);
}

void table(Home home, const BoolVarArgs& x, const IntArgs& t, IntPropLevel) {
  if (home.failed()) return;
  PostInfo pi(home);
  IntVarArgs y(x.size());
  // The table is posted on 0/1 integer copies channelled to the Booleans, so pruning on y reaches
  // x.
  for (int i = 0; i < x.size(); ++i) {
    y[i] = IntVar(home, 0, 1);
    channel(home, x[i], y[i]);
  }
  // The channels can fail the space, and posting on a failed space is skipped.
  if (home.failed()) return;
  ViewArray<Int::IntView> v(home, y);
  post_table(home, v, t);
}

}  // namespace Tarvane
