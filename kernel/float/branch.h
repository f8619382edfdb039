// Branching on float variables: a variable selection picks the unassigned
// variable, the value selection splits its interval at the middle m, taking
// the lower half (x <= m) or the upper half (x > m) first.
//
// A variable counts as unassigned for branching while it is not assigned in
// the float sense (more than two adjacent doubles) and, with a precision
// p > 0, while its width exceeds p: a search with precision 1e-8 stops
// splitting a variable once its interval is at most 1e-8 wide. The precision
// is the search's (Search::Options::precision, which the engines hand to the
// space) unless the brancher was posted with a positive precision of its
// own, which then takes precedence.
#pragma once

#include "kernel/float/view.h"
#include "kernel/int/view.h"

namespace Tarvane {

class FloatVarBranch {
public:
  enum Select {
    SEL_NONE = 0,     ///< first unassigned
    SEL_SIZE_MIN,     ///< narrowest interval
    SEL_SIZE_MAX,     ///< widest interval
    SEL_DEGREE_MIN,   ///< fewest propagators
    SEL_DEGREE_MAX,   ///< most propagators
    SEL_AFC_MIN,      ///< smallest accumulated failure count
    SEL_AFC_MAX,      ///< largest accumulated failure count
    SEL_AFC_SIZE_MAX  ///< largest failure count per width
  };
  constexpr explicit FloatVarBranch(Select s = SEL_NONE) noexcept : s_(s) {}
  constexpr Select select() const noexcept { return s_; }

private:
  Select s_;
};

class FloatValBranch {
public:
  enum Select {
    SEL_SPLIT_MIN = 0,  ///< x <= m, then x > m
    SEL_SPLIT_MAX       ///< x > m, then x <= m
  };
  constexpr explicit FloatValBranch(Select s = SEL_SPLIT_MIN) noexcept : s_(s) {}
  constexpr Select select() const noexcept { return s_; }

private:
  Select s_;
};

inline FloatVarBranch FLOAT_VAR_NONE() { return FloatVarBranch(FloatVarBranch::SEL_NONE); }
inline FloatVarBranch FLOAT_VAR_SIZE_MIN() { return FloatVarBranch(FloatVarBranch::SEL_SIZE_MIN); }
inline FloatVarBranch FLOAT_VAR_SIZE_MAX() { return FloatVarBranch(FloatVarBranch::SEL_SIZE_MAX); }
inline FloatVarBranch FLOAT_VAR_DEGREE_MIN() { return FloatVarBranch(FloatVarBranch::SEL_DEGREE_MIN); }
inline FloatVarBranch FLOAT_VAR_DEGREE_MAX() { return FloatVarBranch(FloatVarBranch::SEL_DEGREE_MAX); }
inline FloatVarBranch FLOAT_VAR_AFC_MIN() { return FloatVarBranch(FloatVarBranch::SEL_AFC_MIN); }
inline FloatVarBranch FLOAT_VAR_AFC_MAX() { return FloatVarBranch(FloatVarBranch::SEL_AFC_MAX); }
inline FloatVarBranch FLOAT_VAR_AFC_SIZE_MAX() { return FloatVarBranch(FloatVarBranch::SEL_AFC_SIZE_MAX); }
inline FloatValBranch FLOAT_VAL_SPLIT_MIN() { return FloatValBranch(FloatValBranch::SEL_SPLIT_MIN); }
inline FloatValBranch FLOAT_VAL_SPLIT_MAX() { return FloatValBranch(FloatValBranch::SEL_SPLIT_MAX); }

/// Shaving before each split (off unless given to branch): at every
/// branching node the brancher first narrows the bounds of its variables by
/// refuting outer slices. For a variable [lo, hi] of width w it tests the
/// slice [lo, lo + slice w] on a copy of the node; when propagation fails
/// there, no solution has x <= lo + slice w and the bound moves past it
/// (then the next slice of the new width is tried, up to `tries` times per
/// bound), likewise at the upper end. Passes over all variables repeat while
/// a bound moved, at most `rounds` times. The shaved box goes into the choice
/// and is applied with the split on both alternatives; a node whose box
/// shaves to nothing fails. Sound whatever the settings: a bound only moves
/// past a slice that propagation refuted.
struct FloatShave {
  double slice = 0.125;    ///< share of the width tested at each bound, in (0, 1/2]
  unsigned int tries = 4;  ///< slices refuted in a row at one bound, at most
  unsigned int rounds = 8; ///< passes over the variables, at most
};

/// Branches over x with precision p (0: the search's precision, or down to
/// assigned variables when the search has none). A negative or NaN
/// precision throws Int::OutOfLimits.
void branch(Home home, const FloatVarArgs& x, FloatVarBranch vars, FloatValBranch vals, double p = 0.0);
void branch(Home home, FloatVar x, FloatValBranch vals, double p = 0.0);
/// Branches over x with precision p, shaving every node's box first (see
/// FloatShave). A slice outside (0, 1/2] or NaN, or no tries or rounds,
/// throws Int::OutOfLimits.
void branch(Home home, const FloatVarArgs& x, FloatVarBranch vars, FloatValBranch vals, double p, const FloatShave& s);

/// The choice of the float brancher: view position and split point.
class PosSplitChoice : public Choice {
public:
  PosSplitChoice(const Brancher& b, int pos, double split) noexcept : Choice(b, 2), pos_(pos), split_(split) {}
  PosSplitChoice(const Brancher& b, unsigned int alternatives, int pos, double split) noexcept
      : Choice(b, alternatives), pos_(pos), split_(split) {}
  int pos() const noexcept { return pos_; }
  double split() const noexcept { return split_; }
  void archive(Archive& e) const override;

private:
  int pos_;
  double split_;
};

}  // namespace Tarvane
