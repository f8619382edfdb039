// Whole-file reading: bytes kept exactly, files of unknown size, and the two
// failures a caller sees.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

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

// Only what ends is read: devices are refused, and a file or pipe that holds
// more than the limit is an error rather than memory exhaustion.
TEST(ReadFile, RefusesDevicesAndBoundsWhatItHolds) {
  if (std::filesystem::exists("/dev/zero")) {
    try {
      read_file("/dev/zero");
      ADD_FAILURE() << "/dev/zero was read";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), "/dev/zero: is not a regular file or a pipe");
    }
  }
  char pattern[] = "/tmp/tarvane-file-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  std::ofstream(dir + "/ten", std::ios::binary) << "0123456789";
  EXPECT_EQ(read_file(dir + "/ten", 10), "0123456789");
  const std::string fifo = dir + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (std::size_t limit : {std::size_t{9}, std::size_t{10}}) {
    // A writer that delivers ten bytes into the pipe, read with the limit.
    std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << "0123456789"; });
    std::string got;
    try {
      got = read_file(fifo, limit);
    } catch (const Error& e) {
      got = e.what();
    }
    writer.join();
    EXPECT_EQ(got, limit == 10 ? "0123456789" : fifo + ": is too large (more than 9 bytes)");
    try {
      read_file(dir + "/ten", limit);
      EXPECT_EQ(limit, 10u);
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), dir + "/ten: is too large (more than 9 bytes)");
    }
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
