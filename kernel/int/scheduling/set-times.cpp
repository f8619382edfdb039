/*
 * Branches on start times by keeping, in space memory next to the start views, a mark per task
 * holding the start value at which it was last postponed. Each choice scans for the unassigned
 * task whose start minimum differs from its mark, preferring the smallest minimum and then the
 * smallest maximum. Alternative 0 fixes that start to its minimum; alternative 1 only stores the
 * mark, so the task is skipped until propagation raises its minimum. The copy constructor copies
 * the marks, so postponements made above a node still hold below it.
 */
#include "kernel/int/scheduling/set-times.h"

#include <climits>
#include <ostream>

#include "kernel/branch/branch.h"
#include "kernel/int/view.h"

namespace Tarvane {

namespace {

class SetTimes : public Brancher {
public:
  SetTimes(Home home, ViewArray<Int::IntView>& s) : Brancher(home), s_(s) {
    mark_ = home.space().alloc<int>(s_.size());
    for (int i = 0; i < s_.size(); ++i) mark_[i] = INT_MIN;
  }
  SetTimes(Space& home, SetTimes& b) : Brancher(home, b) {
    s_.update(home, b.s_);
    mark_ = home.alloc<int>(s_.size());
    for (int i = 0; i < s_.size(); ++i) mark_[i] = b.mark_[i];
  }
  Actor* copy(Space& home) override { return new (home) SetTimes(home, *this); }

  // True while any start is open, even when every open task is postponed, so that choice() is
  // still called and can return the failing choice.
  bool status(const Space&) const override {
    for (int i = 0; i < s_.size(); ++i)
      if (!s_[i].assigned()) return true;
    return false;
  }

  const Choice* choice(Space&) override {
    int best = -1;
    for (int i = 0; i < s_.size(); ++i) {
      const Int::IntView v = s_[i];
      // A minimum equal to the mark means the task is still postponed; once propagation lifts the
      // minimum it is eligible again, since minimums never fall within a branch.
      if (v.assigned() || v.min() == mark_[i]) continue;
      if (best < 0 || v.min() < s_[best].min() || (v.min() == s_[best].min() && v.max() < s_[best].max())) best = i;
    }
    // Position -1 makes commit fail for whichever alternative is tried.
    if (best < 0) return new PosValChoice(*this, -1, 0);  // dominated: fails on commit
    return new PosValChoice(*this, best, s_[best].min());
  }

  const Choice* choice(const Space&, Archive& e) override {
    unsigned int alt, pos, val;
    // The alternative count is read only to keep the archive order; position and value rebuild the
    // choice.
    e >> alt >> pos >> val;
    return new PosValChoice(*this, static_cast<int>(pos), static_cast<int>(val));
  }

  ExecStatus commit(Space& home, const Choice& c, unsigned int a) override {
    const PosValChoice& pvc = static_cast<const PosValChoice&>(c);
    if (pvc.pos() < 0) return ES_FAILED;
    if (a == 0) return me_failed(s_[pvc.pos()].eq(home, pvc.val())) ? ES_FAILED : ES_OK;
    // The postponed branch changes no domain; it only records where the task was passed over.
    mark_[pvc.pos()] = pvc.val();
    return ES_OK;
  }

  void print(const Space&, const Choice& c, unsigned int a, std::ostream& o) const override {
    const PosValChoice& pvc = static_cast<const PosValChoice&>(c);
    if (pvc.pos() < 0)
      o << "dominated";
    else
      o << "s[" << pvc.pos() << "] " << (a == 0 ? "= " : "postponed at ") << pvc.val();
  }

private:
  ViewArray<Int::IntView> s_;
  int* mark_;
};

}  // namespace

void branch_set_times(Home home, const IntVarArgs& s) {
  if (home.failed()) return;
  ViewArray<Int::IntView> v(home, s);
  (void)new (home) SetTimes(home, v);
}

}  // namespace Tarvane
