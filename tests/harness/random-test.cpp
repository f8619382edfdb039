// The kernel generator must be bit-exact: replay lines printed by the test
// runner are only meaningful if seeding, raw steps and draws never change.
// Expected values below were computed by hand (arbitrary-precision arithmetic
// reduced modulo 2^32), independently of the implementation.
#include <gtest/gtest.h>

#include <cstdint>

#include "kernel/support/random.h"

using Tarvane::Support::Rnd;

TEST(Generator, RawStepsFromInitialState) {
  Rnd g;
  EXPECT_EQ(g.state(), 1u);
  EXPECT_EQ(g.next(), 48271u);
  EXPECT_EQ(g.next(), 182605794u);
  EXPECT_EQ(g.next(), 1291394886u);
  EXPECT_EQ(g.state(), 1291394886u);
}

TEST(Generator, SeedReducesModuloAndAvoidsZero) {
  struct Case { std::uint32_t seed, state; };
  const Case cases[] = {
      {0u, 1u}, {1u, 1u}, {2147483647u, 1u}, {2147483648u, 1u},
      {2147483646u, 2147483646u}, {4294967295u, 1u}, {4294967294u, 1u}, {4294967293u, 2147483646u}};
  for (const Case& c : cases) {
    Rnd g;
    g.seed(c.seed);
    EXPECT_EQ(g.state(), c.state) << "seed " << c.seed;
  }
}

// Without Schrage's correction the difference wraps modulo 2^32; the wrapped
// value is both returned and kept as the state.
TEST(Generator, NegativeDifferenceWrapsWithoutCorrection) {
  Rnd g;
  g.seed(44488);
  EXPECT_EQ(g.next(), 4294963897u);
  EXPECT_EQ(g.state(), 4294963897u);
  EXPECT_EQ(g.next(), 4130990709u);
  // Re-seeding from the current state reduces it modulo 2^31 - 1.
  g.seed(g.state());
  EXPECT_EQ(g.state(), 4130990709u - 2147483647u);
}

TEST(Generator, DrawTakesTwoStepsWhateverTheBound) {
  Rnd g;
  // Bits: (48271 mod 2^15) * 2^16 + (182605794 mod 2^16) = 1016027106.
  EXPECT_EQ(g(1000), 473u);
  EXPECT_EQ(g.state(), 182605794u);
  Rnd h;
  EXPECT_EQ(h(1), 0u);
  EXPECT_EQ(h.state(), 182605794u);
  Rnd z;
  EXPECT_EQ(z(0), 0u);
  EXPECT_EQ(z.state(), 182605794u);
  Rnd k(123456789);
  EXPECT_EQ(k(7), 0u);
  EXPECT_EQ(k.state(), 283598515u);
}

TEST(Generator, DrawsStayBelowTheBound) {
  Rnd g(42);
  for (std::uint32_t n : {2u, 3u, 10u, 1000u, 4294967295u})
    for (int i = 0; i < 2000; i++) EXPECT_LT(g(n), n);
}
