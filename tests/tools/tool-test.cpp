// tarvane-instance as a program: each case runs the built binary with its
// standard output and standard error captured apart, and compares both and
// the exit code exactly.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/run-program.h"

namespace fs = std::filesystem;

namespace {

// Help output and every usage error are compared against this whole text, so a wording change in
// the tool must be made here as well.
const std::string usage =
    "usage: tarvane-instance -spec SPEC [options] FILE...\n"
    "\n"
    "Reads instance files with the reader spec in file SPEC and\n"
    "prints the data they contain.\n"
    "\n"
    "options:\n"
    "  -spec SPEC      file with the reader spec\n"
    "  -summary        print names, types, and shapes (default)\n"
    "  -dzn            print the data as MiniZinc data\n"
    "  -list           list the instances in each file, and the\n"
    "                  first failure of each invalid one\n"
    "  -param N=V      give value V to spec parameter N; repeat,\n"
    "                  or separate by commas, for several; use\n"
    "                  instance=K or instance=NAME to select an\n"
    "                  instance in a file with several\n"
    "  -check SPEC     check that spec file SPEC parses\n"
    "  -help           print this help\n";

using TestCommon::Outcome;

/// A scratch folder with the files a case needs; the tool runs inside it.
class Tool : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place with a unique suffix and creates the folder; a failed
    // ASSERT here stops the test before it runs.
    char pattern[] = "/tmp/tarvane-tool-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  // Removes the scratch folder with every file a case wrote.
  void TearDown() override { fs::remove_all(dir_); }

  std::string write(const std::string& name, const std::string& text) {
    // Binary mode writes the bytes unchanged, so embedded zero bytes and line ends reach the tool
    // as given.
    std::ofstream(dir_ / name, std::ios::binary) << text;
    // The relative name is returned because the tool runs with the scratch folder as its working
    // directory.
    return name;
  }

  // Runs the built binary at TOOL_PATH inside the scratch folder and returns its exit code and the
  // two captured streams.
  Outcome run(const std::vector<std::string>& args) { return TestCommon::run_program(TOOL_PATH, args, dir_); }

  fs::path dir_;
};

