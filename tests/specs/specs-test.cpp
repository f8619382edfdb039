// The ready specs on real benchmark files: sizes, first and last values,
// instance counts and names, checked by hand against the files; and files a
// spec cannot read failing with a positioned error.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "instance/instance.h"

using namespace Tarvane::Instance;
using Tarvane::IntArgs;

namespace {

// TARVANE_SOURCE_DIR is set at build time; the data folder sits beside the source tree, and its
// trailing slash lets file paths be appended directly.
const std::string root = TARVANE_SOURCE_DIR;
const std::string dataDir = root + "/../shared/data/";

// Loads root/specs/NAME.spec from disk again on every call, so each read starts from a freshly
// parsed spec.
Spec spec(const std::string& name) { return Spec::load(root + "/specs/" + name + ".spec"); }

class SpecsRealFiles : public ::testing::Test {
protected:
  // Skipping in SetUp skips the test body too, so every test of this fixture passes as skipped
  // when the benchmark data folder is absent.
  void SetUp() override {
    if (!std::filesystem::is_directory(dataDir)) GTEST_SKIP() << "no data folder at " << dataDir;
  }
  // An empty params string leaves Params at its defaults; a value such as "instance=ft06" goes
  // through Params::set before the read of dataDir + file.
  static Data read(const std::string& specName, const std::string& file, const std::string& params = "") {
    Params p;
    if (!params.empty()) p.set(params);
    return spec(specName).read(dataDir + file, p);
  }
  // Gives the text of the Error the read throws, or "no error" when the read succeeds, so a
  // comparison on the message fails with readable output instead of an uncaught throw; other
  // exception types still propagate.
  static std::string error(const std::string& specName, const std::string& file) {
    try {
      spec(specName).read(dataDir + file);
    } catch (const Error& e) {
      return e.what();
    }
    return "no error";
  }
};

// Shorthand for one integer element: the braces become the IntArgs index, so {1, 0} reads row 1,
// column 0 of a two-dimensional field.
std::int64_t at(const Data& d, const std::string& name, std::initializer_list<int> index) {
  return d.integer(name, IntArgs(index));
}

}  // namespace

// Each case reads its file anew and checks the node count, the matrix size and one cell; a file
// listed twice is read twice.
TEST_F(SpecsRealFiles, TsplibEveryLayoutAndSection) {
  struct Case {
    const char* file;
    int n;
    int row, col;
    std::int64_t value;  // weights[row][col], also found at [col][row] for symmetric files
  } cases[] = {
      {"gr17.tsp", 17, 1, 0, 633},        {"gr17.tsp", 17, 16, 15, 336},
      {"bays29.tsp", 29, 0, 28, 167},     {"dantzig42.tsp", 42, 1, 0, 8},
      {"HardATSPLIB_STSP_10.tsp", 20, 0, 19, 128}, {"HardATSPLIB_STSP_10.tsp", 20, 1, 10, 142},
      {"HardATSPLIB_STSP_10.tsp", 20, 1, 11, 0},   {"si175.tsp", 175, 0, 1, 113},
      {"si175.tsp", 175, 0, 16, 189},    {"brg180.tsp", 180, 179, 179, 0},
  };
  for (const Case& c : cases) {
    Data d = read("tsplib", "tsplib/" + std::string(c.file));
    EXPECT_EQ(d.integer("n"), c.n) << c.file;
    EXPECT_EQ(d.size("weights"), c.n) << c.file;
    // Reading the cell and its mirror checks that a triangular layout fills both halves; for
    // brg180's [179][179] both reads hit the same diagonal cell.
    EXPECT_EQ(at(d, "weights", {c.row, c.col}), c.value) << c.file;
    EXPECT_EQ(at(d, "weights", {c.col, c.row}), c.value) << c.file;
  }
  // Asymmetric full matrices: rows wrapped as 16 + 1 values; tab-separated rows.
  Data br = read("tsplib", "tsplib/br17.atsp");
  EXPECT_EQ(br.text("name"), "br17");
  EXPECT_EQ(br.text("type"), "ATSP");
  // The diagonal entry is kept exactly as the file gives it.
  EXPECT_EQ(at(br, "weights", {0, 0}), 9999);
  EXPECT_EQ(at(br, "weights", {0, 16}), 5);
  EXPECT_EQ(at(br, "weights", {1, 0}), 3);
  Data hard = read("tsplib", "tsplib/HardATSPLIB_10.atsp");
  EXPECT_EQ(at(hard, "weights", {0, 1}), 38);
  EXPECT_EQ(at(hard, "weights", {1, 3}), 2);
  // [1][0] differs from [0][1] here, so full asymmetric matrices are not mirrored.
  EXPECT_EQ(at(hard, "weights", {1, 0}), 0);

  Data bays = read("tsplib", "tsplib/bays29.tsp");
  EXPECT_EQ(bays.size("display_x"), 29);
  // display_x and display_y come from a coordinate section read alongside the explicit weights.
  EXPECT_EQ(bays.number("display_y", IntArgs{28}), 1980.0);
  Data berlin = read("tsplib", "tsplib/berlin52.tsp");
  // berlin52 gives only coordinates, so no weights field exists and has() reports false instead of
  // the read failing.
  EXPECT_FALSE(berlin.has("weights"));
  EXPECT_EQ(berlin.number("x", IntArgs{0}), 565.0);
  EXPECT_EQ(berlin.number("y", IntArgs{51}), 245.0);
  Data burma = read("tsplib", "tsplib/burma14.tsp");
  EXPECT_EQ(burma.text("weight_format"), "FUNCTION");
  // With weight format FUNCTION the coordinates are read as floats, such as 16.47, and no weights
  // are expected.
  EXPECT_EQ(burma.number("x", IntArgs{0}), 16.47);
  Data ulysses = read("tsplib", "tsplib/ulysses16.tsp");  // ends with " EOF" and an empty line
  // The name is the file's NAME value, extension included, and the trailing " EOF" with a leading
  // blank still ends the file.
  EXPECT_EQ(ulysses.text("name"), "ulysses16.tsp");
  EXPECT_EQ(ulysses.number("y", IntArgs{15}), 19.56);
  // The name comes from the file's own NAME line, not from the file name.
  EXPECT_EQ(read("tsplib", "tsplib/HardATSPLIB_STSP_10.tsp").text("name"), "20_10");
}

