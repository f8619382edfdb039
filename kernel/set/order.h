// Bounds reasoning for the set order: whether two set variables, given their
// glbs, lubs and cardinalities, admit sets X and Y with X < Y (or X <= Y),
// and the pruning that follows from asking that question per element.
//
// The set order compares the ascending element lists lexicographically, a
// proper prefix first ({1, 3} < {2}, {1} < {1, 2}, {} first). Let d be the
// smallest element of the symmetric difference of X and Y. Then X < Y
// exactly when d is in X and Y has an element above d, or d is in Y and X
// has none above d. The feasibility scan walks the elements of lub(X) u
// lub(Y) upwards, keeps the range of possible sizes of the common part
// below the current element, and at each element checks both ways of
// making it the first difference against the cardinality bounds; for
// X <= Y it finally checks X = Y. It is linear in the number of elements.
#pragma once

namespace Tarvane::Set::Rel {

/// The bounds of two sets over the elements of the union of their lubs, in
/// ascending order: per element whether it is in glb and lub of X and of Y,
/// and the cardinality bounds.
struct OrderBounds {
  int n = 0;
  const int* elem = nullptr;
  unsigned char* gx = nullptr;
  unsigned char* lx = nullptr;
  unsigned char* gy = nullptr;
  unsigned char* ly = nullptr;
  long long cxMin = 0, cxMax = 0, cyMin = 0, cyMax = 0;
};

/// Whether sets X and Y within b exist with X < Y (strict) or X <= Y.
/// suffix is scratch room for 4 * (b.n + 1) counters.
bool order_feasible(const OrderBounds& b, bool strict, long long* suffix);
/// The same question for Y < X (strict) or Y <= X.
bool order_feasible_swapped(const OrderBounds& b, bool strict, long long* suffix);

/// Changes found by order_prune: per element, 1 when it must be included,
/// 2 when it must be excluded, 0 otherwise; and tightened cardinality
/// bounds.
struct OrderPruning {
  unsigned char* x = nullptr;
  unsigned char* y = nullptr;
  long long cxMin = 0, cxMax = 0, cyMin = 0, cyMax = 0;
};

/// For a feasible b: every unknown element of X and Y is included (or
/// excluded) when no pair of sets with X < Y (X <= Y) has it out (in), and
/// the cardinality bounds move to the smallest and largest sizes such
/// pairs have. b is restored before returning.
void order_prune(OrderBounds& b, bool strict, long long* suffix, OrderPruning& out);

}  // namespace Tarvane::Set::Rel