TEST_F(Tool, HelpPrintsTheUsageOnStandardOutput) {
  for (const char* help : {"-help", "--help"}) {
    // Help wins over the unknown option after it, and the double-dash spelling is accepted.
    Outcome r = run({help, "-unknown"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, usage);
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(Tool, UsageErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{}, "no files given"},
      {{"-spec", "s.spec"}, "no files given"},
      {{"-list", "-dzn"}, "no files given"},
      {{"f.txt", "-spec"}, "option -spec needs a value"},
      {{"f.txt", "--param"}, "option -param needs a value"},
      {{"-check"}, "option -check needs a value"},
      {{"--"}, "unknown option --"},
      {{"f.txt", "---spec", "s"}, "unknown option ---spec"},
      {{"-bogus", "-help"}, "unknown option -bogus"},
      {{"-param", "a=1,=2", "f.txt"}, "-param: parameter '=2' must have the form name=value"},
      {{"-param", "novalue", "f.txt"}, "-param: parameter 'novalue' must have the form name=value"},
  };
  for (const Case& c : cases) {
    Outcome r = run(c.args);
    EXPECT_EQ(r.code, 2) << c.message;
    EXPECT_EQ(r.out, "") << c.message;
    EXPECT_EQ(r.err, "tarvane-instance: " + c.message + "\n" + usage) << c.message;
  }
}

TEST_F(Tool, AFileNeedsAReaderSpec) {
  // "-" is a file name, not an option; the first pass accepts it as work.
  Outcome r = run({"-"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "tarvane-instance: no reader spec given (use -spec SPEC)\n" + usage);
}

TEST_F(Tool, CheckReportsEachSpecAndStopsAtTheFirstBadOne) {
  write("plain.spec", "n: int\n");
  write("named.spec", "format tsp-lib.2\nn: int\n");
  fs::create_directory(dir_ / "folder");

  // Both spellings of -check are accepted, and a spec with a format line reports that format.
  Outcome ok = run({"-check", "plain.spec", "--check", "named.spec"});
  EXPECT_EQ(ok.code, 0);
  EXPECT_EQ(ok.out, "plain.spec: ok\nnamed.spec: ok (format tsp-lib.2)\n");
  EXPECT_EQ(ok.err, "");

  // The run stops at the first failure, so named.spec is never checked; file errors carry no tool
  // prefix.
  Outcome missing = run({"-check", "plain.spec", "-check", "missing.spec", "-check", "named.spec"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.out, "plain.spec: ok\n");
  EXPECT_EQ(missing.err, "missing.spec: cannot open file\n");

  Outcome folder = run({"-check", "folder"});
  EXPECT_EQ(folder.code, 1);
  EXPECT_EQ(folder.err, "folder: is a directory\n");

  write("broken.spec", "n: int\nbogus 3\n");
  Outcome broken = run({"-check", "broken.spec"});
  EXPECT_EQ(broken.code, 1);
  EXPECT_EQ(broken.out, "");
  // Spec errors give the spec file and line, with no column.
  EXPECT_EQ(broken.err, "broken.spec:2: unknown statement 'bogus'\n");

  // The check line comes out before the missing reader spec stops the run.
  Outcome late = run({"-check", "plain.spec", "data.txt"});
  EXPECT_EQ(late.code, 2);
  EXPECT_EQ(late.out, "plain.spec: ok\n");
  EXPECT_EQ(late.err, "tarvane-instance: no reader spec given (use -spec SPEC)\n" + usage);
}

// A summary starts with the data path and, in brackets, the spec's format name.
TEST_F(Tool, ExampleInstanceSummaryAndData) {
  const std::string spec = std::string(EXAMPLES_DIR) + "/jobshop.spec";
  const std::string data = std::string(EXAMPLES_DIR) + "/ft03.txt";
  Outcome summary = run({"--spec", spec, data});
  EXPECT_EQ(summary.code, 0) << summary.err;
  EXPECT_EQ(summary.out, data + " [jobshop]\n"
                                "  jobs: int 3\n"
                                "  machines: int 3\n"
                                "  machine: int array 3 x 3\n"
                                "  duration: int array 3 x 3\n"
                                "  horizon: int 37\n");
  EXPECT_EQ(summary.err, "");

  // Options may follow the file, and -dzn prints two-dimensional arrays row by row between [| and
  // |].
  Outcome dzn = run({data, "-dzn", "-spec", spec});
  EXPECT_EQ(dzn.code, 0) << dzn.err;
  EXPECT_EQ(dzn.out,
            "jobs = 3;\n"
            "machines = 3;\n"
            "machine = [| 0, 1, 2\n  | 1, 0, 2\n  | 2, 1, 0 |];\n"
            "duration = [| 5, 4, 3\n  | 2, 6, 4\n  | 3, 3, 7 |];\n"
            "horizon = 37;\n");
}

TEST_F(Tool, SummaryDescribesEveryShape) {
  write("shapes.spec",
        "format shapes\n"
        "n: int\n"
        "f: float\n"
        "w: word\n"
        "none[n]: int\n"
        "grid[n][3]: int\n"
        "repeat 2 {\n"
        "  k: int\n"
        "  row[k]: num\n"
        "}\n"
        "repeat 2 {\n"
        "  repeat 1 {\n"
        "    cube[2]: int\n"
        "  }\n"
        "}\n");
  // Traced through the spec: n is 0, so none and grid read nothing; the two repeats read k=2 with
  // row 1 2 and k=3 with row 4 5.5 6; cube reads 1 2 and 3 4.
  write("shapes.txt", "0 2.5 hello\n2 1 2\n3 4 5.5 6\n1 2\n3 4\n");
  Outcome r = run({"-spec", "shapes.spec", "-summary", "shapes.txt"});
  EXPECT_EQ(r.code, 0) << r.err;
  // Repeated fields gather into arrays; row's rows differ in length, shown as the range 2..3, and
  // with n = 0 the grid shows 0 x 0.
  EXPECT_EQ(r.out,
            "shapes.txt [shapes]\n"
            "  n: int 0\n"
            "  f: float 2.5\n"
            "  w: string \"hello\"\n"
            "  none: int array 0\n"
            "  grid: int array 0 x 0\n"
            "  k: int array 2\n"
            "  row: float array 2 x 2..3\n"
            "  cube: int array 2 x 1 x ...\n");

  Outcome dzn = run({"-spec", "shapes.spec", "-dzn", "shapes.txt"});
  EXPECT_EQ(dzn.code, 0) << dzn.err;
  // The ragged row becomes an array of tuples with a type comment, num values print as floats, and
  // empty arrays keep their dimensions through array2d.
  EXPECT_EQ(dzn.out,
            "n = 0;\n"
            "f = 2.5;\n"
            "w = \"hello\";\n"
            "none = [];\n"
            "grid = array2d(1..0, 1..0, []);\n"
            "k = [2, 3];\n"
            "% row: array[int] of tuple(array[int] of float)\n"
            "row = [([1.0, 2.0],), ([4.0, 5.5, 6.0],)];\n"
            "cube = array3d(1..2, 1..1, 1..2, [1, 2, 3, 4]);\n");
}

TEST_F(Tool, ParametersAndTheirErrors) {
  write("p.spec", "param a\nparam b = 5\nlet s = a * 10 + b\n");
  write("empty.txt", "");
  // Empty items between commas are skipped, and the later a=3 replaces a=1; b=2 replaces the
  // default 5, so s = 3 * 10 + 2 = 32.
  Outcome r = run({"-param", "a=1,,b=2,", "-spec", "p.spec", "--param", "a=3", "empty.txt"});
  EXPECT_EQ(r.code, 0) << r.err;
  // The empty file reads because the spec declares no fields, and no format line means no
  // bracketed name.
  EXPECT_EQ(r.out, "empty.txt\n  a: int 3\n  b: int 2\n  s: int 32\n");

  Outcome unknown = run({"-spec", "p.spec", "-param", "a=1,zz=2", "empty.txt"});
  EXPECT_EQ(unknown.code, 1);
  EXPECT_EQ(unknown.out, "");
  // An unknown parameter name is reported against the spec file.
  EXPECT_EQ(unknown.err, "p.spec: the spec has no parameter 'zz'\n");
}

TEST_F(Tool, AFailingFileEndsTheRunAfterEarlierOutput) {
  write("n.spec", "n: int\n");
  write("good.txt", "4\n");
  write("bad.txt", "4 5\n");
  // The run ends at bad.txt, so the third file prints nothing.
  Outcome r = run({"-spec", "n.spec", "good.txt", "bad.txt", "good.txt"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "good.txt\n  n: int 4\n");
  // The message is the library's own, printed unchanged with no tool prefix.
  EXPECT_EQ(r.err.rfind("bad.txt:", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("unexpected input after the end of the spec: 5"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.back(), '\n');

  Outcome missing = run({"-spec", "n.spec", "nothing.txt"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.err, "nothing.txt: cannot open file\n");

  Outcome noSpec = run({"-spec", "none.spec", "good.txt"});
  EXPECT_EQ(noSpec.code, 1);
  EXPECT_EQ(noSpec.err, "none.spec: cannot open file\n");
}

// A binary file gives one whole message with every control byte escaped (the
// spec line last), and a device that never ends is refused before reading.
TEST_F(Tool, BinaryAndEndlessInputsEndWithAWholeMessage) {
  write("n.spec", "n: int\n");
  // The explicit length of 18 keeps the embedded zero bytes, which a plain C string would end at.
  write("binary", std::string("\x7f" "ELF\x02\0\0\x1b[2J\x1b]0;t\x07\n\0\x9b", 18));
  Outcome r = run({"-spec", "n.spec", "binary"});
  EXPECT_EQ(r.code, 1);
  // The found token and the echoed source line stop before the newline byte, and each control byte
  // appears escaped.
  EXPECT_EQ(r.err,
            "binary:1:1: expected int, found '\\x7fELF\\x02\\0\\0\\x1b[2J\\x1b]0;t\\x07'\n"
            "     1 | \\x7fELF\\x02\\0\\0\\x1b[2J\\x1b]0;t\\x07\n"
            "       | ^\n"
            "  while reading: n\n"
            "  spec: n.spec:1\n");

  // Skipped on systems without /dev/zero.
  if (!fs::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero";
  Outcome zero = run({"-spec", "n.spec", "/dev/zero"});
  EXPECT_EQ(zero.code, 1);
  // The device is refused by its file type before any byte is read.
  EXPECT_EQ(zero.err, "/dev/zero: is not a regular file or a pipe\n");
}

TEST_F(Tool, ListWithoutInstancesStatementIsOneInstance) {
  write("n.spec", "n: int\n");
  write("one.txt", "7\n");
  Outcome r = run({"-list", "-spec", "n.spec", "one.txt"});
  EXPECT_EQ(r.code, 0) << r.err;
  // A spec without an instances statement counts one instance, named in the singular.
  EXPECT_EQ(r.out, "one.txt: 1 instance\n");
}

TEST_F(Tool, ListNamesInstancesAndTheirFirstFailures) {
  write("multi.spec",
        "instances {\n"
        "  name: word\n"
        "  n: int\n"
        "  check n > 0 \"n must be positive\"\n"
        "}\n");
  write("multi.txt", "a 1\nb -2\nc 3\n");
  Outcome list = run({"-spec", "multi.spec", "-list", "multi.txt"});
  EXPECT_EQ(list.code, 0) << list.err;
  // An instance whose check fails is still listed, with its first failure message, and the listing
  // exits with 0.
  EXPECT_EQ(list.out, "multi.txt: 3 instances\n  1 a\n  2 b (failed: n must be positive)\n  3 c\n");

  // instance=c selects the third instance by its name field.
  Outcome pick = run({"-spec", "multi.spec", "-param", "instance=c", "multi.txt"});
  EXPECT_EQ(pick.code, 0) << pick.err;
  EXPECT_EQ(pick.out, "multi.txt\n  name: string \"c\"\n  n: int 3\n");
}

}  // namespace

namespace {

/// The short names of the ready specs in the source tree, sorted.
std::vector<std::string> ready_names() {
  // Each .spec file in SPECS_DIR contributes its name without the extension; the sorted list
  // matches the order of the unknown-name message.
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(SPECS_DIR))
    if (e.path().extension() == ".spec") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(Tool, ReadySpecsAreFoundByShortName) {
  const std::vector<std::string> names = ready_names();
  ASSERT_FALSE(names.empty());
  // Every ready spec is found by its name from a folder that does not hold it.
  for (const std::string& name : names) {
    // The run happens in the scratch folder, so the short name cannot resolve to a local file.
    Outcome byName = run({"-check", name});
    Outcome byPath = run({"-check", std::string(SPECS_DIR) + "/" + name + ".spec"});
    EXPECT_EQ(byName.code, 0) << name << ": " << byName.err;
    // The short name's line is the name as given, followed by the same ": ok" suffix, format
    // included, that the path form prints.
    EXPECT_EQ(byName.out, name + byPath.out.substr(byPath.out.find(": ok")));
  }
  // Reading with a short name gives what reading with the path gives.
  const std::string data = std::string(EXAMPLES_DIR) + "/ft03.txt";
  Outcome byName = run({"-spec", "jobshop", "-dzn", data});
  Outcome byPath = run({"-spec", std::string(SPECS_DIR) + "/jobshop.spec", "-dzn", data});
  EXPECT_EQ(byName.code, 0) << byName.err;
  EXPECT_EQ(byName.out, byPath.out);
  // An empty output on both sides would also be equal, so this rules that out.
  EXPECT_NE(byName.out, "");
}

TEST_F(Tool, AFileOfTheSameNameComesBeforeAReadySpec) {
  // A local file named exactly like a ready spec is read instead of that ready spec.
  write("jobshop", "n: int\n");
  write("one.txt", "7\n");
  Outcome r = run({"-spec", "jobshop", "one.txt"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "one.txt\n  n: int 7\n");
}

TEST_F(Tool, AnUnknownShortNameListsTheReadySpecs) {
  std::string list;
  // The expected list joins the sorted names with ", ".
  for (const std::string& name : ready_names()) list += (list.empty() ? "" : ", ") + name;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-spec", "tsplb", "f.txt"}, std::vector<std::string>{"-check", "tsplb"}}) {
    Outcome r = run(args);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "no spec file or ready spec named 'tsplb' (ready specs: " + list + ")\n");
  }
  // A path form is never taken for a short name: loading reports the missing file.
  for (const std::string path : {"tsplb.spec", "sub/tsplib"}) {
    Outcome r = run({"-check", path});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, path + ": cannot open file\n");
  }
}

}  // namespace
