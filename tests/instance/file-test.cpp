// Whole-file reading: bytes kept exactly, files of unknown size, and the two
// failures a caller sees.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "instance/instance.h"

using Tarvane::Instance::Error;
using Tarvane::Instance::read_file;

namespace {

TEST(ReadFile, KeepsEveryByte) {
  char pattern[] = "/tmp/tarvane-file-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  std::string bytes("a\r\n\0b\xff\n", 7);
  std::string big(100000, 'x');
  big[99999] = '\n';
  std::ofstream(dir + "/bytes", std::ios::binary) << bytes;
  std::ofstream(dir + "/big", std::ios::binary) << big;
  std::ofstream(dir + "/empty", std::ios::binary);
  EXPECT_EQ(read_file(dir + "/bytes"), bytes);
  EXPECT_EQ(read_file(dir + "/big"), big);
  EXPECT_EQ(read_file(dir + "/empty"), "");

  try {
    read_file(dir);
    ADD_FAILURE() << "a directory was read";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), dir + ": is a directory");
  }
  try {
    read_file(dir + "/none");
    ADD_FAILURE() << "a missing file was read";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), dir + "/none: cannot open file");
  }
  std::filesystem::remove_all(dir);
}

TEST(ReadFile, FilesThatReportNoSizeAreReadToTheEnd) {
  const std::string path = "/proc/self/status";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
  const std::string text = read_file(path);
  EXPECT_NE(text.find("Name:"), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
}

}  // namespace