TEST_F(SpecsRealFiles, DerivedColumnLayoutsEqualTheirRowTwins) {
  // No real file uses the column layouts; relabelling a real file's format is
  // enough, since each column layout lists the values of its row twin.
  std::string text = read_file(dataDir + "tsplib/gr17.tsp");
  // The replacement is exactly 14 characters, the length of "LOWER_DIAG_ROW", so the rest of the
  // text keeps its positions; the test relies on gr17.tsp containing that word.
  std::string derived = text;
  derived.replace(derived.find("LOWER_DIAG_ROW"), 14, "UPPER_DIAG_COL");
  // read_text takes the text itself plus the name that messages will show for it.
  Data original = spec("tsplib").read_text(text, "gr17.tsp");
  Data relabelled = spec("tsplib").read_text(derived, "gr17-derived.tsp");
  EXPECT_EQ(original.ints("weights").size(), 17 * 17);
  // All 289 entries of the flattened 17 x 17 matrix must match in order, so the column layout must
  // place each value where its row twin does.
  for (int i = 0; i < 17 * 17; ++i) EXPECT_EQ(original.ints("weights")[i], relabelled.ints("weights")[i]);
}

TEST_F(SpecsRealFiles, JobShopSingleAndCollection) {
  Data ft06 = read("jobshop", "orlib/ft06.txt");
  EXPECT_EQ(ft06.integer("jobs"), 6);
  EXPECT_EQ(at(ft06, "machine", {0, 0}), 2);
  EXPECT_EQ(at(ft06, "duration", {0, 0}), 1);
  EXPECT_EQ(at(ft06, "machine", {5, 5}), 2);
  EXPECT_EQ(at(ft06, "duration", {5, 5}), 1);
  Data la01 = read("jobshop", "orlib/la01.txt");
  EXPECT_EQ(la01.integer("machines"), 5);
  // Row 9 of duration has one entry per machine, 5 for la01.
  EXPECT_EQ(la01.size("duration", IntArgs{9}), 5);

  // catalog lists the instances of a collection file without selecting one.
  Data catalog = spec("jobshop-collection").catalog(dataDir + "orlib/jobshop1.txt");
  EXPECT_EQ(catalog.integer("instances"), 82);
  EXPECT_EQ(catalog.text("name", IntArgs{0}), "abz5");
  EXPECT_EQ(catalog.text("name", IntArgs{81}), "yn4");
  // No "failed" field means every instance of the collection read without error.
  EXPECT_FALSE(catalog.has("failed"));
  // The collection's ft06 is the single file's ft06.
  Data fromCollection = read("jobshop-collection", "orlib/jobshop1.txt", "instance=ft06");
  EXPECT_EQ(fromCollection.text("name"), "ft06");
  EXPECT_EQ(fromCollection.ints("machine").size(), 36);
  for (const char* name : {"machine", "duration"})
    for (int i = 0; i < 36; ++i) EXPECT_EQ(fromCollection.ints(name)[i], ft06.ints(name)[i]) << name << i;
  // instance=1 selects by position counting from 1, giving abz5, which catalog lists at index 0.
  Data first = read("jobshop-collection", "orlib/jobshop1.txt", "instance=1");
  EXPECT_EQ(first.text("name"), "abz5");
  EXPECT_EQ(at(first, "machine", {0, 0}), 4);
  EXPECT_EQ(at(first, "duration", {0, 0}), 88);
  std::string e = error("jobshop-collection", "orlib/jobshop1.txt");
  // Without an instance parameter a collection file cannot be read, and the message gives the
  // instance count.
  EXPECT_NE(e.find("the file has 82 instances; select one"), std::string::npos) << e;
}

