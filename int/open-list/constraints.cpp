// Propagators over open lists: the common base that follows the list's
// items, and the sum, all-different and count propagators with their post
// functions.
#include <algorithm>
#include <vector>

#include "int/open-constraints.h"

namespace Tarvane::Int::Open {

namespace {

long long floor_div(long long a, long long b) {
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
long long ceil_div(long long a, long long b) {
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) == (b < 0))) ++q;
  return q;
}

/// Outcome of a tell inside a propagation loop.
enum class Tell { failed, changed, same };
Tell told(ModEvent me) {
  if (me_failed(me)) return Tell::failed;
  return me_modified(me) ? Tell::changed : Tell::same;
}

}  // namespace

/// Keeps the views of the items of one open list that it has seen so far,
/// subscribed with condition pc, and is woken by `appended` whenever the list
/// grows and by `length` when the number of items to come changes.
template <class Var, class View, PropCond pc>
class Items : public Propagator, public LocalHandle {
protected:
  using Object = typename OpenVarList<Var>::Object;
  IntView length;
  IntView appended;
  View* x = nullptr;  // the items seen, in list order (space memory)
  int n = 0;
  int cap = 0;

  Items(Home home, Object* o) : Propagator(home), LocalHandle(o), length(o->length), appended(o->appended) {
    length.subscribe(home, *this, PC_INT_BND);
    appended.subscribe(home, *this, PC_INT_BND);
    (void)sync(home, true);
  }
  Items(Space& home, Items& p) : Propagator(home, p), n(p.n), cap(p.n) {
    LocalHandle::update(home, p);
    length.update(home, p.length);
    appended.update(home, p.appended);
    x = home.alloc<View>(n);
    for (int i = 0; i < n; ++i) {
      new (&x[i]) View();
      x[i].update(home, p.x[i]);
    }
  }

  const Object& list() const noexcept { return *static_cast<const Object*>(object()); }

  /// Takes in the items appended since the last call and returns the index
  /// of the first new one.
  int sync(Space& home, bool schedule = false) {
    const Object& o = list();
    const int first = n;
    if (o.count > cap) {
      const int c = std::max(o.count, cap + cap / 2);
      x = home.realloc<View>(x, cap, c);
      cap = c;
    }
    for (; n < o.count; ++n) {
      x[n] = View(o.items[n]);
      x[n].subscribe(home, *this, pc, schedule);
    }
    return first;
  }

  /// Fewest and most items still to come.
  long long toComeMin() const noexcept { return static_cast<long long>(length.min()) - n; }
  long long toComeMax() const noexcept { return static_cast<long long>(length.max()) - n; }
  /// Whether the list holds all its items.
  bool complete() const noexcept { return length.assigned() && length.val() == n; }
  bool allAssigned() const noexcept {
    for (int i = 0; i < n; ++i)
      if (!x[i].assigned()) return false;
    return true;
  }

public:
  PropCost cost(const Space&, const ModEventDelta&) const override {
    return PropCost::linear(PropCost::LO, static_cast<unsigned int>(n) + 1u);
  }
  void reschedule(Space& home) override {
    length.reschedule(home, *this, PC_INT_BND);
    appended.reschedule(home, *this, PC_INT_BND);
    for (int i = 0; i < n; ++i) x[i].reschedule(home, *this, pc);
  }
  std::size_t dispose(Space& home) override {
    length.cancel(home, *this, PC_INT_BND);
    appended.cancel(home, *this, PC_INT_BND);
    for (int i = 0; i < n; ++i) x[i].cancel(home, *this, pc);
    home.free<View>(x, cap);
    LocalHandle::dispose(home);
    (void)Propagator::dispose(home);
    return sizeof(*this);
  }
};

