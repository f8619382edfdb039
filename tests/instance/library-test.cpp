// Spec and Data through the whole library: file errors, the parameter check
// before any input is read, independence of results, and concurrent reads of
// one compiled spec.
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "instance/instance.h"

using namespace Tarvane::Instance;
namespace fs = std::filesystem;

namespace {

// Returns the message of an Error thrown by f, or "no error"; any other exception type propagates
// to the test.
std::string error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.what();
  }
  return "no error";
}

TEST(Spec, EmptyAndNamedSpecs) {
  EXPECT_EQ(Spec().name(), "");
  EXPECT_EQ(Spec().read_text("", "empty.txt").entries(), 0);
  // A format line supplies the spec's name; the spec file name passed to parse only labels error
  // messages.
  EXPECT_EQ(Spec::parse("format tsp-lib.2\nn: int\n", "s").name(), "tsp-lib.2");
  EXPECT_EQ(error_of([] { Spec::parse("n: int\nbogus 1\n", "mine.spec"); }),
            "mine.spec:2: unknown statement 'bogus'");
}

TEST(Spec, FilesThatCannotBeRead) {
  char pattern[] = "/tmp/tarvane-lib-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string missing = dir + "/missing";
  const Spec spec = Spec::parse("n: int\n", "s");
  // load, read and catalog all report a directory or a missing path with the same messages that
  // read_file gives.
  EXPECT_EQ(error_of([&] { Spec::load(dir); }), dir + ": is a directory");
  EXPECT_EQ(error_of([&] { Spec::load(missing); }), missing + ": cannot open file");
  EXPECT_EQ(error_of([&] { spec.read(dir); }), dir + ": is a directory");
  EXPECT_EQ(error_of([&] { spec.catalog(missing); }), missing + ": cannot open file");

  std::ofstream(dir + "/data.txt", std::ios::binary) << "7\n";
  std::ofstream(dir + "/n.spec", std::ios::binary) << "format loaded\nn: int\n";
  const Spec loaded = Spec::load(dir + "/n.spec");
  EXPECT_EQ(loaded.name(), "loaded");
  EXPECT_EQ(loaded.read(dir + "/data.txt").integer("n"), 7);
  // A data file holding one instance gives a catalog whose "instances" entry is 1.
  EXPECT_EQ(loaded.catalog(dir + "/data.txt").integer("instances"), 1);
  fs::remove_all(dir);
}

TEST(Spec, UndeclaredParametersFailBeforeAnyInputIsRead) {
  const Spec spec = Spec::parse("param a = 1\nn: int\n", "p.spec");
  Params params;
  // zz is not declared by the spec; a=2 is valid and overrides the default 1.
  params.set(std::string("a=2,zz=3"));
  // The input is malformed too; the parameter check must come first.
  EXPECT_EQ(error_of([&] { spec.read_text("not a number", "in.txt", params); }),
            "p.spec: the spec has no parameter 'zz'");
  Params good;
  good.set("a", "5");
  const Data d = spec.read_text("4", "in.txt", good);
  EXPECT_EQ(d.integer("a"), 5);
  EXPECT_EQ(d.integer("n"), 4);
}

TEST(Spec, OneSpecServesConcurrentReads) {
  const Spec spec = Spec::parse("n: int\nv[n]: int\nlet total = sum(v)\n", "sum.spec");
  std::vector<long long> totals(4, -1);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      std::string text = "200\n";
      // The thread's input holds n = 200 followed by i*(t+1) for i from 0 to 199, so its total is
      // 19900*(t+1).
      for (int i = 0; i < 200; ++i) text += std::to_string(i * (t + 1)) + " ";
      const std::string name = std::string("t").append(std::to_string(t));
      for (int round = 0; round < 20; ++round) {
        const Data d = spec.read_text(text, name);
        // Each thread writes only its own slot; any round whose total differs from the first marks
        // the slot -2, so the final check fails.
        if (round == 0 || totals[t] == d.integer("total")) totals[t] = d.integer("total");
        else totals[t] = -2;
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(totals[t], 19900LL * (t + 1));
}

}  // namespace
