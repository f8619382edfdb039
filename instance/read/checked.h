// 64-bit integer arithmetic with overflow detection, used wherever the reader
// computes with values from the input (expressions, offsets, alphabet values).
#pragma once

#include <cstdint>

namespace Tarvane::Instance {

/// Each returns false, leaving `r` unspecified, when the exact result does not
/// fit into a signed 64-bit integer.
inline bool checked_add(std::int64_t a, std::int64_t b, std::int64_t& r) { return !__builtin_add_overflow(a, b, &r); }
inline bool checked_sub(std::int64_t a, std::int64_t b, std::int64_t& r) { return !__builtin_sub_overflow(a, b, &r); }
inline bool checked_mul(std::int64_t a, std::int64_t b, std::int64_t& r) { return !__builtin_mul_overflow(a, b, &r); }

/// Power by repeated squaring over the exponent's bits, least significant
/// first; only multiplications that are still needed are tested. The
/// exponent must not be negative.
inline bool checked_pow(std::int64_t base, std::int64_t exponent, std::int64_t& r) {
  std::int64_t result = 1;
  while (exponent > 0) {
    if (exponent & 1)
      if (!checked_mul(result, base, result)) return false;
    exponent >>= 1;
    if (exponent > 0)
      if (!checked_mul(base, base, base)) return false;
  }
  r = result;
  return true;
}

}  // namespace Tarvane::Instance
