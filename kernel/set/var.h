// Set variables as models use them, their arrays and argument arrays, range
// iterators over their bounds, and printing.
#pragma once

#include <ostream>

#include "kernel/int/var.h"
#include "kernel/set/var-imp.h"

namespace Tarvane {

class SetVar {
public:
  SetVar() noexcept = default;
  /// A variable with glb lbMin..lbMax, lub ubMin..ubMax and cardinality
  /// cardMin..cardMax (an empty interval where min > max).
  SetVar(Space& home, int lbMin, int lbMax, int ubMin, int ubMax, unsigned int cardMin = 0,
         unsigned int cardMax = Set::Limits::card);
  SetVar(Space& home, const IntSet& glb, int ubMin, int ubMax, unsigned int cardMin = 0,
         unsigned int cardMax = Set::Limits::card);
  SetVar(Space& home, int lbMin, int lbMax, const IntSet& lub, unsigned int cardMin = 0,
         unsigned int cardMax = Set::Limits::card);
  SetVar(Space& home, const IntSet& glb, const IntSet& lub, unsigned int cardMin = 0,
         unsigned int cardMax = Set::Limits::card);
  explicit SetVar(Set::SetVarImp* x) noexcept : x_(x) {}

  unsigned int glbSize() const noexcept { return x_->glbSize(); }
  unsigned int lubSize() const noexcept { return x_->lubSize(); }
  unsigned int unknownSize() const noexcept { return x_->unknownSize(); }
  unsigned int cardMin() const noexcept { return x_->cardMin(); }
  unsigned int cardMax() const noexcept { return x_->cardMax(); }
  /// Smallest and largest elements of the bounds (glbMin > glbMax when empty).
  int glbMin() const noexcept { return x_->glb().empty() ? 1 : x_->glb().min(); }
  int glbMax() const noexcept { return x_->glb().empty() ? 0 : x_->glb().max(); }
  int lubMin() const noexcept { return x_->lub().empty() ? 1 : x_->lub().min(); }
  int lubMax() const noexcept { return x_->lub().empty() ? 0 : x_->lub().max(); }
  bool contains(int v) const noexcept { return x_->contains(v); }
  bool notContains(int v) const noexcept { return x_->notContains(v); }
  bool assigned() const noexcept { return x_->assigned(); }
  unsigned int degree() const noexcept { return x_->degree(); }
  unsigned long afc() const noexcept { return x_->afc(); }

  void update(Space& home, SetVar& y) { x_ = y.x_ == nullptr ? nullptr : y.x_->copy(home); }
  Set::SetVarImp* varimp() const noexcept { return x_; }
  bool same(const SetVar& y) const noexcept { return x_ == y.x_; }

private:
  Set::SetVarImp* x_ = nullptr;
};

/// Writes an assigned variable as its value {1..3, 5}, otherwise as
/// {glb}..{lub}#[cardMin..cardMax].
std::ostream& operator<<(std::ostream& os, const SetVar& x);

class SetVarArgs : public VarArgArray<SetVar> {
public:
  using VarArgArray<SetVar>::VarArgArray;
  SetVarArgs() = default;
  /// n fresh variables with the given bounds.
  SetVarArgs(Space& home, int n, const IntSet& glb, const IntSet& lub, unsigned int cardMin = 0,
             unsigned int cardMax = Set::Limits::card);
};

class SetVarArray : public VarArray<SetVar> {
public:
  SetVarArray() noexcept = default;
  SetVarArray(Space& home, int n, const IntSet& glb, const IntSet& lub, unsigned int cardMin = 0,
              unsigned int cardMax = Set::Limits::card);
  SetVarArray(Space& home, int n, int lbMin, int lbMax, int ubMin, int ubMax, unsigned int cardMin = 0,
              unsigned int cardMax = Set::Limits::card);
  SetVarArray(Space& home, const SetVarArgs& a) : VarArray<SetVar>(home, a) {}
};

/// Range iterators over the glb, the lub and the unknown elements (lub
/// minus glb) of a set variable.
class SetVarGlbRanges : public Set::ArrayRanges {
public:
  explicit SetVarGlbRanges(const SetVar& x) noexcept : ArrayRanges(x.varimp()->glb()) {}
};
class SetVarLubRanges : public Set::ArrayRanges {
public:
  explicit SetVarLubRanges(const SetVar& x) noexcept : ArrayRanges(x.varimp()->lub()) {}
};
/// The unknown elements; holds its own copy of them.
class SetVarUnknownRanges {
public:
  explicit SetVarUnknownRanges(const SetVar& x);
  bool operator()() const noexcept { return i_ < static_cast<int>(r_.size()); }
  void operator++() noexcept { ++i_; }
  int min() const noexcept { return r_[static_cast<std::size_t>(i_)].min; }
  int max() const noexcept { return r_[static_cast<std::size_t>(i_)].max; }

private:
  std::vector<Int::RangePair> r_;
  int i_ = 0;
};
using SetVarGlbValues = RangeValues<SetVarGlbRanges>;
using SetVarLubValues = RangeValues<SetVarLubRanges>;
using SetVarUnknownValues = RangeValues<SetVarUnknownRanges>;

}  // namespace Tarvane
