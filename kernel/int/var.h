// Integer and Boolean variables as models use them, their arrays (in space
// memory) and argument arrays (values on the heap), and printing.
#pragma once

#include <initializer_list>
#include <ostream>

#include "kernel/int/var-imp.h"
#include "kernel/support/args.h"

namespace Tarvane {

class IntVar {
public:
  IntVar() noexcept = default;
  /// A variable over min .. max.
  IntVar(Space& home, int min, int max);
  /// A variable over the values of d.
  IntVar(Space& home, const IntSet& d);
  explicit IntVar(Int::IntVarImp* x) noexcept : x_(x) {}

  int min() const noexcept { return x_->min(); }
  int max() const noexcept { return x_->max(); }
  unsigned int size() const noexcept { return x_->size(); }
  unsigned int width() const noexcept { return x_->width(); }
  bool assigned() const noexcept { return x_->assigned(); }
  /// The value of an assigned variable.
  int val() const noexcept { return x_->val(); }
  bool in(int n) const noexcept { return x_->in(n); }
  bool range() const noexcept { return x_->range(); }
  unsigned int degree() const noexcept { return x_->degree(); }
  /// Accumulated failure count of the propagators on the variable.
  unsigned long afc() const noexcept { return x_->afc(); }

  /// Makes this the copy (in home) of y.
  void update(Space& home, IntVar& y) { x_ = y.x_ == nullptr ? nullptr : y.x_->copy(home); }
  Int::IntVarImp* varimp() const noexcept { return x_; }
  /// Whether both denote the same variable.
  bool same(const IntVar& y) const noexcept { return x_ == y.x_; }

private:
  Int::IntVarImp* x_ = nullptr;
};

class BoolVar {
public:
  BoolVar() noexcept = default;
  /// A variable over min .. max within 0 .. 1.
  BoolVar(Space& home, int min, int max);
  explicit BoolVar(Int::BoolVarImp* x) noexcept : x_(x) {}

  int min() const noexcept { return x_->min(); }
  int max() const noexcept { return x_->max(); }
  unsigned int size() const noexcept { return x_->size(); }
  bool assigned() const noexcept { return x_->assigned(); }
  int val() const noexcept { return x_->val(); }
  bool in(int n) const noexcept { return x_->in(n); }
  bool zero() const noexcept { return x_->zero(); }
  bool one() const noexcept { return x_->one(); }
  bool none() const noexcept { return x_->none(); }
  unsigned int degree() const noexcept { return x_->degree(); }
  /// Accumulated failure count of the propagators on the variable.
  unsigned long afc() const noexcept { return x_->afc(); }

  void update(Space& home, BoolVar& y) { x_ = y.x_ == nullptr ? nullptr : y.x_->copy(home); }
  Int::BoolVarImp* varimp() const noexcept { return x_; }
  bool same(const BoolVar& y) const noexcept { return x_ == y.x_; }

private:
  Int::BoolVarImp* x_ = nullptr;
};

/// Writes an assigned variable as its value, otherwise as [1..3, 5].
std::ostream& operator<<(std::ostream& os, const IntVar& x);
/// Writes 0, 1 or [0..1].
std::ostream& operator<<(std::ostream& os, const BoolVar& x);

template <class Var>
class VarArray;

/// Argument array of variables; also the way arrays are passed to posts.
template <class Var>
class VarArgArray : public ArgArray<Var> {
public:
  using ArgArray<Var>::ArgArray;
  VarArgArray() = default;
  VarArgArray(const VarArray<Var>& a);  // NOLINT: arrays convert implicitly
  /// Whether some variable occurs twice.
  bool same() const;
  /// Whether y occurs in the array.
  bool contains(const Var& y) const {
    for (const Var& v : *this)
      if (v.same(y)) return true;
    return false;
  }
  bool assigned() const {
    for (const Var& v : *this)
      if (!v.assigned()) return false;
    return true;
  }
};

class IntVarArgs : public VarArgArray<IntVar> {
public:
  using VarArgArray<IntVar>::VarArgArray;
  IntVarArgs() = default;
  /// n fresh variables over min .. max.
  IntVarArgs(Space& home, int n, int min, int max);
};

class BoolVarArgs : public VarArgArray<BoolVar> {
public:
  using VarArgArray<BoolVar>::VarArgArray;
  BoolVarArgs() = default;
  BoolVarArgs(Space& home, int n, int min, int max);
};

/// Array of variables kept in space memory; models hold these as fields and
/// update them in their copying constructor.
template <class Var>
class VarArray {
public:
  VarArray() noexcept = default;
  VarArray(Space& home, const VarArgArray<Var>& a) : n_(a.size()) {
    x_ = home.alloc<Var>(n_);
    for (int i = 0; i < n_; ++i) new (&x_[i]) Var(a[i]);
  }
  int size() const noexcept { return n_; }
  Var& operator[](int i) noexcept { return x_[i]; }
  const Var& operator[](int i) const noexcept { return x_[i]; }
  Var* begin() noexcept { return x_; }
  Var* end() noexcept { return x_ + n_; }
  const Var* begin() const noexcept { return x_; }
  const Var* end() const noexcept { return x_ + n_; }
  bool assigned() const noexcept {
    for (int i = 0; i < n_; ++i)
      if (!x_[i].assigned()) return false;
    return true;
  }
  void update(Space& home, VarArray& a) {
    n_ = a.n_;
    x_ = home.alloc<Var>(n_);
    for (int i = 0; i < n_; ++i) {
      new (&x_[i]) Var();
      x_[i].update(home, a.x_[i]);
    }
  }

protected:
  Var* x_ = nullptr;
  int n_ = 0;
};

class IntVarArray : public VarArray<IntVar> {
public:
  IntVarArray() noexcept = default;
  IntVarArray(Space& home, int n, int min, int max);
  IntVarArray(Space& home, int n, const IntSet& d);
  IntVarArray(Space& home, const IntVarArgs& a) : VarArray<IntVar>(home, a) {}
};

class BoolVarArray : public VarArray<BoolVar> {
public:
  BoolVarArray() noexcept = default;
  BoolVarArray(Space& home, int n, int min, int max);
  BoolVarArray(Space& home, const BoolVarArgs& a) : VarArray<BoolVar>(home, a) {}
};

template <class Var>
VarArgArray<Var>::VarArgArray(const VarArray<Var>& a) : ArgArray<Var>(a.size(), a.begin()) {}

template <class Var>
bool VarArgArray<Var>::same() const {
  for (int i = 0; i < this->size(); ++i)
    for (int j = i + 1; j < this->size(); ++j)
      if ((*this)[i].same((*this)[j])) return true;
  return false;
}

/// Writes {a, b, c}.
template <class Var>
std::ostream& operator<<(std::ostream& os, const VarArray<Var>& a) {
  os << '{';
  for (int i = 0; i < a.size(); ++i) os << (i ? ", " : "") << a[i];
  return os << '}';
}

/// Range iterator over the current domain of an integer variable.
class IntVarRanges : public Int::IntVarImpRanges {
public:
  IntVarRanges() noexcept = default;
  explicit IntVarRanges(const IntVar& x) noexcept : IntVarImpRanges(x.varimp()) {}
  explicit IntVarRanges(const Int::IntVarImp* x) noexcept : IntVarImpRanges(x) {}
  void init(const IntVar& x) noexcept { IntVarImpRanges::init(x.varimp()); }
};

/// Value iterator over the current domain of an integer variable.
using IntVarValues = RangeValues<IntVarRanges>;

}  // namespace Tarvane