/// Sum of the items (each in lo .. hi) equals s: bounds reasoning over the
/// items seen plus between length.min and length.max items to come.
class Linear : public Items<IntVar, IntView, PC_INT_BND> {
  using Base = Items<IntVar, IntView, PC_INT_BND>;
  IntView s;
  int lo, hi;

public:
  Linear(Home home, Object* o, int l, int h, IntView y) : Base(home, o), s(y), lo(l), hi(h) {
    s.subscribe(home, *this, PC_INT_BND);
  }
  Linear(Space& home, Linear& p) : Base(home, p), lo(p.lo), hi(p.hi) { s.update(home, p.s); }
  Actor* copy(Space& home) override { return new (home) Linear(home, *this); }
  void reschedule(Space& home) override {
    Base::reschedule(home);
    s.reschedule(home, *this, PC_INT_BND);
  }
  std::size_t dispose(Space& home) override {
    s.cancel(home, *this, PC_INT_BND);
    (void)Base::dispose(home);
    return sizeof(*this);
  }

  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    for (int i = sync(home); i < n; ++i)
      if (me_failed(x[i].gq(home, lo)) || me_failed(x[i].lq(home, hi))) return ES_FAILED;
    bool changed = true;
    while (changed) {
      changed = false;
      long long seenMin = 0, seenMax = 0;
      for (int i = 0; i < n; ++i) {
        seenMin += x[i].min();
        seenMax += x[i].max();
      }
      const long long fMin = toComeMin(), fMax = toComeMax();
      const long long restMin = seenMin + (lo >= 0 ? fMin * lo : fMax * lo);
      const long long restMax = seenMax + (hi >= 0 ? fMax * hi : fMin * hi);
      auto tell = [&](ModEvent me) {
        const Tell t = told(me);
        if (t == Tell::changed) changed = true;
        return t != Tell::failed;
      };
      if (!tell(s.gq(home, restMin)) || !tell(s.lq(home, restMax))) return ES_FAILED;
      // Each item takes what s leaves after the others' extremes.
      for (int i = 0; i < n; ++i) {
        const long long others_max = restMax - x[i].max(), others_min = restMin - x[i].min();
        if (!tell(x[i].gq(home, s.min() - others_max)) || !tell(x[i].lq(home, s.max() - others_min)))
          return ES_FAILED;
      }
      // The f items to come must make up s minus the seen items:
      // f * lo <= s.max - seenMin and f * hi >= s.min - seenMax.
      long long fLo = fMin, fHi = fMax;
      const long long up = static_cast<long long>(s.max()) - seenMin, down = static_cast<long long>(s.min()) - seenMax;
      if (lo > 0) fHi = std::min(fHi, floor_div(up, lo));
      if (lo < 0) fLo = std::max(fLo, ceil_div(up, lo));
      if (hi > 0) fLo = std::max(fLo, ceil_div(down, hi));
      if (hi < 0) fHi = std::min(fHi, floor_div(down, hi));
      if (fLo > fHi) return ES_FAILED;
      if (!tell(length.gq(home, n + fLo)) || !tell(length.lq(home, n + fHi))) return ES_FAILED;
    }
    if (complete() && s.assigned() && allAssigned()) return home.ES_SUBSUMED(*this);
    return ES_FIX;
  }
};

/// Pairwise different items: value propagation while items may still come;
/// once the list is complete, unless the level is IPL_VAL, the kernel's
/// all-different over the items takes over (rewrite).
class Distinct : public Items<IntVar, IntView, PC_INT_VAL> {
  using Base = Items<IntVar, IntView, PC_INT_VAL>;
  IntPropLevel ipl;

public:
  Distinct(Home home, Object* o, IntPropLevel l) : Base(home, o), ipl(l) {}
  Distinct(Space& home, Distinct& p) : Base(home, p), ipl(p.ipl) {}
  Actor* copy(Space& home) override { return new (home) Distinct(home, *this); }

  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    (void)sync(home);
    if ((ipl & 3) != IPL_VAL && complete()) {
      IntVarArgs items(n);
      for (int i = 0; i < n; ++i) items[i] = IntVar(x[i].varimp());
      const std::size_t size = dispose(home);
      distinct(Home(home)(*this), items, ipl);
      return home.failed() ? ES_FAILED : home.ES_SUBSUMED_DISPOSED(*this, size);
    }
    std::vector<int> values;
    bool changed = true;
    while (changed) {
      changed = false;
      values.clear();
      for (int i = 0; i < n; ++i)
        if (x[i].assigned()) values.push_back(x[i].val());
      std::sort(values.begin(), values.end());
      if (std::adjacent_find(values.begin(), values.end()) != values.end()) return ES_FAILED;
      for (int i = 0; i < n; ++i) {
        if (x[i].assigned()) continue;
        for (int v : values) {
          const ModEvent me = x[i].nq(home, v);
          if (me_failed(me)) return ES_FAILED;
          if (x[i].assigned()) {
            changed = true;
            break;
          }
        }
      }
    }
    if (complete() && allAssigned()) return home.ES_SUBSUMED(*this);
    return ES_FIX;
  }
};