TEST_F(SpecsRealFiles, TaillardAndBinPackingCollections) {
  Data fs1 = read("taillard-flowshop", "orlib/tai20_5.txt", "instance=1");
  EXPECT_EQ(fs1.integer("seed"), 873654221);
  EXPECT_EQ(fs1.integer("upper"), 1278);
  EXPECT_EQ(at(fs1, "times", {0, 0}), 54);
  EXPECT_EQ(at(fs1, "times", {4, 19}), 28);
  Data fs10 = read("taillard-flowshop", "orlib/tai20_5.txt", "instance=10");  // no final newline
  // Instance 10 is the last in the file and has no final newline, so its final value must still be
  // read.
  EXPECT_EQ(at(fs10, "times", {4, 19}), 27);
  EXPECT_EQ(spec("taillard-flowshop").catalog(dataDir + "orlib/tai20_5.txt").integer("instances"), 10);

  // The file uses CRLF line ends, which must not disturb the integers.
  Data js = read("taillard-jobshop", "orlib/tai15_15_jssp.txt", "instance=1");  // CRLF
  EXPECT_EQ(js.integer("time_seed"), 840612802);
  EXPECT_EQ(js.integer("lower"), 1005);
  EXPECT_EQ(at(js, "times", {0, 0}), 94);
  EXPECT_EQ(at(js, "order", {0, 0}), 7);
  EXPECT_EQ(spec("taillard-jobshop").catalog(dataDir + "orlib/tai15_15_jssp.txt").integer("instances"), 10);

  Data bins = spec("binpacking").catalog(dataDir + "orlib/binpack1.txt");
  EXPECT_EQ(bins.integer("instances"), 20);
  EXPECT_EQ(bins.text("name", IntArgs{19}), "u120_19");
  // Selection by name; the same collection is also selectable by position.
  Data u0 = read("binpacking", "orlib/binpack1.txt", "instance=u120_00");
  EXPECT_EQ(u0.integer("capacity"), 150);
  EXPECT_EQ(u0.integer("items"), 120);
  EXPECT_EQ(u0.integer("best"), 48);
  EXPECT_EQ(at(u0, "size", {0}), 42);
  // Position 20 is the last of the 20 instances.
  EXPECT_EQ(read("binpacking", "orlib/binpack1.txt", "instance=20").integer("best"), 50);
}

TEST_F(SpecsRealFiles, ProjectSchedulingAndGrid) {
  Data j30 = read("psplib-sm", "psplib/j301_1.sm");
  EXPECT_EQ(j30.integer("jobs"), 32);
  EXPECT_EQ(j30.integer("horizon"), 158);
  // Index 0 holds successor numbers 2, 3, 4 as written in the file, not shifted to zero-based
  // indices.
  IntArgs first = j30.ints("successors", IntArgs{0});
  EXPECT_EQ(std::vector<int>(first.begin(), first.end()), (std::vector<int>{2, 3, 4}));
  // The last job has no successors, so its row is empty rather than missing.
  EXPECT_EQ(j30.size("successors", IntArgs{31}), 0);
  EXPECT_EQ(at(j30, "duration", {1}), 8);
  EXPECT_EQ(at(j30, "requests", {2, 0}), 10);
  IntArgs capacity = j30.ints("capacity");
  EXPECT_EQ(std::vector<int>(capacity.begin(), capacity.end()), (std::vector<int>{12, 13, 4, 12}));
  for (const char* f : {"j3010_1.sm", "j601_1.sm", "j901_1.sm", "j1201_1.sm"}) {
    Data d = read("psplib-sm", std::string("psplib/") + f);
    // For each larger set, the duration list has one entry per announced job.
    EXPECT_EQ(d.size("duration"), d.integer("jobs")) << f;
  }

  Data pat = read("patterson", "psplib/pat1.rcp");  // tabs
  EXPECT_EQ(pat.integer("jobs"), 14);
  IntArgs patCapacity = pat.ints("capacity");
  EXPECT_EQ(std::vector<int>(patCapacity.begin(), patCapacity.end()), (std::vector<int>{2, 1, 2}));
  // Patterson rows are tab-separated; element [0][2] is the third successor of the first job.
  EXPECT_EQ(at(pat, "successors", {0, 2}), 4);
  EXPECT_EQ(at(pat, "duration", {1}), 6);
  EXPECT_EQ(pat.size("successors", IntArgs{13}), 0);
  Data rg = read("patterson", "psplib/RG300_1.rcp");  // CRLF, trailing blanks
  EXPECT_EQ(rg.integer("jobs"), 302);
  // RG300_1 has CRLF ends and trailing blanks; its first job lists 72 successors.
  EXPECT_EQ(rg.size("successors", IntArgs{0}), 72);

  Data sudoku = read("sudoku", "grids/fiendish.sudoku");
  EXPECT_EQ(at(sudoku, "grid", {0, 6}), 1);
  EXPECT_EQ(at(sudoku, "grid", {1, 0}), 8);
  EXPECT_EQ(at(sudoku, "grid", {1, 1}), 0);
}

