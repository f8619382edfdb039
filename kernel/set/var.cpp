// Set variable creation with its limit checks, argument arrays and printing.
#include "kernel/set/var.h"

#include <ostream>
#include <vector>

namespace Tarvane {

namespace {

// Name passed to the limit checks and to the empty-domain exception.
constexpr const char* here = "SetVar::SetVar";

// An empty set has no min or max, so only non-empty sets are checked against the limits.
void check_set(const IntSet& s) {
  if (!s.empty()) {
    Set::Limits::check(s.min(), here);
    Set::Limits::check(s.max(), here);
  }
}

// Converts both IntSets to range lists in a temporary region. It throws when the glb is not within
// the lub or the cardinalities cannot match the bound sizes, e.g. cmin 4 with a 3-element lub. The
// constructor copies the lists into space memory before the region is freed.
Set::SetVarImp* make(Space& home, const IntSet& glb, const IntSet& lub, unsigned int cmin, unsigned int cmax) {
  check_set(glb);
  check_set(lub);
  Set::Limits::checkCard(cmin, here);
  Set::Limits::checkCard(cmax, here);
  Region reg;
  Set::Buf g(reg), l(reg);
  IntSetRanges gi(glb), li(lub);
  Set::fill(g, gi);
  Set::fill(l, li);
  Set::Ranges gr = Set::ranges(g), lr = Set::ranges(l);
  const unsigned int gs = gr.size(), ls = lr.size();
  if (!Set::subset(gr, lr) || cmin > cmax || cmin > ls || cmax < gs) throw Set::VariableEmptyDomain(here);
  return new (home.ralloc(sizeof(Set::SetVarImp))) Set::SetVarImp(home, gr, lr, cmin, cmax);
}

}  // namespace

SetVar::SetVar(Space& home, int lbMin, int lbMax, int ubMin, int ubMax, unsigned int cardMin, unsigned int cardMax)
    : x_(make(home, IntSet(lbMin, lbMax), IntSet(ubMin, ubMax), cardMin, cardMax)) {}
SetVar::SetVar(Space& home, const IntSet& glb, int ubMin, int ubMax, unsigned int cardMin, unsigned int cardMax)
    : x_(make(home, glb, IntSet(ubMin, ubMax), cardMin, cardMax)) {}
SetVar::SetVar(Space& home, int lbMin, int lbMax, const IntSet& lub, unsigned int cardMin, unsigned int cardMax)
    : x_(make(home, IntSet(lbMin, lbMax), lub, cardMin, cardMax)) {}
SetVar::SetVar(Space& home, const IntSet& glb, const IntSet& lub, unsigned int cardMin, unsigned int cardMax)
    : x_(make(home, glb, lub, cardMin, cardMax)) {}

// Each iteration creates a separate variable; the n variables share their initial bounds but no
// state.
SetVarArgs::SetVarArgs(Space& home, int n, const IntSet& glb, const IntSet& lub, unsigned int cardMin,
                       unsigned int cardMax) {
  for (int i = 0; i < n; ++i) push_back(SetVar(home, glb, lub, cardMin, cardMax));
}

SetVarArray::SetVarArray(Space& home, int n, const IntSet& glb, const IntSet& lub, unsigned int cardMin,
                         unsigned int cardMax)
    : VarArray<SetVar>(home, SetVarArgs(home, n, glb, lub, cardMin, cardMax)) {}
SetVarArray::SetVarArray(Space& home, int n, int lbMin, int lbMax, int ubMin, int ubMax, unsigned int cardMin,
                         unsigned int cardMax)
    : VarArray<SetVar>(home, SetVarArgs(home, n, IntSet(lbMin, lbMax), IntSet(ubMin, ubMax), cardMin, cardMax)) {}

// Copies lub minus glb out of the region into r_, so the iterator does not depend on the region's
// buffer.
SetVarUnknownRanges::SetVarUnknownRanges(const SetVar& x) {
  Region reg;
  Set::Buf b(reg);
  Set::minus(x.varimp()->lub(), x.varimp()->glb(), b);
  for (long long i = 0; i < b.size(); ++i) r_.push_back(b[i]);
}

namespace {
void print_ranges(std::ostream& os, Set::Ranges r) {
  os << '{';
  for (int i = 0; i < r.n; ++i) {
    if (i > 0) os << ", ";
    // A singleton range prints as one number, a longer one as min..max.
    if (r.r[i].min == r.r[i].max) os << r.r[i].min;
    else os << r.r[i].min << ".." << r.r[i].max;
  }
  os << '}';
}
}  // namespace

std::ostream& operator<<(std::ostream& os, const SetVar& x) {
  const Set::SetVarImp* v = x.varimp();
  // Assigned means glb equals lub, so only the value is printed.
  if (v->assigned()) {
    print_ranges(os, v->glb());
    return os;
  }
  print_ranges(os, v->glb());
  os << "..";
  print_ranges(os, v->lub());
  return os << "#[" << v->cardMin() << ".." << v->cardMax() << ']';
}

}  // namespace Tarvane
