// The float variable constructor over an interval.
#include "kernel/float/var.h"

namespace Tarvane {

FloatVar::FloatVar(Space& home, FloatNum min, FloatNum max) {
  void* p = home.ralloc(sizeof(Float::FloatVarImp));
  if (min > max) throw Float::VariableEmptyDomain("FloatVar::FloatVar");
  // Strict checking: a NaN bound throws std::runtime_error.
  FloatVal d(min, max);
  x_ = new (p) Float::FloatVarImp(home, d.min(), d.max());
}

}  // namespace Tarvane