TEST_F(SpecsRealFiles, WrongSpecForAFileFailsWithAPositionedError) {
  struct Case {
    const char* spec;
    const char* file;
    const char* start;  // beginning of the message
  } cases[] = {
      {"tsplib", "psplib/j301_1.sm", "j301_1.sm:1:1: unexpected line; expected one of \"NAME : {name:rest}\""},
      {"jobshop", "orlib/tai20_5.txt", "tai20_5.txt:1:1: expected int, found 'number'"},
      {"psplib-sm", "psplib/pat1.rcp", "pat1.rcp:1:1: unexpected line; expected one of"},
      {"sudoku", "orlib/ft06.txt", "ft06.txt:1:1: unexpected symbol '#', expected one of '1234567890'"},
  };
  for (const Case& c : cases) {
    std::string e = error(c.spec, c.file);
    // The message holds the full path; adding the offset past the folder's '/' starts the tail at
    // the base name. For "orlib/ft06.txt" the slash is at 5, so the tail starts 6 characters after
    // the match, at "ft06.txt:1:1:". If the path is absent, the whole message is compared.
    std::string tail = e.substr(e.find(c.file) == std::string::npos ? 0 : e.find(c.file) + std::string(c.file).find('/') + 1);
    EXPECT_EQ(tail.substr(0, std::string(c.start).size()), c.start) << e;
    // Each message also shows the source line with a caret under column 1.
    EXPECT_NE(e.find("\n       | ^"), std::string::npos) << e;
  }
}

TEST(SpecsDerivedFiles, MultiModeProjectScheduling) {
  const std::string text =
      "************************************************************************\n"
      "jobs (incl. supersource/sink ):  4\n"
      "horizon                       :  20\n"
      "RESOURCES\n"
      "  - renewable                 :  1   R\n"
      "  - nonrenewable              :  1   N\n"
      "  - doubly constrained        :  0   D\n"
      "************************************************************************\n"
      "PRECEDENCE RELATIONS:\n"
      "jobnr.    #modes  #successors   successors\n"
      "   1        1          2           2   3\n"
      "   2        2          1           4\n"
      "   3        3          1           4\n"
      "   4        1          0\n"
      "************************************************************************\n"
      "REQUESTS/DURATIONS:\n"
      "jobnr. mode duration  R 1  N 1\n"
      "------------------------------------------------------------------------\n"
      "  1      1     0       0    0\n"
      "  2      1     3       2    4\n"
      "         2     5       1    2\n"
      "  3      1     1       3    3\n"
      "         2     2       2    2\n"
      "         3     4       1    1\n"
      "  4      1     0       0    0\n"
      "************************************************************************\n"
      "RESOURCEAVAILABILITIES:\n"
      "  R 1  N 1\n"
      "    3   10\n"
      "************************************************************************\n";
  // "derived.mm" is the name that read errors report for this text.
  Data d = spec("psplib-mm").read_text(text, "derived.mm");
  // Job 3, at index 2, has three modes whose durations are 1, 2 and 4.
  IntArgs durations = d.ints("duration", IntArgs{2});
  EXPECT_EQ(std::vector<int>(durations.begin(), durations.end()), (std::vector<int>{1, 2, 4}));
  // Index {1, 1, 1} is job 2, mode 2, second resource: the line "2     5       1    2" gives 2.
  EXPECT_EQ(d.integer("requests", IntArgs{1, 1, 1}), 2);
  // Job 4 announces one mode, so its mode row has one entry.
  EXPECT_EQ(d.size("mode", IntArgs{3}), 1);
  // A job with fewer mode lines than announced runs into the next job's line.
  std::string shortened = text;
  // The 30 characters are the whole third mode line of job 3, newline included, so job 3 still
  // announces 3 modes but has only 2 lines.
  shortened.erase(shortened.find("         3     4       1    1\n"), 30);
  try {
    spec("psplib-mm").read_text(shortened, "derived.mm");
    // Reaching this line means the shortened text read without error.
    FAIL() << "expected a read error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("derived.mm:24:"), std::string::npos) << e.what();
  }
}
