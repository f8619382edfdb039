/*
 * Branches on integer and Boolean views. status finds the first unassigned view, choice picks a
 * view by the variable selection and a value by the value selection, and commit applies one of the
 * two alternatives. A choice carries the view's position and value, which are archived after the
 * base's words and read back to rebuild it. status caches its scan position in start_, which
 * choice starts from and a copy keeps.
 */
#include "kernel/branch/branch.h"

#include <ostream>

namespace Tarvane {

void PosValChoice::archive(Archive& e) const {
  Choice::archive(e);
  // Both are written as unsigned words; a negative value converts back to the same int when read,
  // so -3 survives the round trip.
  e << static_cast<unsigned int>(pos_) << static_cast<unsigned int>(val_);
}

namespace {

// k is a 0-based offset into the domain, walked range by range: for {1..3, 7..9} and k 4, the
// first range uses up 3 and 7 + 1 = 8 is returned.
int nth_value(const Int::IntView& x, unsigned int k) {
  for (IntVarRanges r(x.varimp()); r(); ++r) {
    if (k < r.width()) return static_cast<int>(static_cast<long long>(r.min()) + k);
    k -= r.width();
  }
  return x.max();
}
int nth_value(const Int::BoolView& x, unsigned int k) { return x.min() + static_cast<int>(k); }

/// The gap between the two smallest values of an unassigned view.
long long regret_min(const Int::IntView& x) {
  IntVarRanges r(x.varimp());
  const long long lo = r.min();
  // A first range wider than one value gives a gap of 1; otherwise the view being unassigned
  // ensures a second range, so {2, 5..8} gives 3.
  if (r.max() > lo) return 1;
  ++r;
  return static_cast<long long>(r.min()) - lo;
}
long long regret_min(const Int::BoolView&) { return 1; }

template <class View>
class ViewValBrancher : public Brancher {
public:
  ViewValBrancher(Home home, ViewArray<View>& x, IntVarBranch vars, IntValBranch vals)
      : Brancher(home), x_(x), vars_(vars), vals_(vals), rnd_(vals.seed()) {}
  ViewValBrancher(Space& home, ViewValBrancher& b)
      : Brancher(home, b), start_(b.start_), vars_(b.vars_), vals_(b.vals_), rnd_(b.rnd_) {
    x_.update(home, b.x_);
  }
  Actor* copy(Space& home) override { return new (home) ViewValBrancher(home, *this); }

  bool status(const Space&) const override {
    // Views before start_ were found assigned, and domains only shrink, so the scan resumes there.
    for (int i = start_; i < x_.size(); ++i)
      if (!x_[i].assigned()) {
        start_ = i;
        return true;
      }
    start_ = x_.size();
    return false;
  }

  const Choice* choice(Space&) override {
    // choice relies on status having set start_ to the first unassigned view.
    int pos = start_;
    // Strict comparisons keep the earlier view on a tie.
    auto better = [&](int i) {
      const View& a = x_[i];
      const View& b = x_[pos];
      switch (vars_.select()) {
        case IntVarBranch::SEL_SIZE_MIN: return a.size() < b.size();
        case IntVarBranch::SEL_SIZE_MAX: return a.size() > b.size();
        case IntVarBranch::SEL_MIN_MIN: return a.min() < b.min();
        case IntVarBranch::SEL_MIN_MAX: return a.min() > b.min();
        case IntVarBranch::SEL_MAX_MIN: return a.max() < b.max();
        case IntVarBranch::SEL_MAX_MAX: return a.max() > b.max();
        case IntVarBranch::SEL_DEGREE_MIN: return a.degree() < b.degree();
        case IntVarBranch::SEL_DEGREE_MAX: return a.degree() > b.degree();
        case IntVarBranch::SEL_AFC_MIN: return a.afc() < b.afc();
        case IntVarBranch::SEL_AFC_MAX: return a.afc() > b.afc();
        case IntVarBranch::SEL_AFC_SIZE_MAX:
          return static_cast<double>(a.afc()) / a.size() > static_cast<double>(b.afc()) / b.size();
        case IntVarBranch::SEL_REGRET_MIN_MAX: return regret_min(a) > regret_min(b);
        default: return false;
      }
    };
    if (vars_.select() != IntVarBranch::SEL_NONE)
      for (int i = start_ + 1; i < x_.size(); ++i)
        if (!x_[i].assigned() && better(i)) pos = i;
    const View& v = x_[pos];
    int val;
    switch (vals_.select()) {
      case IntValBranch::SEL_MAX:
      case IntValBranch::SEL_MAX_OUT: val = v.max(); break;
      case IntValBranch::SEL_MED:
      // (size - 1) / 2 picks the lower median: size 4 gives offset 1.
      case IntValBranch::SEL_MED_OUT: val = nth_value(v, (v.size() - 1) / 2); break;
      case IntValBranch::SEL_RND:
      case IntValBranch::SEL_RND_OUT: val = nth_value(v, rnd_(v.size())); break;
      case IntValBranch::SEL_SPLIT_MIN:
      case IntValBranch::SEL_SPLIT_MAX:
        // Computed in long long so that max - min cannot overflow; min -3 and max 4 give -3 + 7 /
        // 2 = 0.
        val = static_cast<int>(static_cast<long long>(v.min()) + (static_cast<long long>(v.max()) - v.min()) / 2);
        break;
      default: val = v.min(); break;
    }
    return new PosValChoice(*this, pos, val);
  }

