// The relation-operation posts (x op y) r z, with variables throughout or a
// constant set in the first or the last position. They check the constant,
// wrap it in a constant view, and hand over to the kernel's posting: the
// complement poster for the complement relation, the general one otherwise.
#include "kernel/set/post.h"
#include "kernel/set/rel-op.h"

namespace Tarvane {

namespace {

/// A non-empty constant must lie within the set element limits.
void check_constant(const IntSet& s) {
  if (!s.empty() && (!Set::Limits::valid(s.min()) || !Set::Limits::valid(s.max())))
    throw Set::OutOfLimits("Set::rel");
}

template <class View0, class View2>
void dispatch(Home home, View0 x, SetOpType op, SetVar y, SetRelType r, View2 z) {
  if (r == SRT_CMPL)
    Set::RelOp::post_compl(home, x, op, Set::SetView(y), z);
  else
    Set::RelOp::post_nocompl(home, x, op, Set::SetView(y), r, z);
}

}  // namespace

void rel(Home home, SetVar x, SetOpType op, SetVar y, SetRelType r, SetVar z) {
  if (home.failed()) return;
  PostInfo pi(home);
  dispatch(home, Set::SetView(x), op, y, r, Set::SetView(z));
}

void rel(Home home, const IntSet& x, SetOpType op, SetVar y, SetRelType r, SetVar z) {
  check_constant(x);
  Set::ConstSetView xv(home, x);
  if (home.failed()) return;
  PostInfo pi(home);
  dispatch(home, xv, op, y, r, Set::SetView(z));
}

void rel(Home home, SetVar x, SetOpType op, SetVar y, SetRelType r, const IntSet& z) {
  check_constant(z);
  Set::ConstSetView zv(home, z);
  dispatch(home, Set::SetView(x), op, y, r, zv);
}

}  // namespace Tarvane
