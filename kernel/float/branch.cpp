#include "kernel/float/branch.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>

#include "kernel/int/limits.h"

namespace Tarvane {

void PosSplitChoice::archive(Archive& e) const {
  Choice::archive(e);
  unsigned long long bits;
  std::memcpy(&bits, &split_, sizeof bits);
  e << static_cast<unsigned int>(pos_) << static_cast<unsigned int>(bits >> 32)
    << static_cast<unsigned int>(bits & 0xffffffffu);
}

namespace {

using Float::FloatView;

class SplitBrancher : public Brancher {
public:
  SplitBrancher(Home home, ViewArray<FloatView>& x, FloatVarBranch vars, FloatValBranch vals, double p)
      : Brancher(home), x_(x), vars_(vars), vals_(vals), precision_(p) {}
  SplitBrancher(Space& home, SplitBrancher& b)
      : Brancher(home, b), start_(b.start_), vars_(b.vars_), vals_(b.vals_), precision_(b.precision_) {
    x_.update(home, b.x_);
  }
  Actor* copy(Space& home) override { return new (home) SplitBrancher(home, *this); }

  /// The brancher's own precision when it has one, else the search's.
  double precision(const Space& home) const noexcept {
    return precision_ > 0.0 ? precision_ : home.floatPrecision();
  }

  static bool open(const FloatView& v, double p) { return !v.assigned() && !(p > 0.0 && v.size() <= p); }

  bool status(const Space& home) const override {
    double p = precision(home);
    for (int i = start_; i < x_.size(); ++i)
      if (open(x_[i], p)) {
        start_ = i;
        return true;
      }
    start_ = x_.size();
    return false;
  }

  const Choice* choice(Space& home) override {
    double p = precision(home);
    int pos = start_;
    auto better = [&](int i) {
      const FloatView& a = x_[i];
      const FloatView& b = x_[pos];
      switch (vars_.select()) {
        case FloatVarBranch::SEL_SIZE_MIN: return a.size() < b.size();
        case FloatVarBranch::SEL_SIZE_MAX: return a.size() > b.size();
        case FloatVarBranch::SEL_DEGREE_MIN: return a.degree() < b.degree();
        case FloatVarBranch::SEL_DEGREE_MAX: return a.degree() > b.degree();
        case FloatVarBranch::SEL_AFC_MIN: return a.afc() < b.afc();
        case FloatVarBranch::SEL_AFC_MAX: return a.afc() > b.afc();
        case FloatVarBranch::SEL_AFC_SIZE_MAX:
          return static_cast<double>(a.afc()) / a.size() > static_cast<double>(b.afc()) / b.size();
        default: return false;
      }
    };
    if (vars_.select() != FloatVarBranch::SEL_NONE)
      for (int i = start_ + 1; i < x_.size(); ++i)
        if (open(x_[i], p) && better(i)) pos = i;
    const FloatView& v = x_[pos];
    // The split point lies in [lo, hi): both halves [lo, m] and [m+, hi]
    // are non-empty and every double of the interval is in exactly one.
    double m = v.val().med();
    if (!(m < v.max())) m = std::nextafter(v.max(), -std::numeric_limits<double>::infinity());
    if (!(m >= v.min())) m = v.min();
    return new PosSplitChoice(*this, pos, m);
  }

  const Choice* choice(const Space&, Archive& e) override {
    unsigned int alt, pos, hi, lo;
    e >> alt >> pos >> hi >> lo;
    unsigned long long bits = (static_cast<unsigned long long>(hi) << 32) | lo;
    double m;
    std::memcpy(&m, &bits, sizeof m);
    return new PosSplitChoice(*this, static_cast<int>(pos), m);
  }

  ExecStatus commit(Space& home, const Choice& c, unsigned int a) override {
    const PosSplitChoice& ch = static_cast<const PosSplitChoice&>(c);
    FloatView v = x_[ch.pos()];
    bool lower = (a == 0) == (vals_.select() == FloatValBranch::SEL_SPLIT_MIN);
    ModEvent me = lower ? v.lq(home, ch.split()) : v.gr(home, ch.split());
    return me_failed(me) ? ES_FAILED : ES_OK;
  }

  void print(const Space&, const Choice& c, unsigned int a, std::ostream& o) const override {
    const PosSplitChoice& ch = static_cast<const PosSplitChoice&>(c);
    bool lower = (a == 0) == (vals_.select() == FloatValBranch::SEL_SPLIT_MIN);
    o << "x[" << ch.pos() << "] " << (lower ? "<=" : ">") << ' ' << ch.split();
  }

  std::size_t dispose(Space& home) override {
    (void)Brancher::dispose(home);
    return sizeof(*this);
  }

private:
  ViewArray<FloatView> x_;
  mutable int start_ = 0;
  FloatVarBranch vars_;
  FloatValBranch vals_;
  double precision_;
};

}  // namespace

void branch(Home home, const FloatVarArgs& x, FloatVarBranch vars, FloatValBranch vals, double p) {
  if (!(p >= 0.0)) throw Int::OutOfLimits("Float::branch");
  if (home.failed()) return;
  ViewArray<FloatView> v(home.space(), x);
  (void)new (home) SplitBrancher(home, v, vars, vals, p);
}

void branch(Home home, FloatVar x, FloatValBranch vals, double p) {
  branch(home, FloatVarArgs{x}, FLOAT_VAR_NONE(), vals, p);
}

}  // namespace Tarvane
