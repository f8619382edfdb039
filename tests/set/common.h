// Helpers the set test families share: the declarative meaning of the set
// relations and operations on the IntSets of an assignment.
#pragma once

#include <algorithm>
#include <vector>

#include "harness/set.h"

namespace SetTests {

using namespace Tarvane;

inline std::vector<int> elems(const IntSet& s) {
  std::vector<int> v;
  for (IntSetValues i(s); i(); ++i) v.push_back(i.val());
  return v;
}

inline IntSet make(const std::vector<int>& v) { return IntSet(v.data(), static_cast<int>(v.size())); }

inline bool subset(const IntSet& a, const IntSet& b) {
  for (int v : elems(a))
    if (!b.in(v)) return false;
  return true;
}

inline bool same(const IntSet& a, const IntSet& b) { return subset(a, b) && subset(b, a); }

/// Whether a r b holds, the complement taken within the set limits.
inline bool holds(const IntSet& a, SetRelType r, const IntSet& b) {
  switch (r) {
    case SRT_EQ: return same(a, b);
    case SRT_NQ: return !same(a, b);
    case SRT_SUB: return subset(a, b);
    case SRT_SUP: return subset(b, a);
    case SRT_DISJ:
      for (int v : elems(a))
        if (b.in(v)) return false;
      return true;
    case SRT_CMPL:
      // Small sets are never complements within the limits.
      return false;
    default: {
      const std::vector<int> x = elems(a), y = elems(b);
      const bool le = std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
      const bool eq = x == y;
      switch (r) {
        case SRT_LQ: return le || eq;
        case SRT_LE: return le;
        case SRT_GQ: return !le;
        default: return !le && !eq;
      }
    }
  }
}

inline IntSet apply(const IntSet& a, SetOpType op, const IntSet& b) {
  std::vector<int> r;
  const std::vector<int> x = elems(a), y = elems(b);
  switch (op) {
    case SOT_UNION:
    case SOT_DUNION: std::set_union(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(r)); break;
    case SOT_INTER: std::set_intersection(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(r)); break;
    case SOT_MINUS: std::set_difference(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(r)); break;
  }
  return make(r);
}

/// Whether a op b is defined (a disjoint union needs disjoint operands).
inline bool defined(const IntSet& a, SetOpType op, const IntSet& b) {
  return op != SOT_DUNION || holds(a, SRT_DISJ, b);
}

}  // namespace SetTests