  const Choice* choice(const Space&, Archive& e) override {
    unsigned int alt, pos, val;
    e >> alt >> pos >> val;
    return new PosValChoice(*this, static_cast<int>(pos), static_cast<int>(val));
  }

  ExecStatus commit(Space& home, const Choice& c, unsigned int a) override {
    const PosValChoice& pvc = static_cast<const PosValChoice&>(c);
    View v = x_[pvc.pos()];
    long long n = pvc.val();
    ModEvent me;
    switch (vals_.select()) {
      // n + 1 is formed in long long so a value at the integer maximum does not overflow;
      // SPLIT_MAX tries the upper half first.
      case IntValBranch::SEL_SPLIT_MIN: me = a == 0 ? v.lq(home, n) : v.gq(home, n + 1); break;
      case IntValBranch::SEL_SPLIT_MAX: me = a == 0 ? v.gq(home, n + 1) : v.lq(home, n); break;
      // excluded depends on the enum order: every _OUT selection comes after SEL_MIN_OUT, so those
      // remove the value in alternative 0 and assign it in 1.
      default: me = a == excluded() ? v.nq(home, n) : v.eq(home, n); break;
    }
    return me_failed(me) ? ES_FAILED : ES_OK;
  }

  void print(const Space&, const Choice& c, unsigned int a, std::ostream& o) const override {
    const PosValChoice& pvc = static_cast<const PosValChoice&>(c);
    const char* op;
    switch (vals_.select()) {
      case IntValBranch::SEL_SPLIT_MIN: op = a == 0 ? "<=" : ">"; break;
      case IntValBranch::SEL_SPLIT_MAX: op = a == 0 ? ">" : "<="; break;
      default: op = a == excluded() ? "!=" : "="; break;
    }
    o << "x[" << pvc.pos() << "] " << op << ' ' << pvc.val();
  }

  std::size_t dispose(Space& home) override {
    (void)Brancher::dispose(home);
    return sizeof(*this);
  }

private:
  /// The alternative that excludes the value: the first for the outdomain
  /// choices, else the second.
  unsigned int excluded() const noexcept { return vals_.select() >= IntValBranch::SEL_MIN_OUT ? 0 : 1; }
  ViewArray<View> x_;
  // mutable because the const status moves it; copies take it over so a clone resumes the scan.
  mutable int start_ = 0;
  IntVarBranch vars_;
  IntValBranch vals_;
  Support::Rnd rnd_;
};

template <class View, class Args>
void post_branch(Home home, const Args& x, IntVarBranch vars, IntValBranch vals) {
  if (home.failed()) return;
  ViewArray<View> v(home.space(), x);
  (void)new (home) ViewValBrancher<View>(home, v, vars, vals);
}

}  // namespace

void branch(Home home, const IntVarArgs& x, IntVarBranch vars, IntValBranch vals) {
  post_branch<Int::IntView>(home, x, vars, vals);
}
void branch(Home home, const BoolVarArgs& x, IntVarBranch vars, IntValBranch vals) {
  post_branch<Int::BoolView>(home, x, vars, vals);
}
void branch(Home home, IntVar x, IntValBranch vals) { branch(home, IntVarArgs{x}, INT_VAR_NONE(), vals); }
void branch(Home home, BoolVar x, IntValBranch vals) { branch(home, BoolVarArgs{x}, INT_VAR_NONE(), vals); }

}  // namespace Tarvane
