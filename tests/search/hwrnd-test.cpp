// Operating-system seed: real device reads, and the failure paths that must
// yield a defined value instead of uninitialised bytes.
#include "support/hwrnd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

using Tarvane::Support::hwrnd;
using Tarvane::Support::Detail::read_seed;

// Passes if any of the seven later draws differs from the first, so a device that returns one
// constant value fails.
TEST(Hwrnd, DeviceSeedsVary) {
  // Eight equal draws from a working device have probability 2^-224.
  unsigned int first = hwrnd();
  bool differs = false;
  // Once a difference is seen, the || short-circuits and the remaining iterations make no further
  // device reads.
  for (int i = 0; i < 7; ++i) differs = differs || hwrnd() != first;
  EXPECT_TRUE(differs);
}

TEST(Hwrnd, ReadsFourBytesInMachineOrderOrYieldsZero) {
  std::filesystem::path dir = std::filesystem::temp_directory_path();
  // The process id in the name keeps test runs that happen at the same time from sharing files.
  std::string base = (dir / ("tarvane-hwrnd-" + std::to_string(::getpid()))).string();
  struct Case {
    const char* name;
    std::string bytes;
    bool create;
  };
  const Case cases[] = {
      {"missing file", "", false},
      {"empty file", "", true},
      {"short file", std::string("\x01\x02\x03", 3), true},
      {"exact bytes", std::string("\x78\x56\x34\x12", 4), true},
      {"longer file", std::string("\x78\x56\x34\x12\xff\xff", 6), true},
  };
  unsigned int expected_full;
  // Built from the same bytes with memcpy, so the expectation holds in either byte order.
  std::memcpy(&expected_full, "\x78\x56\x34\x12", 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case index (0 to 4) gives each case its own file. The missing-file case, index 0, is
    // never created.
    std::string path = base + "-" + std::to_string(&c - cases);
    if (c.create) std::ofstream(path, std::ios::binary) << c.bytes;
    // A file with fewer than four bytes, or no file, must give 0. The six-byte file gives only its
    // first four bytes.
    unsigned int expected = c.bytes.size() >= 4 ? expected_full : 0u;
    EXPECT_EQ(read_seed(path.c_str()), expected);
    std::remove(path.c_str());
  }
}

}  // namespace
