// Float variables as models use them, their arrays and argument arrays,
// the float relation types, and printing.
#pragma once

#include <initializer_list>
#include <ostream>

#include "kernel/float/var-imp.h"
#include "kernel/int/var.h"

namespace Tarvane {

/// Relations of float post functions. For a value that is an interval,
/// "equal" means "lies within".
enum FloatRelType { FRT_EQ = 0, FRT_NQ = 1, FRT_LQ = 2, FRT_LE = 3, FRT_GQ = 4, FRT_GR = 5 };

class FloatVar {
public:
  FloatVar() noexcept = default;
  /// A variable over [min, max]: min > max throws Float::VariableEmptyDomain,
  /// a NaN bound std::runtime_error (defined with the float constraints).
  FloatVar(Space& home, FloatNum min, FloatNum max);
  explicit FloatVar(Float::FloatVarImp* x) noexcept : x_(x) {}

  FloatNum min() const noexcept { return x_->min(); }
  FloatNum max() const noexcept { return x_->max(); }
  /// The width hi - lo, rounded upward.
  FloatNum size() const { return x_->size(); }
  /// At most two adjacent doubles.
  bool assigned() const noexcept { return x_->assigned(); }
  /// The interval of the variable (of an assigned one: its value).
  FloatVal val() const { return x_->val(); }
  FloatVal domain() const { return x_->val(); }
  FloatNum med() const { return x_->val().med(); }
  bool in(FloatNum n) const noexcept { return x_->in(n); }
  unsigned int degree() const noexcept { return x_->degree(); }
  unsigned long afc() const noexcept { return x_->afc(); }

  void update(Space& home, FloatVar& y) { x_ = y.x_ == nullptr ? nullptr : y.x_->copy(home); }
  Float::FloatVarImp* varimp() const noexcept { return x_; }
  bool same(const FloatVar& y) const noexcept { return x_ == y.x_; }

private:
  Float::FloatVarImp* x_ = nullptr;
};

/// Writes a point as its number, otherwise [lo..hi].
std::ostream& operator<<(std::ostream& os, const FloatVar& x);

namespace Float {
/// A variable implementation over [lo, hi]; the bounds are checked as
/// FloatVal does (a NaN bound or lo > hi throws std::runtime_error).
FloatVarImp* new_varimp(Space& home, FloatNum lo, FloatNum hi);
}  // namespace Float

class FloatVarArgs : public VarArgArray<FloatVar> {
public:
  using VarArgArray<FloatVar>::VarArgArray;
  FloatVarArgs() = default;
  /// n fresh variables over [min, max].
  FloatVarArgs(Space& home, int n, FloatNum min, FloatNum max);
};

class FloatValArgs : public ArgArray<FloatVal> {
public:
  using ArgArray<FloatVal>::ArgArray;
  FloatValArgs() = default;
  FloatValArgs(const DoubleArgs& a) : ArgArray<FloatVal>(a.size()) {  // NOLINT: doubles convert
    for (int i = 0; i < a.size(); ++i) (*this)[i] = FloatVal(a[i]);
  }
};

class FloatVarArray : public VarArray<FloatVar> {
public:
  FloatVarArray() noexcept = default;
  /// n variables over [min, max] (min > max throws Float::VariableEmptyDomain).
  FloatVarArray(Space& home, int n, FloatNum min, FloatNum max);
  FloatVarArray(Space& home, const FloatVarArgs& a) : VarArray<FloatVar>(home, a) {}
};

}  // namespace Tarvane
