// Linear constraints sum a_i * x_i (=, <=, !=) c with bounds propagation in
// 64-bit arithmetic. Coefficients live next to the views in space memory.
// The normalisation every linear post goes through (plain and reified) is
// here too.
#pragma once

#include <vector>

#include "kernel/propagators.h"

namespace Tarvane::Int::Linear {

inline long long floor_div(long long a, long long b) noexcept {
  long long q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
inline long long ceil_div(long long a, long long b) noexcept {
  long long q = a / b;
  return (a % b != 0 && ((a < 0) == (b < 0))) ? q + 1 : q;
}

/// Throws the argument errors of a linear post: a and x of different sizes,
/// a coefficient beyond the integer limits, an unknown relation.
void check(const IntArgs& a, const IntVarArgs& x, IntRelType r, const char* location);

/// sum a_i x_i r c with r one of =, != and <=, over distinct unassigned
/// variables with non-zero coefficients.
struct Normalised {
  std::vector<int> a;
  std::vector<IntView> x;
  IntRelType r;
  long long c;
  /// Whether 0 r c holds (the truth of a relation without variables).
  bool holds() const noexcept { return r == IRT_EQ ? c == 0 : r == IRT_NQ ? c != 0 : 0 <= c; }
  /// The views and the coefficients in space memory, as the propagators keep them.
  ViewArray<IntView> views(Space& home) const;
  int* coefficients(Space& home) const;
};

/// sum a_i x_i r c (minus y when given) normalised: assigned variables are
/// folded into c, repeated variables merged, zero coefficients dropped, <
/// and the relations >= and > turned into <= (negating both sides). A merged
/// coefficient beyond the integer limits throws Int::OutOfLimits.
Normalised normalise(const IntArgs& a, const IntVarArgs& x, IntRelType r, long long c, const IntVar* y,
                     const char* location);

/// sum a_i x_i <= c (eq false) or = c (eq true).
class Lin : public Propagator {
public:
  Lin(Home home, ViewArray<IntView>& x, int* a, long long c, bool eq);
  Lin(Space& home, Lin& p);
  Actor* copy(Space& home) override { return new (home) Lin(home, *this); }
  PropCost cost(const Space&, const ModEventDelta&) const override {
    return PropCost::linear(PropCost::LO, static_cast<unsigned int>(x_.size()));
  }
  void reschedule(Space& home) override { x_.reschedule(home, *this, PC_INT_BND); }
  std::size_t dispose(Space& home) override;
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;

private:
  ViewArray<IntView> x_;
  int* a_;
  long long c_;
  bool eq_;
};

/// sum a_i x_i != c, deciding once at most one view is unassigned.
class LinNq : public Propagator {
public:
  LinNq(Home home, ViewArray<IntView>& x, int* a, long long c);
  LinNq(Space& home, LinNq& p);
  Actor* copy(Space& home) override { return new (home) LinNq(home, *this); }
  PropCost cost(const Space&, const ModEventDelta&) const override {
    return PropCost::linear(PropCost::LO, static_cast<unsigned int>(x_.size()));
  }
  void reschedule(Space& home) override { x_.reschedule(home, *this, PC_INT_VAL); }
  std::size_t dispose(Space& home) override;
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;

private:
  ViewArray<IntView> x_;
  int* a_;
  long long c_;
};

}  // namespace Tarvane::Int::Linear
