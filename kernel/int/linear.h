// Linear constraints sum a_i * x_i (=, <=, !=) c with bounds propagation in
// 64-bit arithmetic. Coefficients live next to the views in space memory.
#pragma once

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
