// Enumeration of set assignments: countable subsets of the domain and the
// odometer over set positions, paired with every integer assignment.
#include <cmath>

#include "harness/set.h"
#include "kernel/support/heap.h"

namespace Test::Set {

using Tarvane::Support::heap_alloc;
using Tarvane::Support::heap_free;

void CountableSet::init(const IntSet& s) {
  d = s;
  cur = 0;
  // cur walks subset bitmasks of d up to lim = 2^|d|. For |d| = 3, lim is 8, giving indices 0 to
  // 7, one per subset.
  lim = static_cast<unsigned int>(std::ldexp(1.0, static_cast<int>(d.size())));
}

// Bit j of index picks value_at(d, j). A picked value one above the end of the last range extends
// that range; otherwise it opens a new one. Only the low 32 bits are examined.
CountableSetRanges::CountableSetRanges(const IntSet& d, unsigned int index) {
  const unsigned int size = d.size();
  for (unsigned int j = 0; j < size && j < 32; j++) {
    if (((index >> j) & 1u) == 0) continue;
    const int v = Test::Int::value_at(d, j);
    if (n > 0 && r[n - 1][1] + 1 == v) {
      r[n - 1][1] = v;
    } else {
      r[n][0] = r[n][1] = v;
      n++;
    }
  }
}

// With k > 0, each set combination is paired with an integer assignment over k variables. If that
// enumeration is empty from the start, the whole enumeration is done immediately.
SetAssignment::SetAssignment(int n0, const IntSet& d0, int k0)
    : n(n0), d(d0), k(k0), sets(heap_alloc<CountableSet>(n0)), iv(nullptr), done(false) {
  // heap_alloc returns raw storage, so each element is constructed in place. The destructor
  // mirrors this with explicit destructor calls before heap_free.
  for (int i = 0; i < n; i++) new (&sets[i]) CountableSet(d);
  if (k > 0) {
    iv = new Test::Int::CpltAssignment(k, d);
    if (!iv->has_more()) done = true;
  }
}

SetAssignment::~SetAssignment() {
  for (int i = 0; i < n; i++) sets[i].~CountableSet();
  heap_free(sets);
  delete iv;
}

// Works like an odometer: the last set position advances fastest, and a position that runs out is
// reset and carries into the one before it. Once all positions have wrapped, the integer
// assignment advances, or enumeration ends if there are no integers.
void SetAssignment::next(Generator& rand) {
  for (int i = n - 1; i >= 0; i--) {
    ++sets[i];
    if (sets[i]()) return;
    sets[i].init(d);
  }
  // Every set position wrapped around.
  if (k == 0) {
    done = true;
    return;
  }
  iv->next(rand);
  if (!iv->has_more()) done = true;
}

IntSet SetAssignment::operator[](int i) const {
  CountableSetRanges r(d, sets[i].val());
  return IntSet(r);
}

std::ostream& operator<<(std::ostream& os, const SetAssignment& a) {
  os << "{";
  for (int i = 0; i < a.size(); i++) os << a[i] << (i + 1 < a.size() ? "," : "}");
  // Integer values appear as a second brace group only when integer variables exist.
  if (a.intSize() > 0) {
    os << "{";
    for (int j = 0; j < a.intSize(); j++) os << a.ints(j) << (j + 1 < a.intSize() ? "," : "}");
  }
  return os;
}

}  // namespace Test::Set
