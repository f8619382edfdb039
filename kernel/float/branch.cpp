#include "kernel/float/branch.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <vector>

#include "kernel/int/limits.h"

namespace Tarvane {

void PosSplitChoice::archive(Archive& e) const {
  Choice::archive(e);
  unsigned long long bits;
  std::memcpy(&bits, &split_, sizeof bits);
  // A negative position (no split) is kept as its two's complement.
  e << static_cast<unsigned int>(pos_) << static_cast<unsigned int>(bits >> 32)
    << static_cast<unsigned int>(bits & 0xffffffffu);
}

namespace {

using Float::FloatView;

void put_double(Archive& e, double d) {
  unsigned long long bits;
  std::memcpy(&bits, &d, sizeof bits);
  e << static_cast<unsigned int>(bits >> 32) << static_cast<unsigned int>(bits & 0xffffffffu);
}

double get_double(Archive& e) {
  unsigned int hi, lo;
  e >> hi >> lo;
  unsigned long long bits = (static_cast<unsigned long long>(hi) << 32) | lo;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

/// The choice of a shaving brancher: the shaved box of the branching
/// variables, applied on every alternative, and the split (pos < 0: the box
/// left nothing to split, one alternative). A failed choice (the box shaved
/// to nothing) has one alternative that fails.
class ShavedSplitChoice : public PosSplitChoice {
public:
  ShavedSplitChoice(const Brancher& b, unsigned int alternatives, int pos, double split, bool failed,
                    std::vector<double> box)
      : PosSplitChoice(b, alternatives, pos, split), failed_(failed), box_(std::move(box)) {}
  bool failed() const noexcept { return failed_; }
  const std::vector<double>& box() const noexcept { return box_; }
  void archive(Archive& e) const override {
    PosSplitChoice::archive(e);
    e << static_cast<unsigned int>(failed_) << static_cast<unsigned int>(box_.size());
    for (double d : box_) put_double(e, d);
  }

private:
  bool failed_;
  std::vector<double> box_;  // lo0, hi0, lo1, hi1, ...
};

class SplitBrancher : public Brancher {
public:
  SplitBrancher(Home home, ViewArray<FloatView>& x, FloatVarBranch vars, FloatValBranch vals, double p,
                const FloatShave* shave)
      : Brancher(home), x_(x), vars_(vars), vals_(vals), precision_(p), shaving_(shave != nullptr) {
    if (shave != nullptr) shave_ = *shave;
  }
  SplitBrancher(Space& home, SplitBrancher& b)
      : Brancher(home, b), start_(b.start_), vars_(b.vars_), vals_(b.vals_), precision_(b.precision_),
        shaving_(b.shaving_), shave_(b.shave_) {
    x_.update(home, b.x_);
    // Shaving works on copies of the node and needs this brancher's copy
    // there: the clone it asked for reports it here.
    if (copying().from == &b) copying().to = this;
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

  /// The variable to split among the open ones of x from `from` on, or -1.
  int select(const ViewArray<FloatView>& x, int from, double p) const {
    int pos = -1;
    auto better = [&](int i) {
      const FloatView& a = x[i];
      const FloatView& b = x[pos];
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
    for (int i = from; i < x.size(); ++i)
      if (open(x[i], p)) {
        if (pos < 0) {
          pos = i;
          if (vars_.select() == FloatVarBranch::SEL_NONE) break;
        } else if (better(i)) {
          pos = i;
        }
      }
    return pos;
  }

  /// The split point of v, in [lo, hi): both halves [lo, m] and [m+, hi]
  /// are non-empty and every double of the interval is in exactly one.
  static double split(const FloatView& v) {
    double m = v.val().med();
    if (!(m < v.max())) m = std::nextafter(v.max(), -std::numeric_limits<double>::infinity());
    if (!(m >= v.min())) m = v.min();
    return m;
  }

  const Choice* choice(Space& home) override {
    double p = precision(home);
    if (shaving_) return shavedChoice(home, p);
    int pos = select(x_, start_, p);
    return new PosSplitChoice(*this, 2, pos, split(x_[pos]));
  }

  const Choice* choice(const Space&, Archive& e) override {
    unsigned int alt, pos;
    e >> alt >> pos;
    double m = get_double(e);
    if (!shaving_) return new PosSplitChoice(*this, alt, static_cast<int>(pos), m);
    unsigned int failed, n;
    e >> failed >> n;
    std::vector<double> box(n);
    for (double& d : box) d = get_double(e);
    return new ShavedSplitChoice(*this, alt, static_cast<int>(pos), m, failed != 0, std::move(box));
  }

  ExecStatus commit(Space& home, const Choice& c, unsigned int a) override {
    const PosSplitChoice& ch = static_cast<const PosSplitChoice&>(c);
    if (shaving_) {
      const ShavedSplitChoice& sh = static_cast<const ShavedSplitChoice&>(c);
      if (sh.failed()) return ES_FAILED;
      const std::vector<double>& box = sh.box();
      for (int i = 0; i < x_.size() && 2 * i + 1 < static_cast<int>(box.size()); ++i) {
        if (me_failed(x_[i].gq(home, box[2 * i]))) return ES_FAILED;
        if (me_failed(x_[i].lq(home, box[2 * i + 1]))) return ES_FAILED;
      }
      if (ch.pos() < 0) return ES_OK;
    }
    FloatView v = x_[ch.pos()];
    bool lower = (a == 0) == (vals_.select() == FloatValBranch::SEL_SPLIT_MIN);
    ModEvent me = lower ? v.lq(home, ch.split()) : v.gr(home, ch.split());
    return me_failed(me) ? ES_FAILED : ES_OK;
  }

  void print(const Space&, const Choice& c, unsigned int a, std::ostream& o) const override {
    const PosSplitChoice& ch = static_cast<const PosSplitChoice&>(c);
    if (shaving_ && static_cast<const ShavedSplitChoice&>(c).failed()) {
      o << "shaved to nothing";
      return;
    }
    if (ch.pos() < 0) {
      o << "shaved box";
      return;
    }
    bool lower = (a == 0) == (vals_.select() == FloatValBranch::SEL_SPLIT_MIN);
    o << "x[" << ch.pos() << "] " << (lower ? "<=" : ">") << ' ' << ch.split();
  }

  std::size_t dispose(Space& home) override {
    (void)Brancher::dispose(home);
    return sizeof(*this);
  }

private:
  /// The brancher whose copy a clone in progress should report, and the copy.
  struct Copying {
    const SplitBrancher* from = nullptr;
    SplitBrancher* to = nullptr;
  };
  static Copying& copying() {
    thread_local Copying c;
    return c;
  }

  /// A clone of s, where b lives, and b's copy in it (null if b was not
  /// copied).
  static std::unique_ptr<Space> cloneWith(const Space& s, const SplitBrancher& b, SplitBrancher*& copy) {
    Copying& c = copying();
    c.from = &b;
    c.to = nullptr;
    std::unique_ptr<Space> r(s.clone());
    copy = c.to;
    c = Copying();
    return r;
  }

  /// Shaves the box of this node on a working copy and makes the choice
  /// from the shaved box.
  const Choice* shavedChoice(Space& home, double p) {
    SplitBrancher* wb = nullptr;
    std::unique_ptr<Space> w = cloneWith(home, *this, wb);
    if (wb == nullptr) {
      // Not copied (cannot happen while this brancher makes choices): split
      // the node's box as it is.
      int pos = select(x_, start_, p);
      return new ShavedSplitChoice(*this, 2, pos, split(x_[pos]), false, {});
    }
    if (w->status() == SS_FAILED || !wb->shaveBox(*w, p)) return new ShavedSplitChoice(*this, 1, -1, 0.0, true, {});
    std::vector<double> box(2 * static_cast<std::size_t>(x_.size()));
    for (int i = 0; i < x_.size(); ++i) {
      box[2 * i] = wb->x_[i].min();
      box[2 * i + 1] = wb->x_[i].max();
    }
    int pos = select(wb->x_, 0, p);
    if (pos < 0) return new ShavedSplitChoice(*this, 1, -1, 0.0, false, std::move(box));
    return new ShavedSplitChoice(*this, 2, pos, split(wb->x_[pos]), false, std::move(box));
  }

  /// Shaves the bounds of this brancher's variables in w (a stable copy of
  /// the node holding this brancher): false when w fails.
  bool shaveBox(Space& w, double p) {
    for (unsigned int round = 0; round < shave_.rounds; ++round) {
      bool moved = false;
      for (int i = 0; i < x_.size(); ++i)
        for (bool low : {true, false})
          for (unsigned int t = 0; t < shave_.tries && open(x_[i], p); ++t) {
            double l = x_[i].min(), h = x_[i].max();
            double s = low ? l + (h - l) * shave_.slice : h - (h - l) * shave_.slice;
            if (!(l < s && s < h)) break;
            SplitBrancher* tb = nullptr;
            std::unique_ptr<Space> test = cloneWith(w, *this, tb);
            if (tb == nullptr) return true;
            ModEvent me = low ? tb->x_[i].lq(*test, s) : tb->x_[i].gq(*test, s);
            if (!me_failed(me) && test->status() != SS_FAILED) break;
            // No solution has x_i in the slice: the bound moves past it.
            me = low ? x_[i].gr(w, s) : x_[i].le(w, s);
            if (me_failed(me) || w.status() == SS_FAILED) return false;
            moved = true;
          }
      if (!moved) break;
    }
    return true;
  }

  ViewArray<FloatView> x_;
  mutable int start_ = 0;
  FloatVarBranch vars_;
  FloatValBranch vals_;
  double precision_;
  bool shaving_;
  FloatShave shave_;
};

}  // namespace

void branch(Home home, const FloatVarArgs& x, FloatVarBranch vars, FloatValBranch vals, double p) {
  if (!(p >= 0.0)) throw Int::OutOfLimits("Float::branch");
  if (home.failed()) return;
  ViewArray<FloatView> v(home.space(), x);
  (void)new (home) SplitBrancher(home, v, vars, vals, p, nullptr);
}

void branch(Home home, const FloatVarArgs& x, FloatVarBranch vars, FloatValBranch vals, double p, const FloatShave& s) {
  if (!(p >= 0.0)) throw Int::OutOfLimits("Float::branch");
  if (!(s.slice > 0.0 && s.slice <= 0.5) || s.tries == 0 || s.rounds == 0) throw Int::OutOfLimits("Float::branch");
  if (home.failed()) return;
  ViewArray<FloatView> v(home.space(), x);
  (void)new (home) SplitBrancher(home, v, vars, vals, p, &s);
}

void branch(Home home, FloatVar x, FloatValBranch vals, double p) {
  branch(home, FloatVarArgs{x}, FLOAT_VAR_NONE(), vals, p);
}

}  // namespace Tarvane
