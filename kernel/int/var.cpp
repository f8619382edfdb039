/*
 * Builds integer and Boolean variables and their arrays in space memory, and prints single
 * variables. The implementations are created with ralloc or alloc and placement new. The requested
 * domain is checked first: integer bounds go through Int::Limits::check, an empty domain throws
 * VariableEmptyDomain, and Boolean bounds outside 0..1 throw OutOfLimits. These exceptions are
 * raised before any allocation.
 */
#include "kernel/int/var.h"

namespace Tarvane {

IntVar::IntVar(Space& home, int min, int max) {
  Int::Limits::check(min, "IntVar::IntVar");
  Int::Limits::check(max, "IntVar::IntVar");
  if (min > max) throw Int::VariableEmptyDomain("IntVar::IntVar");
  x_ = new (home.ralloc(sizeof(Int::IntVarImp))) Int::IntVarImp(home, min, max);
}

IntVar::IntVar(Space& home, const IntSet& d) {
  // Emptiness is checked before d.min() and d.max() are read.
  if (d.empty()) throw Int::VariableEmptyDomain("IntVar::IntVar");
  Int::Limits::check(d.min(), "IntVar::IntVar");
  Int::Limits::check(d.max(), "IntVar::IntVar");
  x_ = new (home.ralloc(sizeof(Int::IntVarImp))) Int::IntVarImp(home, d);
}

BoolVar::BoolVar(Space& home, int min, int max) {
  if (min < 0 || max > 1) throw Int::OutOfLimits("BoolVar::BoolVar");
  if (min > max) throw Int::VariableEmptyDomain("BoolVar::BoolVar");
  x_ = new (home.ralloc(sizeof(Int::BoolVarImp))) Int::BoolVarImp(home, min, max);
}

// Each element goes through the checking IntVar constructor, so bad bounds throw at the first
// element, and n of 0 creates and checks nothing.
IntVarArgs::IntVarArgs(Space& home, int n, int min, int max) : VarArgArray<IntVar>(n) {
  for (int i = 0; i < n; ++i) (*this)[i] = IntVar(home, min, max);
}

BoolVarArgs::BoolVarArgs(Space& home, int n, int min, int max) : VarArgArray<BoolVar>(n) {
  for (int i = 0; i < n; ++i) (*this)[i] = BoolVar(home, min, max);
}

IntVarArray::IntVarArray(Space& home, int n, int min, int max) {
  Int::Limits::check(min, "IntVarArray::IntVarArray");
  Int::Limits::check(max, "IntVarArray::IntVarArray");
  if (min > max) throw Int::VariableEmptyDomain("IntVarArray::IntVarArray");
  // The bounds are checked once here, and each IntVar constructor checks them again.
  n_ = n;
  x_ = home.alloc<IntVar>(n);
  for (int i = 0; i < n; ++i) new (&x_[i]) IntVar(home, min, max);
}

IntVarArray::IntVarArray(Space& home, int n, const IntSet& d) {
  if (d.empty()) throw Int::VariableEmptyDomain("IntVarArray::IntVarArray");
  n_ = n;
  x_ = home.alloc<IntVar>(n);
  // Each variable gets its own implementation; d's limits are checked inside each IntVar
  // constructor.
  for (int i = 0; i < n; ++i) new (&x_[i]) IntVar(home, d);
}

BoolVarArray::BoolVarArray(Space& home, int n, int min, int max) {
  if (min < 0 || max > 1) throw Int::OutOfLimits("BoolVarArray::BoolVarArray");
  if (min > max) throw Int::VariableEmptyDomain("BoolVarArray::BoolVarArray");
  n_ = n;
  x_ = home.alloc<BoolVar>(n);
  for (int i = 0; i < n; ++i) new (&x_[i]) BoolVar(home, min, max);
}

std::ostream& operator<<(std::ostream& os, const IntVar& x) {
  // An assigned variable prints as a bare value. Otherwise each range is listed, and a one-value
  // range prints as a single number.
  if (x.assigned()) return os << x.val();
  os << '[';
  bool first = true;
  for (IntVarRanges r(x); r(); ++r) {
    if (!first) os << ", ";
    first = false;
    if (r.min() == r.max())
      os << r.min();
    else
      os << r.min() << ".." << r.max();
  }
  return os << ']';
}

std::ostream& operator<<(std::ostream& os, const BoolVar& x) {
  if (x.assigned()) return os << x.val();
  // An unassigned Boolean can only be 0..1.
  return os << "[0..1]";
}

}  // namespace Tarvane