/// Exactly c items equal v.
template <class Var, class View, PropCond pc>
class Count : public Items<Var, View, pc> {
  using Base = Items<Var, View, pc>;
  using typename Base::Object;
  using Base::x;
  using Base::n;
  using Base::length;
  IntView c;
  int v;

public:
  Count(Home home, Object* o, int w, IntView y) : Base(home, o), c(y), v(w) { c.subscribe(home, *this, PC_INT_BND); }
  Count(Space& home, Count& p) : Base(home, p), v(p.v) { c.update(home, p.c); }
  Actor* copy(Space& home) override { return new (home) Count(home, *this); }
  void reschedule(Space& home) override {
    Base::reschedule(home);
    c.reschedule(home, *this, PC_INT_BND);
  }
  std::size_t dispose(Space& home) override {
    c.cancel(home, *this, PC_INT_BND);
    (void)Base::dispose(home);
    return sizeof(*this);
  }

  ExecStatus propagate(Space& home, const ModEventDelta&) override {
    (void)this->sync(home);
    bool changed = true;
    while (changed) {
      changed = false;
      long long equal = 0, open = 0;
      for (int i = 0; i < n; ++i) {
        if (x[i].assigned()) {
          equal += x[i].val() == v ? 1 : 0;
        } else if (x[i].in(v)) {
          ++open;
        }
      }
      const long long fMax = this->toComeMax();
      auto tell = [&](ModEvent me) {
        const Tell t = told(me);
        if (t == Tell::changed) changed = true;
        return t != Tell::failed;
      };
      if (!tell(c.gq(home, equal)) || !tell(c.lq(home, equal + open + fMax))) return ES_FAILED;
      // Every item to come may be v: c.min - equal - open of them must come.
      if (!tell(length.gq(home, n + std::max(0LL, c.min() - equal - open)))) return ES_FAILED;
      if (c.max() == equal && open > 0) {
        for (int i = 0; i < n; ++i)
          if (!x[i].assigned() && !tell(x[i].nq(home, v))) return ES_FAILED;
      } else if (c.min() == equal + open + this->toComeMax() && open > 0) {
        for (int i = 0; i < n; ++i)
          if (!x[i].assigned() && x[i].in(v) && !tell(x[i].eq(home, v))) return ES_FAILED;
      }
    }
    if (this->complete() && c.assigned() && this->allAssigned()) return home.ES_SUBSUMED(*this);
    return ES_FIX;
  }
};

namespace {

void check_list(const OpenVarList<IntVar>& x, const char* location) {
  if (!x.valid()) throw Int::IllegalOperation(location);
}
void check_list(const OpenVarList<BoolVar>& x, const char* location) {
  if (!x.valid()) throw Int::IllegalOperation(location);
}

template <class Var, class View, PropCond pc>
void post_count(Home home, const OpenVarList<Var>& x, int v, IntVar c) {
  if (home.failed()) return;
  PostInfo pi(home);
  (void)new (home) Count<Var, View, pc>(home, x.obj(), v, c);
}

}  // namespace

}  // namespace Tarvane::Int::Open

namespace Tarvane {

void open_linear(Home home, const OpenIntVarList& x, int lo, int hi, IntVar s) {
  Int::Open::check_list(x, "Int::open_linear");
  if (lo < Int::Limits::min || lo > Int::Limits::max || hi < Int::Limits::min || hi > Int::Limits::max)
    throw Int::OutOfLimits("Int::open_linear");
  if (home.failed()) return;
  PostInfo pi(home);
  Int::IntView sv(s);
  if (lo > hi) {
    // No item can exist: the list stays empty and sums to 0.
    if (me_failed(Int::IntView(x.length()).lq(home, 0)) || me_failed(sv.eq(home, 0))) home.fail();
    return;
  }
  for (int i = 0; i < x.size(); ++i) {
    Int::IntView y(x[i]);
    if (me_failed(y.gq(home, lo)) || me_failed(y.lq(home, hi))) {
      home.fail();
      return;
    }
  }
  (void)new (home) Int::Open::Linear(home, x.obj(), lo, hi, sv);
}

void open_distinct(Home home, const OpenIntVarList& x, IntPropLevel ipl) {
  Int::Open::check_list(x, "Int::open_distinct");
  if (home.failed()) return;
  PostInfo pi(home);
  (void)new (home) Int::Open::Distinct(home, x.obj(), ipl);
}

void open_count(Home home, const OpenIntVarList& x, int v, IntVar c) {
  Int::Open::check_list(x, "Int::open_count");
  Int::Open::post_count<IntVar, Int::IntView, PC_INT_DOM>(home, x, v, c);
}

void open_count(Home home, const OpenBoolVarList& x, int v, IntVar c) {
  Int::Open::check_list(x, "Int::open_count");
  Int::Open::post_count<BoolVar, Int::BoolView, PC_BOOL_VAL>(home, x, v, c);
}

}  // namespace Tarvane
