// Post functions of the kernel's set constraints.
//
// Every post function returns at once on a failed home, opens a PostInfo and
// fails home (never throws) when the constraint is found unsatisfiable.
// Domain constraints with constants and cardinality bounds are immediate
// updates that leave no propagator behind. Elements outside the set limits
// throw Set::OutOfLimits, negative or too large cardinalities too.
#pragma once

#include "kernel/int/post.h"
#include "kernel/set/var.h"
#include "kernel/support/shared-array.h"

namespace Tarvane {

/// x r s for a constant set s.
void dom(Home home, SetVar x, SetRelType r, const IntSet& s);
/// x r (lo .. hi).
void dom(Home home, SetVar x, SetRelType r, int lo, int hi);
/// x r {v}.
void dom(Home home, SetVar x, SetRelType r, int v);
/// The same, reified.
void dom(Home home, SetVar x, SetRelType r, const IntSet& s, Reify rf);
void dom(Home home, SetVar x, SetRelType r, int lo, int hi, Reify rf);
void dom(Home home, SetVar x, SetRelType r, int v, Reify rf);
/// x restricted to the current bounds of d (taken when posting).
void dom(Home home, SetVar x, SetVar d);
void dom(Home home, const SetVarArgs& x, const SetVarArgs& d);

/// cardMin <= |x| <= cardMax.
void cardinality(Home home, SetVar x, unsigned int cardMin, unsigned int cardMax);
void cardinality(Home home, const SetVarArgs& x, unsigned int cardMin, unsigned int cardMax);
/// |x| = c.
void cardinality(Home home, SetVar x, IntVar c);

/// x r y.
void rel(Home home, SetVar x, SetRelType r, SetVar y);
void rel(Home home, SetVar x, SetRelType r, SetVar y, Reify rf);
/// x r {y}: SRT_SUP (x contains y), SRT_DISJ (x does not contain y), and
/// every other relation against the singleton {y}.
void rel(Home home, SetVar x, SetRelType r, IntVar y);
void rel(Home home, SetVar x, SetRelType r, IntVar y, Reify rf);

/// (x op y) r z: declared here, defined by the set library (set/).
void rel(Home home, SetVar x, SetOpType op, SetVar y, SetRelType r, SetVar z);
void rel(Home home, const IntSet& x, SetOpType op, SetVar y, SetRelType r, SetVar z);
void rel(Home home, SetVar x, SetOpType op, SetVar y, SetRelType r, const IntSet& z);
/// y = op over all x_i (union, disjoint union, intersection; the
/// intersection of no sets is the whole element range).
void rel(Home home, SetOpType op, const SetVarArgs& x, SetVar y);

/// The elements of x are exactly the values of the b_i that are 1: b_i <=> i in x.
void channel(Home home, const BoolVarArgs& b, SetVar x);
/// x_i = j <=> i in y_j.
void channel(Home home, const IntVarArgs& x, const SetVarArgs& y);
/// j in x_i <=> i in y_j.
void channel(Home home, const SetVarArgs& x, const SetVarArgs& y);
/// x_0 < x_1 < ... and s = {x_0, x_1, ...}.
void channelSorted(Home home, const IntVarArgs& x, SetVar s);

/// i = min(x) (x is not empty) and i = max(x), plain and reified.
void min(Home home, SetVar x, IntVar i);
void max(Home home, SetVar x, IntVar i);
void min(Home home, SetVar x, IntVar i, Reify rf);
void max(Home home, SetVar x, IntVar i, Reify rf);
/// x is an interval (or empty); y is the smallest interval containing x.
void convex(Home home, SetVar x);
void convex(Home home, SetVar x, SetVar y);
/// Every element of x_i is smaller than every element of x_{i+1}.
void sequence(Home home, const SetVarArgs& x);
/// The same, and y is the union of the x_i.
void sequence(Home home, const SetVarArgs& x, SetVar y);
/// b = 1: z = x; b = 0: z = y.
void ite(Home home, BoolVar b, SetVar x, SetVar y, SetVar z);
/// Each x_i has k elements and any two share at most one.
void atmostOne(Home home, const SetVarArgs& x, unsigned int k);
/// y = sum of w_k for the e_k in x (elements not in e weigh nothing and are excluded).
void weights(Home home, const SharedArray<int>& e, const SharedArray<int>& w, SetVar x, IntVar y);
/// z = x_y.
void element(Home home, const SetVarArgs& x, IntVar y, SetVar z);
void element(Home home, const IntSetArgs& x, IntVar y, SetVar z);
/// z = op over x_k for k in y (union, disjoint union, intersection; the
/// empty intersection is u).
void element(Home home, SetOpType op, const SetVarArgs& x, SetVar y, SetVar z, const IntSet& u);
void element(Home home, SetOpType op, const IntSetArgs& x, SetVar y, SetVar z, const IntSet& u);
void element(Home home, SetOpType op, const IntVarArgs& x, SetVar y, SetVar z, const IntSet& u);
/// z = a[x + w * y] for a matrix a of width w and height h.
void element(Home home, const SetVarArgs& a, IntVar x, int w, IntVar y, int h, SetVar z);
void element(Home home, const IntSetArgs& a, IntVar x, int w, IntVar y, int h, SetVar z);
/// Value precedence: if t is in some x_j, then s is in some x_i with i <= j
/// and, for the first x_j containing t, s is in an earlier or the same set
/// without t before it.
void precede(Home home, const SetVarArgs& x, int s, int t);

/// Branching over set variables.
class SetVarBranch {
public:
  enum Select { SEL_NONE = 0, SEL_SIZE_MIN, SEL_SIZE_MAX, SEL_DEGREE_MIN, SEL_DEGREE_MAX, SEL_AFC_MIN, SEL_AFC_MAX,
                SEL_AFC_SIZE_MAX };
  constexpr explicit SetVarBranch(Select s = SEL_NONE) noexcept : s_(s) {}
  constexpr Select select() const noexcept { return s_; }

private:
  Select s_;
};
class SetValBranch {
public:
  enum Select { SEL_MIN_INC = 0, SEL_MIN_EXC, SEL_MAX_INC, SEL_MAX_EXC };
  constexpr explicit SetValBranch(Select s = SEL_MIN_INC) noexcept : s_(s) {}
  constexpr Select select() const noexcept { return s_; }

private:
  Select s_;
};
inline SetVarBranch SET_VAR_NONE() { return SetVarBranch(SetVarBranch::SEL_NONE); }
/// Size is the number of unknown elements (lub minus glb).
inline SetVarBranch SET_VAR_SIZE_MIN() { return SetVarBranch(SetVarBranch::SEL_SIZE_MIN); }
inline SetVarBranch SET_VAR_SIZE_MAX() { return SetVarBranch(SetVarBranch::SEL_SIZE_MAX); }
inline SetVarBranch SET_VAR_DEGREE_MIN() { return SetVarBranch(SetVarBranch::SEL_DEGREE_MIN); }
inline SetVarBranch SET_VAR_DEGREE_MAX() { return SetVarBranch(SetVarBranch::SEL_DEGREE_MAX); }
inline SetVarBranch SET_VAR_AFC_MIN() { return SetVarBranch(SetVarBranch::SEL_AFC_MIN); }
inline SetVarBranch SET_VAR_AFC_MAX() { return SetVarBranch(SetVarBranch::SEL_AFC_MAX); }
inline SetVarBranch SET_VAR_AFC_SIZE_MAX() { return SetVarBranch(SetVarBranch::SEL_AFC_SIZE_MAX); }
/// The smallest (largest) unknown element, included first or excluded first.
inline SetValBranch SET_VAL_MIN_INC() { return SetValBranch(SetValBranch::SEL_MIN_INC); }
inline SetValBranch SET_VAL_MIN_EXC() { return SetValBranch(SetValBranch::SEL_MIN_EXC); }
inline SetValBranch SET_VAL_MAX_INC() { return SetValBranch(SetValBranch::SEL_MAX_INC); }
inline SetValBranch SET_VAL_MAX_EXC() { return SetValBranch(SetValBranch::SEL_MAX_EXC); }

void branch(Home home, const SetVarArgs& x, SetVarBranch vars, SetValBranch vals);
void branch(Home home, SetVar x, SetValBranch vals);

}  // namespace Tarvane
