/*
 * Implements the out-of-line parts of IntVarImp. A domain takes one of three forms: a plain
 * interval min_..max_, a 64-bit set of values relative to base_ when a domain with holes spans at
 * most 64 values, or a sorted array of disjoint ranges r_[0..nr_) with capacity capr_ in space
 * memory. Each tell narrows the active form and keeps min_, max_ and size_ in step with it.
 * setBits and dropRanges switch forms when holes appear or vanish. Every tell then ends in
 * changed(), which notifies with the event and a Delta of the removed values.
 */
#include "kernel/int/var-imp.h"

#include <cstring>

namespace Tarvane::Int {

namespace {
// Population count without relying on a processor instruction being
// enabled at compile time (the library call it would otherwise become is
// slower than these few operations).
inline unsigned int count(std::uint64_t b) noexcept {
  // Each 2-bit field now holds the count of its own two bits; for example, a field 0b11 becomes
  // 0b10.
  b = b - ((b >> 1) & 0x5555555555555555ull);
  // Adds neighbouring 2-bit counts into 4-bit fields, each at most 4.
  b = (b & 0x3333333333333333ull) + ((b >> 2) & 0x3333333333333333ull);
  // Adds into bytes; a byte count is at most 8, so it cannot carry into the next byte.
  b = (b + (b >> 4)) & 0x0f0f0f0f0f0f0f0full;
  // The multiply sums every byte into the top byte, which the shift extracts; for example, 0b1011
  // gives 3.
  return static_cast<unsigned int>((b * 0x0101010101010101ull) >> 56);
}
// The bits 0 .. k.
inline std::uint64_t upTo(int k) noexcept { return k >= 63 ? ~std::uint64_t(0) : (std::uint64_t(1) << (k + 1)) - 1; }
}  // namespace

// min_ and max_ always come from the set's bounds; a single-range set leaves r_ and bits_ empty,
// so the domain is the interval.
IntVarImp::IntVarImp(Space& home, const IntSet& s) : min_(s.min()), max_(s.max()) {
  if (s.ranges() > 1) {
    // The difference is taken in long long so that bounds near the int limits cannot overflow;
    // below 64, every offset is a bit position from 0 to 63.
    if (static_cast<long long>(max_) - min_ < 64) {
      std::uint64_t b = 0;
      // Sets the bits from (min-min_) to (max-min_) for each range. For example, with min_ 10, the
      // range 12..14 gives upTo(4) & ~(upTo(2)>>1) = 0b11111 & ~0b11 = 0b11100.
      for (int i = 0; i < s.ranges(); ++i) b |= upTo(s.max(i) - min_) & ~(upTo(s.min(i) - min_) >> 1);
      setBits(b, min_);
    } else {
      // A wide set copies its ranges exactly, with no spare capacity.
      nr_ = capr_ = s.ranges();
      r_ = home.alloc<RangePair>(nr_);
      for (int i = 0; i < nr_; ++i) r_[i] = RangePair{s.min(i), s.max(i)};
      size_ = s.size();
    }
  }
}

void IntVarImp::copyRanges(Space& home, const IntVarImp& x) {
  // Room for two more ranges: the next hole should not reallocate.
  nr_ = x.nr_;
  capr_ = x.nr_ + 2;
  r_ = home.alloc<RangePair>(capr_);
  std::memcpy(r_, x.r_, sizeof(RangePair) * static_cast<std::size_t>(nr_));
}

// bits must be nonzero: both bit scans return 64 on zero, which would leave min_ above max_.
void IntVarImp::setBits(std::uint64_t bits, int base) noexcept {
  base_ = base;
  // The lowest and highest set bits give the bounds; for example, base 10 and 0b10110 give min_
  // 11, max_ 14 and size_ 3, and the bits are kept because of the hole.
  min_ = base + std::countr_zero(bits);
  max_ = base + (63 - std::countl_zero(bits));
  size_ = count(bits);
  // A bit set without holes is an interval again.
  bits_ = size_ == width() ? 0 : bits;
}

// Binary search over the sorted, disjoint ranges, moving left when n is below a range and right
// when it is above.
bool IntVarImp::inRanges(int n) const noexcept {
  int lo = 0, hi = nr_ - 1;
  while (lo <= hi) {
    int m = lo + (hi - lo) / 2;
    if (n < r_[m].min)
      hi = m - 1;
    else if (n > r_[m].max)
      lo = m + 1;
    else
      return true;
  }
  return false;
}

// Reached only with min_ <= n < max_, because lq filters out the rest, so at least one value
// remains and max_ falls.
ModEvent IntVarImp::lqUpdate(Space& home, int n) {
  int old = max_;
  if (bits_ != 0) {
    // Clears every bit above offset n-base_; setBits then recomputes the bounds and size.
    setBits(bits_ & upTo(n - base_), base_);
  } else if (r_ != nullptr) {
    int i = nr_ - 1;
    unsigned int removed = 0;
    // Drops whole ranges from the back. The loop stops at a range whose min is at most n, which
    // exists because n >= min_ = r_[0].min.
    while (r_[i].min > n) {
      removed += (static_cast<unsigned int>(r_[i].max) - static_cast<unsigned int>(r_[i].min)) + 1;
      --i;
    }
    // If n falls in a gap, the range below it stays whole, and max_ ends up below n.
    if (r_[i].max > n) {
      removed += static_cast<unsigned int>(r_[i].max) - static_cast<unsigned int>(n);
      r_[i].max = n;
    }
    max_ = r_[i].max;
    nr_ = i + 1;
    size_ -= removed;
    // A single remaining range means no holes, so the array is freed.
    if (nr_ == 1) dropRanges(home);
  } else {
    max_ = n;
  }
  // The delta max_+1..old covers every removed value; the event is value when one value is left,
  // otherwise bounds.
  return changed(home, min_ == max_ ? ME_INT_VAL : ME_INT_BND, Delta(max_ + 1, old));
}

// Mirror of lqUpdate for raising min_; it is reached only with min_ < n <= max_.
ModEvent IntVarImp::gqUpdate(Space& home, int n) {
  int old = min_;
  if (bits_ != 0) {
    // Clears the bits below offset n-base_; for example, base 10 and n 12 clear bits 0 and 1.
    setBits(bits_ & ~(upTo(n - base_) >> 1), base_);
  } else if (r_ != nullptr) {
    int i = 0;
    unsigned int removed = 0;
    while (r_[i].max < n) {
      removed += (static_cast<unsigned int>(r_[i].max) - static_cast<unsigned int>(r_[i].min)) + 1;
      ++i;
    }
    if (r_[i].min < n) {
      removed += static_cast<unsigned int>(n) - static_cast<unsigned int>(r_[i].min);
      r_[i].min = n;
    }
    if (i > 0) {
      // Slides the surviving ranges to the front so that r_[0] stays the lowest; the capacity is
      // unchanged.
      std::memmove(r_, r_ + i, sizeof(RangePair) * static_cast<std::size_t>(nr_ - i));
      nr_ -= i;
    }
    min_ = r_[0].min;
    size_ -= removed;
    if (nr_ == 1) dropRanges(home);
  } else {
    min_ = n;
  }
  return changed(home, min_ == max_ ? ME_INT_VAL : ME_INT_BND, Delta(old, min_ - 1));
}

ModEvent IntVarImp::eq(Space& home, int n) {
  // in() also checks holes, so a value in a gap fails.
  if (!in(n)) return ME_INT_FAILED;
  // The domain is already assigned, and since n is in it, n is its value.
  if (min_ == max_) return ME_INT_NONE;
  min_ = max_ = n;
  // Clearing the holes makes the single value a plain interval.
  bits_ = 0;
  if (r_ != nullptr) dropRanges(home);
  return changed(home, ME_INT_VAL, Delta());
}

inline ModEvent IntVarImp::boundRemoved(Space& home, const Delta& d) {
  // The domain is down to one value: clearing bits_ makes it read as an interval.
  if (min_ == max_) {
    bits_ = 0;
    return changed(home, ME_INT_VAL, d);
  }
  // A bit set without holes is an interval again.
  if (size_ == width()) bits_ = 0;
  return changed(home, ME_INT_BND, d);
}

ModEvent IntVarImp::nqUpdate(Space& home, int n) {
  // With n inside min..max, an assigned domain holds only n, so removing it empties the domain.
  if (min_ == max_) return ME_INT_FAILED;  // n is the only value
  if (bits_ != 0) {
    // Removing one value from a bit set: clear the bit and, at a bound,
    // find the new bound with one bit scan.
    std::uint64_t b = std::uint64_t(1) << (n - base_);
    if ((bits_ & b) == 0) return ME_INT_NONE;
    bits_ &= ~b;
    --size_;
    if (n == min_) {
      // The new min is the next set bit; for example, base 10 with 0b10110 minus 11 leaves
      // 0b10100, so min_ is 12 and the delta is 11..11.
      min_ = base_ + std::countr_zero(bits_);
      return boundRemoved(home, Delta(n, min_ - 1));
    }
    if (n == max_) {
      max_ = base_ + (63 - std::countl_zero(bits_));
      return boundRemoved(home, Delta(max_ + 1, n));
    }
    return changed(home, ME_INT_DOM, Delta(n, n));
  }
  if (r_ == nullptr) {
    if (n == min_) {
      ++min_;
      // An interval stays an interval when a bound moves; going from two values to one gives a
      // value event.
      return changed(home, min_ == max_ ? ME_INT_VAL : ME_INT_BND, Delta(n, n));
    }
    if (n == max_) {
      --max_;
      return changed(home, min_ == max_ ? ME_INT_VAL : ME_INT_BND, Delta(n, n));
    }
    // n lies strictly inside min..max, so neither bound moves.
    if (width() <= 64) {
      base_ = min_;
      // Every offset bit except n's is set; for example, 5..9 without 7 gives 0b11011.
      bits_ = upTo(max_ - min_) & ~(std::uint64_t(1) << (n - min_));
      size_ = width() - 1;
      return changed(home, ME_INT_DOM, Delta(n, n));
    }
    // Two ranges split at n, with room for two more.
    capr_ = 4;
    r_ = home.alloc<RangePair>(capr_);
    r_[0] = RangePair{min_, n - 1};
    r_[1] = RangePair{n + 1, max_};
    nr_ = 2;
    size_ = width() - 1;
    return changed(home, ME_INT_DOM, Delta(n, n));
  }
  // Bound removals reuse the bound tells, which drop or trim ranges and may return to an interval.
  if (n == min_) return gqUpdate(home, n + 1);
  if (n == max_) return lqUpdate(home, n - 1);
  // Same search as inRanges, but it keeps the index of the range that holds n.
  int lo = 0, hi = nr_ - 1, i = -1;
  while (lo <= hi) {
    int m = lo + (hi - lo) / 2;
    if (n < r_[m].min)
      hi = m - 1;
    else if (n > r_[m].max)
      lo = m + 1;
    else {
      i = m;
      break;
    }
  }
  if (i < 0) return ME_INT_NONE;
  // A one-value range is dropped. The bound checks above mean it is never the first or last range,
  // so at least two ranges remain.
  if (r_[i].min == r_[i].max) {
    std::memmove(r_ + i, r_ + i + 1, sizeof(RangePair) * static_cast<std::size_t>(nr_ - i - 1));
    --nr_;
  } else if (r_[i].min == n) {
    ++r_[i].min;
  } else if (r_[i].max == n) {
    --r_[i].max;
  } else {
    // Splitting adds a range, so a full array doubles first.
    if (nr_ == capr_) {
      r_ = home.realloc<RangePair>(r_, capr_, 2 * capr_);
      capr_ *= 2;
    }
    // Opens slot i+1; for example, [1..3, 5..9] without 7 becomes [1..3, 5..6, 8..9].
    std::memmove(r_ + i + 2, r_ + i + 1, sizeof(RangePair) * static_cast<std::size_t>(nr_ - i - 1));
    r_[i + 1] = RangePair{n + 1, r_[i].max};
    r_[i].max = n - 1;
    ++nr_;
  }
  --size_;
  return changed(home, ME_INT_DOM, Delta(n, n));
}

// Callers pass ascending, disjoint ranges that are a subset of the domain, so an equal size means
// nothing changed.
ModEvent IntVarImp::setRanges(Space& home, const RangePair* r, int n) {
  if (n == 0) return ME_INT_FAILED;
  unsigned int s = 0;
  // Widths are summed unsigned so that wide ranges cannot overflow int.
  for (int i = 0; i < n; ++i) s += (static_cast<unsigned int>(r[i].max) - static_cast<unsigned int>(r[i].min)) + 1;
  if (s == size()) return ME_INT_NONE;
  int omin = min_, omax = max_;
  min_ = r[0].min;
  max_ = r[n - 1].max;
  bits_ = 0;
  if (n == 1) {
    if (r_ != nullptr) dropRanges(home);
  } else if (static_cast<long long>(max_) - min_ < 64) {
    if (r_ != nullptr) dropRanges(home);
    std::uint64_t b = 0;
    for (int i = 0; i < n; ++i) b |= upTo(r[i].max - min_) & ~(upTo(r[i].min - min_) >> 1);
    setBits(b, min_);
  } else {
    // The array is reused when it has room; otherwise it is replaced by one of exactly n ranges.
    if (n > capr_) {
      home.free(r_, capr_);
      capr_ = n;
      r_ = home.alloc<RangePair>(capr_);
    }
    std::memcpy(r_, r, sizeof(RangePair) * static_cast<std::size_t>(n));
    nr_ = n;
    size_ = s;
  }
  // Value when one value remains, bounds when either end moved, otherwise domain.
  ModEvent me = min_ == max_ ? ME_INT_VAL : (min_ != omin || max_ != omax) ? ME_INT_BND : ME_INT_DOM;
  return changed(home, me, Delta());
}

}  // namespace Tarvane::Int
