// Lexicographic order between two arrays of integer or Boolean variables.
#pragma once

#include "kernel/int/post.h"
#include "kernel/propagators.h"

namespace Tarvane {

/// x ~r y over whole arrays: < <= > >= compare lexicographically (a proper
/// prefix is smaller), = and != compare element by element (arrays of
/// different lengths are different).
void rel(Home home, const IntVarArgs& x, IntRelType r, const IntVarArgs& y, IntPropLevel ipl = IPL_DEF);
void rel(Home home, const BoolVarArgs& x, IntRelType r, const BoolVarArgs& y, IntPropLevel ipl = IPL_DEF);

namespace Int::Lex {

/// x <= y (strict: x < y) lexicographically over the common length m; when
/// the first m positions are equal the relation holds exactly when
/// `endOk` (decided by the lengths at posting).
///
/// alpha is the first position whose pair is not assigned to one value
/// (everything before it is equal). Only the pair at alpha is pruned:
/// x_alpha <= y_alpha, or x_alpha < y_alpha when the rest cannot be
/// lexicographically at most y's rest (found in one pass from the end:
/// position k keeps the rest possible when min x_k < max y_k, or when
/// min x_k = max y_k and the rest after k is possible). This reaches domain
/// consistency on the bounds: every value of a later position has a support
/// as long as x_alpha < y_alpha is possible, and once it is not the pair
/// becomes equal and alpha moves on.
template <class View>
class Lex : public Propagator {
public:
  Lex(Home home, ViewArray<View>& x, ViewArray<View>& y, bool endOk);
  Lex(Space& home, Lex& p);
  Actor* copy(Space& home) override { return new (home) Lex(home, *this); }
  PropCost cost(const Space&, const ModEventDelta&) const override {
    return PropCost::linear(PropCost::LO, static_cast<unsigned int>(2 * x_.size()));
  }
  void reschedule(Space& home) override;
  std::size_t dispose(Space& home) override;
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;

private:
  ViewArray<View> x_, y_;
  int alpha_ = 0;
  bool endOk_;
};

}  // namespace Int::Lex
}  // namespace Tarvane
