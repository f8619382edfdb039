// Integer limits and the value types of integer post functions.
#pragma once

#include "kernel/exception.h"

namespace Tarvane {

namespace Int {
/// Variable bounds lie in min .. max; one value short of the 32-bit range on
/// each side, so that x + 1 and x - 1 never overflow on a bound.
struct Limits {
  static constexpr int max = 2147483646;
  static constexpr int min = -max;
  static bool valid(long long n) noexcept { return n >= min && n <= max; }
  static void check(long long n, const char* location) {
    if (!valid(n)) throw OutOfLimits(location);
  }
};
}  // namespace Int

/// Relations between integers: =, !=, <=, <, >=, >.
enum IntRelType { IRT_EQ = 0, IRT_NQ = 1, IRT_LQ = 2, IRT_LE = 3, IRT_GQ = 4, IRT_GR = 5 };

/// Boolean operations: and, or, implication, equivalence, exclusive or.
enum BoolOpType { BOT_AND = 0, BOT_OR = 1, BOT_IMP = 2, BOT_EQV = 3, BOT_XOR = 4 };

/// Propagation levels; BASIC and ADVANCED are flags on top of the level.
enum IntPropLevel {
  IPL_DEF = 0,
  IPL_VAL = 1,
  IPL_BND = 2,
  IPL_DOM = 3,
  IPL_BASIC = 4,
  IPL_ADVANCED = 8,
  IPL_BASIC_ADVANCED = 12
};
/// The level without the basic/advanced flags.
inline IntPropLevel vbd(IntPropLevel ipl) noexcept { return static_cast<IntPropLevel>(ipl & 3); }

namespace Int {
/// Whether ipl asks for advanced propagation: every level except basic
/// propagation alone (no flag, the advanced flag, or both flags).
inline bool advanced(IntPropLevel ipl) noexcept { return (ipl & IPL_BASIC_ADVANCED) != IPL_BASIC; }
}  // namespace Int

/// Reification modes: b <=> c, b => c, b <= c.
enum ReifyMode { RM_EQV = 0, RM_IMP = 1, RM_PMI = 2 };

}  // namespace Tarvane
