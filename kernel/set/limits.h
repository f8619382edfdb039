// Set limits and the value types of set post functions.
#pragma once

#include "kernel/exception.h"

namespace Tarvane {

namespace Set {
/// Set elements lie in min .. max; cardinalities are at most card, the
/// number of elements of min .. max, so that the complement of any set
/// within the limits is again within them.
struct Limits {
  static constexpr int max = 1073741822;
  static constexpr int min = -max;
  static constexpr unsigned int card = 2147483645u;
  static bool valid(long long n) noexcept { return n >= min && n <= max; }
  static void check(long long n, const char* location) {
    if (!valid(n)) throw OutOfLimits(location);
  }
  static void checkCard(long long n, const char* location) {
    if (n < 0 || n > static_cast<long long>(card)) throw OutOfLimits(location);
  }
};

/// A variable would be created with no set between its bounds.
class VariableEmptyDomain : public Exception {
public:
  explicit VariableEmptyDomain(const char* location);
};
/// A set variable occurs twice where it must not.
class ArgumentSame : public Exception {
public:
  explicit ArgumentSame(const char* location);
};
/// Argument arrays of different sizes.
class ArgumentSizeMismatch : public Exception {
public:
  explicit ArgumentSizeMismatch(const char* location);
};
/// An unknown set relation or operation.
class UnknownRelation : public Exception {
public:
  explicit UnknownRelation(const char* location);
};
}  // namespace Set

/// Relations between sets: =, !=, subset, superset, disjoint, complement,
/// and the total set order <=, <, >=, > (sets compared as their ascending
/// element lists, lexicographically: {1, 3} < {2} and {1} < {1, 2}).
enum SetRelType {
  SRT_EQ = 0,
  SRT_NQ = 1,
  SRT_SUB = 2,
  SRT_SUP = 3,
  SRT_DISJ = 4,
  SRT_CMPL = 5,
  SRT_LQ = 6,
  SRT_LE = 7,
  SRT_GQ = 8,
  SRT_GR = 9
};

/// Operations on sets: union, disjoint union, intersection, difference.
enum SetOpType { SOT_UNION = 0, SOT_DUNION = 1, SOT_INTER = 2, SOT_MINUS = 3 };

}  // namespace Tarvane
