// Branching over set variables: the variable selection picks an unassigned
// variable, the value selection its smallest or largest unknown element,
// included in the first alternative and excluded in the second (or the
// other way round).
#include <ostream>

#include "kernel/branch/branch.h"
#include "kernel/set/post.h"
#include "kernel/set/view.h"

namespace Tarvane {

namespace {

// Branches on one set variable at a time: a choice names a variable position and one element of
// its unknown part, and the two alternatives include and exclude that element.
class SetBrancher : public Brancher {
public:
  SetBrancher(Home home, ViewArray<Set::SetView>& x, SetVarBranch vars, SetValBranch vals)
      : Brancher(home), x_(x), vars_(vars), vals_(vals) {}
  SetBrancher(Space& home, SetBrancher& b) : Brancher(home, b), start_(b.start_), vars_(b.vars_), vals_(b.vals_) {
    x_.update(home, b.x_);
  }
  Actor* copy(Space& home) override { return new (home) SetBrancher(home, *this); }

  // Moves start_ to the first unassigned variable and caches it for choice(); domains only shrink
  // below a node, so skipped variables stay assigned in every descendant and are never rescanned.
  bool status(const Space&) const override {
    for (int i = start_; i < x_.size(); ++i)
      if (!x_[i].assigned()) {
        start_ = i;
        return true;
      }
    start_ = x_.size();
    return false;
  }

  // Runs only after status() returned true, so x_[start_] is unassigned; comparisons are strict,
  // so on a tie the earlier variable wins.
  const Choice* choice(Space&) override {
    int pos = start_;
    for (int i = start_ + 1; i < x_.size(); ++i) {
      if (x_[i].assigned()) continue;
      const Set::SetView& a = x_[i];
      const Set::SetView& b = x_[pos];
      bool better = false;
      switch (vars_.select()) {
        case SetVarBranch::SEL_NONE: break;
        case SetVarBranch::SEL_SIZE_MIN: better = a.unknownSize() < b.unknownSize(); break;
        case SetVarBranch::SEL_SIZE_MAX: better = a.unknownSize() > b.unknownSize(); break;
        case SetVarBranch::SEL_DEGREE_MIN: better = a.degree() < b.degree(); break;
        case SetVarBranch::SEL_DEGREE_MAX: better = a.degree() > b.degree(); break;
        case SetVarBranch::SEL_AFC_MIN: better = a.afc() < b.afc(); break;
        case SetVarBranch::SEL_AFC_MAX: better = a.afc() > b.afc(); break;
        case SetVarBranch::SEL_AFC_SIZE_MAX:
          better = static_cast<double>(a.afc()) / a.unknownSize() > static_cast<double>(b.afc()) / b.unknownSize();
          break;
      }
      if (better) pos = i;
      // With no selection the loop stops at the first unassigned candidate without moving pos, so
      // the variable at start_ is taken.
      if (vars_.select() == SetVarBranch::SEL_NONE) break;
    }
    const Set::SetView& v = x_[pos];
    Region reg;
    Set::Buf u(reg);
    // u holds lub minus glb as ranges, non-empty for an unassigned variable; e.g. lub {1..5} and
    // glb {2,3} give [1..1][4..5], so the smallest choice is 1 and the largest 5.
    Set::minus(v.lub(), v.glb(), u);
    const bool smallest = vals_.select() == SetValBranch::SEL_MIN_INC || vals_.select() == SetValBranch::SEL_MIN_EXC;
    const int val = smallest ? u[0].min : u[u.size() - 1].max;
    return new PosValChoice(*this, pos, val);
  }

  // alt is read only to step past it; pos and val come back as unsigned words and are cast to int.
  const Choice* choice(const Space&, Archive& e) override {
    // PosValChoice::archive writes the alternative count before its own words.
    unsigned int alt = 0, pos = 0, val = 0;
    e >> alt >> pos >> val;
    return new PosValChoice(*this, static_cast<int>(pos), static_cast<int>(val));
  }

  ExecStatus commit(Space& home, const Choice& c, unsigned int a) override {
    const auto& pv = static_cast<const PosValChoice&>(c);
    // For the *_INC selections alternative 0 includes and 1 excludes; for *_EXC the order flips.
    const bool include = (a == 0) == inclusive();
    ModEvent me = include ? x_[pv.pos()].include(home, pv.val()) : x_[pv.pos()].exclude(home, pv.val());
    return me == ME_SET_FAILED ? ES_FAILED : ES_OK;
  }

  void print(const Space&, const Choice& c, unsigned int a, std::ostream& o) const override {
    const auto& pv = static_cast<const PosValChoice&>(c);
    // Uses the same rule as commit, so the printed alternative matches the one applied.
    const bool include = (a == 0) == inclusive();
    o << pv.val() << (include ? " in " : " not in ") << "x[" << pv.pos() << "]";
  }

  std::size_t dispose(Space& home) override {
    (void)Brancher::dispose(home);
    return sizeof(*this);
  }

private:
  bool inclusive() const noexcept {
    return vals_.select() == SetValBranch::SEL_MIN_INC || vals_.select() == SetValBranch::SEL_MAX_INC;
  }
  ViewArray<Set::SetView> x_;
  // Mutable so the const status() can cache its scan; copied into clones so they resume at the
  // same position.
  mutable int start_ = 0;
  SetVarBranch vars_;
  SetValBranch vals_;
};

}  // namespace

void branch(Home home, const SetVarArgs& x, SetVarBranch vars, SetValBranch vals) {
  // Posts nothing into a failed space.
  if (home.failed()) return;
  ViewArray<Set::SetView> v(home, x);
  (void)new (home) SetBrancher(home, v, vars, vals);
}

void branch(Home home, SetVar x, SetValBranch vals) { branch(home, SetVarArgs{x}, SET_VAR_NONE(), vals); }

}  // namespace Tarvane
