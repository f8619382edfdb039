// The kernel's pseudo-random generator: a linear congruential generator in
// Schrage form over one unsigned 32-bit state word.
//
// Test replay depends on this generator being bit-exact: the randomised test
// runner hands out raw step values as seeds and prints them in replay lines,
// so seeding, stepping and drawing must never change. In particular the raw
// step deliberately omits Schrage's correction term (adding m when the
// difference is negative); the state then wraps modulo 2^32, and every later
// value depends on that wrap.
#pragma once

#include <cstdint>

namespace Tarvane::Support {

/// Generator with modulus m, multiplier a and Schrage constants q = m div a
/// and r = m mod a. The kernel's instance is
/// LinearCongruentialGenerator<2147483647, 48271, 44488, 3399>.
template <std::uint32_t m, std::uint32_t a, std::uint32_t q, std::uint32_t r>
class LinearCongruentialGenerator {
public:
  /// Starts in state 1.
  constexpr LinearCongruentialGenerator() noexcept = default;
  /// Starts seeded with v (see seed).
  explicit constexpr LinearCongruentialGenerator(std::uint32_t v) noexcept { seed(v); }

  /// Sets the state to v mod m, using 1 instead of 0 (0 is a fixed point).
  constexpr void seed(std::uint32_t v) noexcept {
    state_ = v % m;
    if (state_ == 0) state_ = 1;
  }
  /// The current state word, as given to seed() to restart from here.
  constexpr std::uint32_t state() const noexcept { return state_; }

  /// One raw step: returns a*(s mod q) - r*(s div q) wrapped modulo 2^32, and
  /// continues from that value (or from 1 when it is 0).
  constexpr std::uint32_t next() noexcept {
    std::uint32_t s = a * (state_ % q) - r * (state_ / q);
    state_ = (s == 0) ? 1 : s;
    return s;
  }

  /// A value in 0 .. n-1 built from two steps (15 bits of the first, 16 of
  /// the second). Both steps are taken even when n < 2, which yields 0, so
  /// that the sequence of later draws does not depend on n.
  std::uint32_t operator()(std::uint32_t n) noexcept {
    std::uint32_t s1 = next();
    std::uint32_t s2 = next();
    if (n < 2) return 0;
    double bits = static_cast<double>((s1 & 0x7fffu) << 16 | (s2 & 0xffffu));
    double v = static_cast<double>(n) * bits * (1.0 / 2147483648.0);
    std::uint32_t k = static_cast<std::uint32_t>(v);
    return k < n ? k : n - 1;
  }

private:
  std::uint32_t state_ = 1;
};

/// The generator every randomised component of the toolkit uses.
using Rnd = LinearCongruentialGenerator<2147483647u, 48271u, 44488u, 3399u>;

}  // namespace Tarvane::Support
