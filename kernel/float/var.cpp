/*
 * Creates float variable implementations in the space's memory and fills variable arrays with
 * fresh ones over a checked range.
 */
#include "kernel/float/var.h"

namespace Tarvane {

namespace Float {
FloatVarImp* new_varimp(Space& home, FloatNum lo, FloatNum hi) {
  FloatVal d(lo, hi);  // strict check
  return new (home.ralloc(sizeof(FloatVarImp))) FloatVarImp(home, d.min(), d.max());
}
}  // namespace Float

FloatVarArgs::FloatVarArgs(Space& home, int n, FloatNum min, FloatNum max) : VarArgArray<FloatVar>(n) {
  // min > max throws VariableEmptyDomain here, before new_varimp's FloatVal check would throw
  // std::runtime_error for it. A NaN bound still reaches that check.
  if (min > max) throw Float::VariableEmptyDomain("FloatVarArgs::FloatVarArgs");
  for (int i = 0; i < n; ++i) (*this)[i] = FloatVar(Float::new_varimp(home, min, max));
}

FloatVarArray::FloatVarArray(Space& home, int n, FloatNum min, FloatNum max) {
  if (min > max) throw Float::VariableEmptyDomain("FloatVarArray::FloatVarArray");
  // The bounds are checked once, before the array memory is taken.
  FloatVal d(min, max);
  n_ = n;
  x_ = home.alloc<FloatVar>(n);
  for (int i = 0; i < n; ++i) new (&x_[i]) FloatVar(Float::new_varimp(home, d.min(), d.max()));
}

std::ostream& operator<<(std::ostream& os, const FloatVar& x) { return os << x.val(); }

}  // namespace Tarvane
