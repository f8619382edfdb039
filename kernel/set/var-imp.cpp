// Range-list operations and the tells of set variables.
#include "kernel/set/var-imp.h"

#include <cstring>

namespace Tarvane::Set {

// Merges a and b in order of range min, taking a's range first on ties, and passes each range to
// append. o receives at most a.n + b.n ranges, which is the buffer size include reserves.
void unite(Ranges a, Ranges b, Buf& o) {
  int i = 0, j = 0;
  while (i < a.n || j < b.n) {
    if (j >= b.n || (i < a.n && a.r[i].min <= b.r[j].min)) {
      append(o, a.r[i].min, a.r[i].max);
      ++i;
    } else {
      append(o, b.r[j].min, b.r[j].max);
      ++j;
    }
  }
}

// Each pair of current ranges yields the overlap [larger min, smaller max]. The range that ends
// first then advances, since it cannot meet later ranges of the other list. Example: a={1..5},
// b={3..4, 6..9}: emits 3..4 and advances b; 6..5 is empty, so a advances and the loop ends.
void intersect(Ranges a, Ranges b, Buf& o) {
  int i = 0, j = 0;
  while (i < a.n && j < b.n) {
    int lo = a.r[i].min > b.r[j].min ? a.r[i].min : b.r[j].min;
    int hi = a.r[i].max < b.r[j].max ? a.r[i].max : b.r[j].max;
    if (lo <= hi) append(o, lo, hi);
    if (a.r[i].max < b.r[j].max) ++i; else ++j;
  }
}

// For each range of a, j skips the b ranges wholly below it; j never moves back because both lists
// are sorted. k then walks the overlapping b ranges, emitting the gap before each one. lo and hi
// are long long so b.max + 1 cannot wrap. Example: a={1..10}, b={3..4, 8..12}: emits 1..2, lo=5,
// emits 5..7, lo=13 > hi, done.
void minus(Ranges a, Ranges b, Buf& o) {
  int j = 0;
  for (int i = 0; i < a.n; ++i) {
    long long lo = a.r[i].min, hi = a.r[i].max;
    while (j < b.n && b.r[j].max < lo) ++j;
    int k = j;
    while (lo <= hi) {
      if (k >= b.n || b.r[k].min > hi) {
        append(o, static_cast<int>(lo), static_cast<int>(hi));
        break;
      }
      if (b.r[k].min > lo) append(o, static_cast<int>(lo), b.r[k].min - 1);
      lo = static_cast<long long>(b.r[k].max) + 1;
      ++k;
    }
  }
}

// Subtracts a from the single range that spans the set limits.
void complement(Ranges a, Buf& o) {
  RangePair u{Limits::min, Limits::max};
  minus(Ranges{&u, 1}, a, o);
}

// out needs room for a.n + 1 ranges: one gap before each range of a plus the tail. An empty a
// yields the whole limits range. When a reaches Limits::max, lo ends one past it in 64 bits, so no
// tail is written.
Ranges complement(Ranges a, RangePair* out) noexcept {
  int k = 0;
  long long lo = Limits::min;
  for (int i = 0; i < a.n; ++i) {
    if (a.r[i].min > lo) out[k++] = RangePair{static_cast<int>(lo), a.r[i].min - 1};
    lo = static_cast<long long>(a.r[i].max) + 1;
  }
  if (lo <= Limits::max) out[k++] = RangePair{static_cast<int>(lo), Limits::max};
  return Ranges{out, k};
}

// Each range of a must fit inside one b range, namely the first b range not ending below it. An
// empty a is a subset of anything.
bool subset(Ranges a, Ranges b) noexcept {
  int j = 0;
  for (int i = 0; i < a.n; ++i) {
    while (j < b.n && b.r[j].max < a.r[i].min) ++j;
    if (j >= b.n || b.r[j].min > a.r[i].min || b.r[j].max < a.r[i].max) return false;
  }
  return true;
}

// Advances whichever current range lies wholly below the other; the first overlap returns false,
// and running out of either list means the lists are disjoint.
bool disjoint(Ranges a, Ranges b) noexcept {
  int i = 0, j = 0;
  while (i < a.n && j < b.n) {
    if (a.r[i].max < b.r[j].min) ++i;
    else if (b.r[j].max < a.r[i].min) ++j;
    else return false;
  }
  return true;
}

// Compares pair by pair, after checking that the range counts match.
bool equal(Ranges a, Ranges b) noexcept {
  if (a.n != b.n) return false;
  for (int i = 0; i < a.n; ++i)
    if (a.r[i].min != b.r[i].min || a.r[i].max != b.r[i].max) return false;
  return true;
}

// Same sweep as intersect, but it adds up overlap widths. Each width is computed in 64 bits before
// narrowing, so a range spanning most of int does not overflow.
unsigned int interSize(Ranges a, Ranges b) noexcept {
  unsigned int s = 0;
  int i = 0, j = 0;
  while (i < a.n && j < b.n) {
    int lo = a.r[i].min > b.r[j].min ? a.r[i].min : b.r[j].min;
    int hi = a.r[i].max < b.r[j].max ? a.r[i].max : b.r[j].max;
    if (lo <= hi) s += static_cast<unsigned int>(static_cast<long long>(hi) - lo + 1);
    if (a.r[i].max < b.r[j].max) ++i; else ++j;
  }
  return s;
}

// Returns the 0-based k-th smallest element by subtracting range widths from k until k falls
// inside a range. Example: {1..3, 7..9}, k=4: k becomes 1 in the second range, giving 8. A k past
// the end gives the largest element, or 0 for an empty list.
int nth(Ranges a, unsigned int k) noexcept {
  for (int i = 0; i < a.n; ++i) {
    unsigned int w = static_cast<unsigned int>(static_cast<long long>(a.r[i].max) - a.r[i].min + 1);
    if (k < w) return static_cast<int>(a.r[i].min + static_cast<long long>(k));
    k -= w;
  }
  return a.n > 0 ? a.max() : 0;
}

// Reallocates only when a needs more than cap ranges, and then to at least two; otherwise it
// overwrites the existing storage. s is stored as given, not recounted from a.
void RangeStore::assign(Space& home, Ranges a, unsigned int s) {
  if (a.n > cap) {
    int c = a.n < 2 ? 2 : a.n;
    r = home.realloc<RangePair>(r, cap, c);
    cap = c;
  }
  if (a.n > 0) std::memcpy(static_cast<void*>(r), a.r, sizeof(RangePair) * static_cast<std::size_t>(a.n));
  n = a.n;
  size = s;
}

// Resetting r, cap and n makes assign allocate new storage in home instead of writing through
// whatever r held.
void RangeStore::copy(Space& home, const RangeStore& o) {
  r = nullptr;
  cap = 0;
  n = 0;
  assign(home, o.ranges(), o.size);
}

// After storing the bounds, the cardinality interval is clipped to the bound sizes. Example: a glb
// of 2 elements, a lub of 5 and cards 0..9 become 2..5.
SetVarImp::SetVarImp(Space& home, Ranges glb, Ranges lub, unsigned int cardMin, unsigned int cardMax)
    : cmin_(cardMin), cmax_(cardMax) {
  glb_.assign(home, glb, glb.size());
  lub_.assign(home, lub, lub.size());
  if (cmin_ < glb_.size) cmin_ = glb_.size;
  if (cmax_ > lub_.size) cmax_ = lub_.size;
  // A cardinality that forces the set: settle it now (nothing subscribed yet).
  if (cmin_ == lub_.size) glb_.assign(home, lub_.ranges(), lub_.size);
  else if (cmax_ == glb_.size) lub_.assign(home, glb_.ranges(), glb_.size);
}

// The new glb is always the old glb united with more elements, so an unchanged count means nothing
// was added. It fails when its size exceeds cardMax or it leaves the lub.
ModEvent SetVarImp::setGlb(Space& home, Buf& b) {
  Ranges nb = ranges(b);
  unsigned int s = nb.size();
  if (s == glb_.size) return ME_SET_NONE;
  if (s > cmax_ || !subset(nb, lub())) return ME_SET_FAILED;
  glb_.assign(home, nb, s);
  return ME_SET_GLB;
}

// The new lub is the old lub with elements removed, so an unchanged count means nothing was
// removed. It fails below cardMin or when the glb no longer fits.
ModEvent SetVarImp::setLub(Space& home, Buf& b) {
  Ranges nb = ranges(b);
  unsigned int s = nb.size();
  if (s == lub_.size) return ME_SET_NONE;
  if (s < cmin_ || !subset(glb(), nb)) return ME_SET_FAILED;
  lub_.assign(home, nb, s);
  return ME_SET_LUB;
}

// An assigned variable can only be checked. Otherwise only a positive event from setGlb reaches
// settle; none and failure return directly.
ModEvent SetVarImp::include(Space& home, Ranges s) {
  if (s.empty()) return ME_SET_NONE;
  if (assigned()) return subset(s, glb()) ? ME_SET_NONE : ME_SET_FAILED;
  Region reg;
  Buf b(reg, glb_.n + s.n);
  unite(glb(), s, b);
  ModEvent me = setGlb(home, b);
  return me <= 0 ? me : settle(home, me);
}

ModEvent SetVarImp::exclude(Space& home, Ranges s) {
  if (s.empty()) return ME_SET_NONE;
  if (assigned()) return disjoint(s, lub()) ? ME_SET_NONE : ME_SET_FAILED;
  Region reg;
  Buf b(reg, lub_.n + s.n);
  minus(lub(), s, b);
  ModEvent me = setLub(home, b);
  return me <= 0 ? me : settle(home, me);
}

// An empty s is not skipped: it empties the lub or fails.
ModEvent SetVarImp::intersect(Space& home, Ranges s) {
  if (assigned()) return subset(lub(), s) ? ME_SET_NONE : ME_SET_FAILED;
  Region reg;
  Buf b(reg, lub_.n + s.n);
  Set::intersect(lub(), s, b);
  ModEvent me = setLub(home, b);
  return me <= 0 ? me : settle(home, me);
}

ModEvent SetVarImp::include(Space& home, int lo, int hi) {
  if (lo > hi) return ME_SET_NONE;
  RangePair p{lo, hi};
  return include(home, Ranges{&p, 1});
}
ModEvent SetVarImp::exclude(Space& home, int lo, int hi) {
  if (lo > hi) return ME_SET_NONE;
  RangePair p{lo, hi};
  return exclude(home, Ranges{&p, 1});
}
// An empty interval becomes an empty list, so the lub is emptied rather than left alone.
ModEvent SetVarImp::intersect(Space& home, int lo, int hi) {
  RangePair p{lo, hi};
  return intersect(home, Ranges{&p, lo <= hi ? 1 : 0});
}

// Only a stricter bound is applied; settle then compares it with the bound sizes.
ModEvent SetVarImp::cardMin(Space& home, unsigned int n) {
  if (n <= cmin_) return ME_SET_NONE;
  if (n > cmax_) return ME_SET_FAILED;
  cmin_ = n;
  return settle(home, ME_SET_CARD);
}

ModEvent SetVarImp::cardMax(Space& home, unsigned int n) {
  if (n >= cmax_) return ME_SET_NONE;
  if (n < cmin_) return ME_SET_FAILED;
  cmax_ = n;
  return settle(home, ME_SET_CARD);
}

// Raises cmin to |glb| and lowers cmax to |lub|, adding the CARD bit for either change. If a
// cardinality then equals a bound size, the other bound is copied over. Example: glb {}, lub
// {1..3}, cmin 3: the glb becomes {1..3}. Equal sizes mean the variable is assigned and the event
// becomes VAL.
ModEvent SetVarImp::settle(Space& home, int me) {
  if (glb_.size > cmax_ || lub_.size < cmin_) return ME_SET_FAILED;
  if (cmin_ < glb_.size) {
    cmin_ = glb_.size;
    me |= ME_SET_CARD;
  }
  if (cmax_ > lub_.size) {
    cmax_ = lub_.size;
    me |= ME_SET_CARD;
  }
  if (cmin_ > cmax_) return ME_SET_FAILED;
  if (glb_.size != lub_.size) {
    // The glb lies within the lub, so equal sizes make them the same set; the copy assigns the
    // variable.
    if (cmin_ == lub_.size) glb_.assign(home, lub(), lub_.size);
    else if (cmax_ == glb_.size) lub_.assign(home, glb(), glb_.size);
  }
  if (glb_.size == lub_.size) me = ME_SET_VAL;
  return notifySet(home, me);
}

// idx_ holds the end of each group. VAL wakes all groups and a CARD bit wakes groups 1 to 4.
// Otherwise LUB wakes CLUB, GLB wakes CGLB, and ANY is always woken.
ModEvent SetVarImp::notifySet(Space& home, ModEvent me) {
  auto wake = [&](unsigned int b, unsigned int e) {
    for (unsigned int i = b; i < e; ++i) home.schedule(*static_cast<Propagator*>(subs_[i]), MedShift::Set, me);
  };
  // Groups: 0 VAL [0, idx_[0]), 1 CARD, 2 CLUB, 3 CGLB, 4 ANY [idx_[3], idx_[4]).
  if (me == ME_SET_VAL) {
    wake(0, idx_[4]);
  } else if ((me & ME_SET_CARD) != 0) {
    wake(idx_[0], idx_[4]);
  } else {
    if ((me & ME_SET_LUB) != 0) wake(idx_[1], idx_[2]);
    if ((me & ME_SET_GLB) != 0) wake(idx_[2], idx_[3]);
    wake(idx_[3], idx_[4]);
  }
  // Advisors, kept after the last propagator group, run only if present, and a false result from
  // advise fails the variable.
  bool ok = n_ == idx_[4] || advise(home, me, Delta());
  // Subscriptions are dropped only after scheduling and advising, since an assigned variable gets
  // no further events.
  if (me == ME_SET_VAL) dropSubscriptions();
  return ok ? me : ME_SET_FAILED;
}

}  // namespace Tarvane::Set
