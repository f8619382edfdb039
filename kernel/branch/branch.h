// Branching on integer and Boolean variables: a variable selection picks
// which unassigned view to branch on, a value selection picks the value and
// whether the two alternatives are (= v, != v), (!= v, = v) or (<= v, > v).
#pragma once

#include <iosfwd>

#include "kernel/int/var.h"
#include "kernel/int/view.h"
#include "kernel/support/random.h"

namespace Tarvane {

/// Variable selection.
class IntVarBranch {
public:
  enum Select {
    SEL_NONE = 0,    ///< first unassigned
    SEL_SIZE_MIN,    ///< smallest domain
    SEL_SIZE_MAX,    ///< largest domain
    SEL_MIN_MIN,     ///< smallest minimum
    SEL_MIN_MAX,     ///< largest minimum
    SEL_MAX_MIN,     ///< smallest maximum
    SEL_MAX_MAX,     ///< largest maximum
    SEL_DEGREE_MIN,  ///< fewest propagators
    SEL_DEGREE_MAX,  ///< most propagators
    SEL_AFC_MIN,     ///< smallest accumulated failure count of its propagators
    SEL_AFC_MAX,     ///< largest accumulated failure count
    SEL_AFC_SIZE_MAX, ///< largest accumulated failure count per domain value
    SEL_REGRET_MIN_MAX ///< largest gap between the two smallest values
  };
  constexpr explicit IntVarBranch(Select s = SEL_NONE) noexcept : s_(s) {}
  constexpr Select select() const noexcept { return s_; }

private:
  Select s_;
};

/// Value selection.
class IntValBranch {
public:
  enum Select {
    SEL_MIN = 0,    ///< = min, then != min
    SEL_MED,        ///< = median, then != median
    SEL_MAX,        ///< = max, then != max
    SEL_RND,        ///< = random value, then != it
    SEL_SPLIT_MIN,  ///< <= middle, then > middle
    SEL_SPLIT_MAX,  ///< > middle, then <= middle
    SEL_MIN_OUT,    ///< != min, then = min
    SEL_MED_OUT,    ///< != median, then = median
    SEL_MAX_OUT,    ///< != max, then = max
    SEL_RND_OUT     ///< != random value, then = it
  };
  constexpr explicit IntValBranch(Select s = SEL_MIN, unsigned int seed = 1) noexcept : s_(s), seed_(seed) {}
  constexpr Select select() const noexcept { return s_; }
  constexpr unsigned int seed() const noexcept { return seed_; }

private:
  Select s_;
  unsigned int seed_;
};

inline IntVarBranch INT_VAR_NONE() { return IntVarBranch(IntVarBranch::SEL_NONE); }
inline IntVarBranch INT_VAR_SIZE_MIN() { return IntVarBranch(IntVarBranch::SEL_SIZE_MIN); }
inline IntVarBranch INT_VAR_SIZE_MAX() { return IntVarBranch(IntVarBranch::SEL_SIZE_MAX); }
inline IntVarBranch INT_VAR_MIN_MIN() { return IntVarBranch(IntVarBranch::SEL_MIN_MIN); }
inline IntVarBranch INT_VAR_MIN_MAX() { return IntVarBranch(IntVarBranch::SEL_MIN_MAX); }
inline IntVarBranch INT_VAR_MAX_MIN() { return IntVarBranch(IntVarBranch::SEL_MAX_MIN); }
inline IntVarBranch INT_VAR_MAX_MAX() { return IntVarBranch(IntVarBranch::SEL_MAX_MAX); }
inline IntVarBranch INT_VAR_DEGREE_MIN() { return IntVarBranch(IntVarBranch::SEL_DEGREE_MIN); }
inline IntVarBranch INT_VAR_DEGREE_MAX() { return IntVarBranch(IntVarBranch::SEL_DEGREE_MAX); }
inline IntVarBranch INT_VAR_AFC_MIN() { return IntVarBranch(IntVarBranch::SEL_AFC_MIN); }
inline IntVarBranch INT_VAR_AFC_MAX() { return IntVarBranch(IntVarBranch::SEL_AFC_MAX); }
inline IntVarBranch INT_VAR_AFC_SIZE_MAX() { return IntVarBranch(IntVarBranch::SEL_AFC_SIZE_MAX); }
inline IntVarBranch INT_VAR_REGRET_MIN_MAX() { return IntVarBranch(IntVarBranch::SEL_REGRET_MIN_MAX); }
inline IntValBranch INT_VAL_MIN() { return IntValBranch(IntValBranch::SEL_MIN); }
inline IntValBranch INT_VAL_MED() { return IntValBranch(IntValBranch::SEL_MED); }
inline IntValBranch INT_VAL_MAX() { return IntValBranch(IntValBranch::SEL_MAX); }
inline IntValBranch INT_VAL_RND(unsigned int seed) { return IntValBranch(IntValBranch::SEL_RND, seed); }
inline IntValBranch INT_VAL_SPLIT_MIN() { return IntValBranch(IntValBranch::SEL_SPLIT_MIN); }
inline IntValBranch INT_VAL_SPLIT_MAX() { return IntValBranch(IntValBranch::SEL_SPLIT_MAX); }
inline IntValBranch INT_VAL_MIN_OUT() { return IntValBranch(IntValBranch::SEL_MIN_OUT); }
inline IntValBranch INT_VAL_MED_OUT() { return IntValBranch(IntValBranch::SEL_MED_OUT); }
inline IntValBranch INT_VAL_MAX_OUT() { return IntValBranch(IntValBranch::SEL_MAX_OUT); }
inline IntValBranch INT_VAL_RND_OUT(unsigned int seed) { return IntValBranch(IntValBranch::SEL_RND_OUT, seed); }

/// Branches over x; variables are chosen by vars, values by vals.
void branch(Home home, const IntVarArgs& x, IntVarBranch vars, IntValBranch vals);
void branch(Home home, const BoolVarArgs& x, IntVarBranch vars, IntValBranch vals);
/// Branches on one variable.
void branch(Home home, IntVar x, IntValBranch vals);
void branch(Home home, BoolVar x, IntValBranch vals);

/// The choice of the kernel's variable-value branchers: view position and value.
class PosValChoice : public Choice {
public:
  PosValChoice(const Brancher& b, int pos, int val) noexcept : Choice(b, 2), pos_(pos), val_(val) {}
  int pos() const noexcept { return pos_; }
  int val() const noexcept { return val_; }
  void archive(Archive& e) const override;

private:
  int pos_;
  int val_;
};

}  // namespace Tarvane
