// The open list object, its handle operations (append, materialize, close),
// the integer and Boolean list classes and the materializing propagator.
#include "int/open-list.h"

#include <algorithm>
#include <new>

namespace Tarvane {

namespace {

/// Raises the lower bound of x to n; false (and home failed) when x cannot
/// reach n.
bool raise(Space& home, IntVar x, long long n) {
  // The view reports failure only as an event; fail() puts the space itself in the failed state,
  // so a caller that sees false need only return.
  if (me_failed(Int::IntView(x).gq(home, n))) {
    home.fail();
    return false;
  }
  return true;
}

}  // namespace

// ---- the object ----

template <class Var>
int OpenVarList<Var>::checkedMaximum(int max) {
  // Mirrors variable creation: a bound outside the integer limits is
  // reported before an empty domain.
  if (max == 2147483647 || max == -2147483647 - 1 || max == -2147483647) throw Int::OutOfLimits("OpenVarList");
  // Reached only for bounds inside the limits, so -1 throws here, while -2147483647, also
  // negative, has already been reported as out of limits.
  if (max < 0) throw Int::VariableEmptyDomain("OpenVarList");
  return max;
}

template <class Var>
OpenVarList<Var>::Object::Object(Home home, Factory f, Callback c, int max)
    : LocalObject(home), length(home, 0, checkedMaximum(max)), appended(home, 0, max) {
  if (!f) throw InvalidFunction("OpenVarList");
  try {
    functions = std::make_shared<const Functions>(Functions{std::move(f), std::move(c)});
  } catch (const std::bad_alloc&) {
    throw MemoryExhausted();
  }
  // The items are heap memory and functions is a shared_ptr, so the space must call dispose when
  // it is deleted.
  home.notice(*this, AP_DISPOSE);
}

template <class Var>
OpenVarList<Var>::Object::Object(Space& home, Object& o)
    : LocalObject(home, o), count(o.count), capacity(o.count), functions(o.functions) {
  // The copy keeps exactly the items it holds; the alias set is rebuilt by
  // the next append that needs it.
  length.update(home, o.length);
  appended.update(home, o.appended);
  // heap_alloc gives raw storage: each slot is default-constructed and then updated, which points
  // it at the copy of o's variable in this space.
  items = Support::heap_alloc<Var>(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    new (&items[i]) Var();
    items[i].update(home, o.items[i]);
  }
  home.notice(*this, AP_DISPOSE);
}

template <class Var>
Actor* OpenVarList<Var>::Object::copy(Space& home) {
  return new (home) Object(home, *this);
}

template <class Var>
std::size_t OpenVarList<Var>::Object::dispose(Space& home) {
  Support::heap_free(items);
  items = nullptr;
  count = capacity = aliasScan = 0;
  // Swapping with an empty set releases the set's buckets, which clear would keep.
  std::unordered_set<const void*>().swap(alias);
  functions.reset();
  home.ignore(*this, AP_DISPOSE);
  return sizeof(*this);
}

// ---- construction ----

template <class Var>
OpenVarList<Var>::OpenVarList(Space& home, Factory f, int max) : OpenVarList(home, std::move(f), Callback(), max) {}

template <class Var>
OpenVarList<Var>::OpenVarList(Space& home, Factory f, Callback c, int max) {
  Object* o = new (home) Object(home, std::move(f), std::move(c), max);
  object(o);
  // With max 0, length is already fixed at 0 and nothing can be created; otherwise a propagator
  // watches length and creates items as its lower bound rises.
  if (!o->length.assigned()) Int::OpenMaterialize<Var>::post(home, o);
}

// ---- operations ----

template <class Var>
void OpenVarList<Var>::append(Space& home, Var v) const {
  if (home.failed()) return;
  Object& o = *obj();
  // A list holding maxItems items cannot grow, so the append fails the space instead of throwing.
  if (o.count == maxItems) {
    home.fail();
    return;
  }
  if (!v.assigned()) {
    // Bring the alias set up to date with the items that are unassigned now;
    // an item assigned by then can never be refused again, so it stays out.
    for (int i = o.aliasScan; i < o.count; ++i)
      if (!o.items[i].assigned()) o.alias.insert(o.items[i].varimp());
    // aliasScan records how far the items were scanned, so each item is inspected once over all
    // appends; an assigned v skips the check, so a fixed variable may appear more than once.
    o.aliasScan = o.count;
    if (o.alias.count(v.varimp()) != 0) throw Int::ArgumentSame("OpenVarList::append");
  }
  if (o.count == o.capacity) {
    // Growth is 4 slots first, then half again, as in 4, 6, 9, 13; the min caps the step at the
    // room left below maxItems, so c never passes it.
    const int c = o.count <= 3 ? 4 : o.count + std::min(o.count / 2, maxItems - o.count);
    if (c > o.capacity) {
      Var* a = Support::heap_alloc<Var>(static_cast<std::size_t>(c));
      for (int i = 0; i < o.count; ++i) new (&a[i]) Var(o.items[i]);
      for (int i = o.count; i < c; ++i) new (&a[i]) Var();
      Support::heap_free(o.items);
      o.items = a;
      o.capacity = c;
    }
  }
  const int i = o.count;
  // Bounds are raised before the item is stored, so a refused append leaves count unchanged; after
  // close has fixed length at 3, for example, a fourth append fails the space here.
  if (!raise(home, o.length, i + 1LL) || !raise(home, o.appended, i + 1LL)) return;
  o.items[i] = v;
  o.count = i + 1;
  if (o.functions->callback) {
    Space::LocalInfoScope local(home);
    o.functions->callback(home, *this, i);
  }
}

template <class Var>
void OpenVarList<Var>::materialize(Space& home, int k) const {
  Space::LocalInfoScope local(home);
  // The range check comes before any change, so a bad k throws without touching the list.
  if (k < 0 || k > maxItems) throw Int::OutOfLimits("OpenVarList::materialize");
  Object& o = *obj();
  if (!raise(home, o.length, k)) return;
  // The functions block is shared and immutable: hold it so that a callback
  // that closes or drops the list cannot take the factory away mid-loop.
  std::shared_ptr<const Functions> fs = o.functions;
  // length.min() is read anew each round because it can exceed k and a callback can raise it
  // further: with k 2, min 5 and count 3, items 3 and 4 are created.
  while (!home.failed() && o.count < o.length.min()) {
    Var v = fs->factory(home, o.count);
    append(home, v);
  }
}

template <class Var>
void OpenVarList<Var>::close(Space& home) const {
  if (home.failed()) return;
  // Owed items are created first, so fixing length at count below never falls short of its
  // minimum; any later append then fails in raise.
  materialize(home, obj()->length.min());
  if (home.failed()) return;
  Object& o = *obj();
  if (me_failed(Int::IntView(o.length).eq(home, o.count))) home.fail();
}

// ---- integer and Boolean lists ----

OpenIntVarList::Factory OpenIntVarList::factory(std::function<IntSet(int)> dom) {
  if (!dom) throw InvalidFunction("OpenIntVarList");
  return [dom = std::move(dom)](Space& home, int i) { return IntVar(home, dom(i)); };
}

OpenIntVarList::OpenIntVarList(Space& home, int max)
    : OpenVarList<IntVar>(home, [](Space& h, int) { return IntVar(h, Int::Limits::min, Int::Limits::max); }, max) {}

OpenIntVarList::OpenIntVarList(Space& home, const IntSet& dom, int max)
    : OpenVarList<IntVar>(home, [dom](Space& h, int) { return IntVar(h, dom); }, max) {}

OpenIntVarList::OpenIntVarList(Space& home, std::function<IntSet(int)> dom, int max)
    : OpenVarList<IntVar>(home, factory(std::move(dom)), max) {}

OpenIntVarList::OpenIntVarList(Space& home, const IntSet& dom, Callback c, int max)
    : OpenVarList<IntVar>(home, [dom](Space& h, int) { return IntVar(h, dom); }, std::move(c), max) {}

OpenIntVarList::OpenIntVarList(Space& home, std::function<IntSet(int)> dom, Callback c, int max)
    : OpenVarList<IntVar>(home, factory(std::move(dom)), std::move(c), max) {}

OpenBoolVarList::OpenBoolVarList(Space& home, int max)
    : OpenVarList<BoolVar>(home, [](Space& h, int) { return BoolVar(h, 0, 1); }, max) {}

OpenBoolVarList::OpenBoolVarList(Space& home, Callback c, int max)
    : OpenVarList<BoolVar>(home, [](Space& h, int) { return BoolVar(h, 0, 1); }, std::move(c), max) {}

// ---- the materializing propagator ----

namespace Int {

template <class Var>
OpenMaterialize<Var>::OpenMaterialize(Home home, typename OpenVarList<Var>::Object* o)
    : Propagator(home), LocalHandle(o), length(o->length) {
  // Subscribing to bounds changes of length wakes the propagator when its minimum rises, which is
  // when items are owed.
  length.subscribe(home, *this, PC_INT_BND);
}

template <class Var>
OpenMaterialize<Var>::OpenMaterialize(Space& home, OpenMaterialize& p) : Propagator(home, p) {
  length.update(home, p.length);
  LocalHandle::update(home, p);
}

template <class Var>
void OpenMaterialize<Var>::post(Home home, typename OpenVarList<Var>::Object* o) {
  (void)new (home) OpenMaterialize(home, o);
}

template <class Var>
Actor* OpenMaterialize<Var>::copy(Space& home) {
  return new (home) OpenMaterialize(home, *this);
}

template <class Var>
ExecStatus OpenMaterialize<Var>::propagate(Space& home, const ModEventDelta&) {
  OpenVarList<Var> l(static_cast<typename OpenVarList<Var>::Object*>(object()));
  // Reuses the handle's materialize; once length is assigned and its items exist, no further item
  // can be owed, so the propagator is subsumed.
  l.materialize(home, length.min());
  if (home.failed()) return ES_FAILED;
  if (length.assigned()) return home.ES_SUBSUMED(*this);
  return ES_FIX;
}

template <class Var>
PropCost OpenMaterialize<Var>::cost(const Space&, const ModEventDelta&) const {
  const auto* o = static_cast<const typename OpenVarList<Var>::Object*>(object());
  // n is the number of items still owed and can be zero or negative; the n < 3 branch keeps such
  // values from being cast to unsigned. Example: n 10 gives linear cost with 10.
  const long long n = static_cast<long long>(length.min()) - o->count;
  if (n < 3) return PropCost::unary(PropCost::LO);
  if (n == 3) return PropCost::ternary(PropCost::LO);
  return PropCost::linear(PropCost::LO, static_cast<unsigned int>(n));
}

template <class Var>
void OpenMaterialize<Var>::reschedule(Space& home) {
  length.reschedule(home, *this, PC_INT_BND);
}

template <class Var>
std::size_t OpenMaterialize<Var>::dispose(Space& home) {
  length.cancel(home, *this, PC_INT_BND);
  LocalHandle::dispose(home);
  (void)Propagator::dispose(home);
  return sizeof(*this);
}

}  // namespace Int

// The templates are defined in this file, so both list kinds are instantiated here.
template class OpenVarList<IntVar>;
template class OpenVarList<BoolVar>;
template class Int::OpenMaterialize<IntVar>;
template class Int::OpenMaterialize<BoolVar>;

}  // namespace Tarvane
