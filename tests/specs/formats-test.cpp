// The ready specs for routing, graph, satisfiability, knapsack, flexible
// job-shop and time-lag scheduling files, and the variations of the older
// formats (several COMMENT lines, decimal bin-packing collections). Every real
// file is checked against a second, independent reading of the same text (a
// plain token scanner written here) or against a property the data must have
// (the optimum the file states, reproduced by exhaustive search); small
// fixtures in each format's documented syntax cover what no real file shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "instance/instance.h"

using namespace Tarvane::Instance;
using Tarvane::IntArgs;

namespace {

// TARVANE_SOURCE_DIR is given at build time; the shared data folder is looked up beside it.
const std::string root = TARVANE_SOURCE_DIR;
const std::string dataDir = root + "/../shared/data/";

// Loads the spec file named after the format, e.g. "vrp" reads specs/vrp.spec.
Spec spec(const std::string& name) { return Spec::load(root + "/specs/" + name + ".spec"); }

std::string slurp(const std::string& path) {
  // Binary mode keeps every byte, including '\r', so lines_of and the CRLF variant see the text
  // exactly as stored.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Splits at '\n' and drops one trailing '\r', so CRLF and LF files give the same lines; a final
// '\n' does not add an empty line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

std::vector<std::int64_t> numbers_in(const std::string& line) {
  std::vector<std::int64_t> out;
  std::istringstream in(line);
  // Stops at the first token that is not an integer, e.g. "3 7 x 9" gives {3, 7}; a decimal such
  // as "1.5" gives only {1}.
  for (std::int64_t v; in >> v;) out.push_back(v);
  return out;
}

std::vector<std::string> files_in(const std::string& folder, const std::string& extension) {
  std::vector<std::string> out;
  // directory_iterator throws when the folder does not exist; extension() includes the dot, e.g.
  // ".col".
  for (const auto& e : std::filesystem::directory_iterator(dataDir + folder))
    if (e.path().extension() == extension) out.push_back(e.path().string());
  // Sorting makes the order of files, and so of failures, the same on every run.
  std::sort(out.begin(), out.end());
  return out;
}

class RealFiles : public ::testing::Test {
protected:
  void SetUp() override {
    // Without the data folder the real-file tests are skipped rather than failed.
    if (!std::filesystem::is_directory(dataDir)) GTEST_SKIP() << "no data folder at " << dataDir;
  }
};

// Returns the exception message, or "no error" when reading succeeds; callers look for a phrase
// with find, so a successful read never matches.
std::string error_of(const std::string& specName, const std::string& text, const std::string& params = "") {
  try {
    Params p;
    if (!params.empty()) p.set(params);
    spec(specName).read_text(text, "fixture", p);
  } catch (const Error& e) {
    return e.what();
  }
  return "no error";
}

}  // namespace

// --- Graph colouring: every "e" line of the file, in order. ---

TEST_F(RealFiles, ColouringEdgesEqualTheEdgeLines) {
  for (const std::string& path : files_in("graphs", ".col")) {
    std::vector<std::int64_t> us, vs;
    // n stays -1 when no "p" line is found, which makes the count comparison below fail.
    std::int64_t n = -1;
    for (const std::string& l : lines_of(slurp(path))) {
      std::istringstream in(l);
      std::string tag;
      in >> tag;
      if (tag == "e") {
        std::int64_t u, v;
        in >> u >> v;
        us.push_back(u);
        vs.push_back(v);
      } else if (tag == "p") {
        std::string kind;
        in >> kind >> n;
      }
    }
    Data d = spec("dimacs-col").read(path);
    EXPECT_EQ(d.integer("n"), n) << path;
    EXPECT_EQ(d.integer("m"), static_cast<std::int64_t>(us.size())) << path;
    IntArgs u = d.ints("u"), v = d.ints("v");
    ASSERT_EQ(u.size(), static_cast<int>(us.size())) << path;
    for (int i = 0; i < u.size(); ++i) {
      EXPECT_EQ(u[i], us[i]) << path << " edge " << i;
      EXPECT_EQ(v[i], vs[i]) << path << " edge " << i;
    }
  }
}

// --- CNF: the literals between the problem line and the "%" footer, split at 0. ---

TEST_F(RealFiles, CnfClausesEqualTheLiteralsSplitAtZero) {
  for (const std::string& path : files_in("sat", ".cnf")) {
    // One open clause from the start; each 0 closes the current clause and opens the next, so the
    // last 0 leaves one empty clause behind.
    std::vector<std::vector<std::int64_t>> clauses(1);
    bool started = false;
    for (const std::string& l : lines_of(slurp(path))) {
      std::size_t first = l.find_first_not_of(" \t");
      // Blank lines and "c" comment lines are skipped, the "%" footer ends the literals, and lines
      // before the problem line are ignored.
      if (first == std::string::npos || l[first] == 'c') continue;
      if (l[first] == '%') break;
      if (l[first] == 'p') {
        started = true;
        continue;
      }
      if (!started) continue;
      for (std::int64_t lit : numbers_in(l)) {
        if (lit == 0)
          clauses.emplace_back();
        else
          clauses.back().push_back(lit);
      }
    }
    clauses.pop_back();  // the empty clause opened by the last 0
    Data d = spec("dimacs-cnf").read(path);
    ASSERT_EQ(d.integer("clauses"), static_cast<std::int64_t>(clauses.size())) << path;
    ASSERT_EQ(d.size("clause"), static_cast<int>(clauses.size())) << path;
    for (int c = 0; c < d.size("clause"); ++c) {
      IntArgs got = d.ints("clause", IntArgs{c});
      ASSERT_EQ(got.size(), static_cast<int>(clauses[c].size())) << path << " clause " << c;
      for (int k = 0; k < got.size(); ++k) EXPECT_EQ(got[k], clauses[c][k]) << path << " clause " << c;
    }
  }
}

// --- Vehicle routing: demands and depots as written; matrices symmetric. ---

TEST_F(RealFiles, RoutingDemandsDepotsAndMatrices) {
  for (const std::string& path : files_in("vrp", ".vrp")) {
    std::vector<std::string> ls = lines_of(slurp(path));
    std::vector<std::int64_t> demand, depots;
    // Tracks which section the lines belong to; only demand and depot sections are collected.
    enum { Other, Demand, Depot } where = Other;
    for (const std::string& l : ls) {
      // rfind with position 0 is a prefix test: it matches only at the start of the line.
      if (l.rfind("DEMAND_SECTION", 0) == 0) {
        where = Demand;
        continue;
      }
      if (l.rfind("DEPOT_SECTION", 0) == 0) {
        where = Depot;
        continue;
      }
      std::vector<std::int64_t> v = numbers_in(l);
      // Demand lines hold a node number and a demand; only the demand is kept.
      if (where == Demand && v.size() == 2) demand.push_back(v[1]);
      if (where == Depot && v.size() == 1 && v[0] != -1) depots.push_back(v[0]);
      // The depot list ends at -1; later single numbers are then no longer taken as depots.
      if (where == Depot && v.size() == 1 && v[0] == -1) where = Other;
    }
    Data d = spec("vrp").read(path);
    std::int64_t n = d.integer("n");
    ASSERT_EQ(static_cast<std::int64_t>(demand.size()), n) << path;
    IntArgs gotDemand = d.ints("demand");
    for (int i = 0; i < n; ++i) EXPECT_EQ(gotDemand[i], demand[i]) << path << " node " << i;
    IntArgs gotDepots = d.ints("depots");
    ASSERT_EQ(gotDepots.size(), static_cast<int>(depots.size())) << path;
    for (int i = 0; i < gotDepots.size(); ++i) EXPECT_EQ(gotDepots[i], depots[i]) << path;
    EXPECT_GT(d.integer("capacity"), 0) << path;
    EXPECT_EQ(d.size("comment"), 1) << path;
    // An explicit matrix must be symmetric; without one the file gives one x coordinate per node.
    if (d.has("weights")) {
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
          EXPECT_EQ(d.integer("weights", IntArgs{i, j}), d.integer("weights", IntArgs{j, i})) << path;
    } else {
      EXPECT_EQ(d.size("x"), n) << path;
    }
  }
  // Values checked by hand: the first weights of three layouts.
  Data e13 = spec("vrp").read(dataDir + "vrp/E-n13-k4.vrp");  // LOWER_ROW
  EXPECT_EQ(e13.integer("weights", IntArgs{1, 0}), 9);
  EXPECT_EQ(e13.integer("weights", IntArgs{2, 1}), 21);
  EXPECT_EQ(e13.text("comment", IntArgs{0}), "(Eilon et al, Min no of trucks: 4, Optimal value: 247)");
  Data eil7 = spec("vrp").read(dataDir + "vrp/eil7.vrp");  // LOWER_COL
  EXPECT_EQ(eil7.integer("weights", IntArgs{6, 0}), 10);
  EXPECT_EQ(eil7.integer("weights", IntArgs{2, 1}), 12);
}

// --- Multi-dimensional knapsack: the stated optimum is reached by the data read. ---

namespace {

/// Best profit over all subsets that respect every capacity.
double knapsack_optimum(const Data& d) {
  // Tries all 2^n subsets as bits of an unsigned 32-bit mask; the caller only runs it for n up to
  // 20, about a million subsets.
  int n = static_cast<int>(d.integer("n")), m = static_cast<int>(d.integer("m"));
  Tarvane::DoubleArgs profit = d.numbers("profit"), capacity = d.numbers("capacity");
  std::vector<Tarvane::DoubleArgs> weight;
  for (int r = 0; r < m; ++r) weight.push_back(d.numbers("weight", IntArgs{r}));
  double best = 0;
  for (std::uint32_t subset = 0; subset < (1u << n); ++subset) {
    bool fits = true;
    for (int r = 0; r < m && fits; ++r) {
      double used = 0;
      for (int i = 0; i < n; ++i)
        if (subset & (1u << i)) used += weight[r][i];
      // The 1e-9 slack keeps a subset whose float weights sum to exactly the capacity from being
      // rejected by rounding.
      fits = used <= capacity[r] + 1e-9;
    }
    if (!fits) continue;
    double total = 0;
    for (int i = 0; i < n; ++i)
      if (subset & (1u << i)) total += profit[i];
    if (total > best) best = total;
  }
  return best;
}

}  // namespace

TEST_F(RealFiles, KnapsackOptimaReproducedFromTheDataRead) {
  Spec s = spec("mknap");
  // The catalog reports how many instances the collection holds; each one is then read by its
  // number 1..7 through the instance parameter.
  Data catalog = s.catalog(dataDir + "orlib/mknap1.txt");
  EXPECT_EQ(catalog.integer("instances"), 7);
  for (int instance = 1; instance <= 7; ++instance) {
    Params p;
    p.set("instance=" + std::to_string(instance));
    Data d = s.read(dataDir + "orlib/mknap1.txt", p);
    EXPECT_EQ(d.size("weight"), d.integer("m"));
    EXPECT_EQ(d.size("weight", IntArgs{0}), d.integer("n"));
    // Larger instances are not searched, since the subset count doubles with each item.
    if (d.integer("n") <= 20) {
      EXPECT_NEAR(knapsack_optimum(d), d.number("opt"), 1e-6) << "instance " << instance;
    }
  }
}

// --- Flexible job shop: every job line, read again token by token. ---

TEST_F(RealFiles, FlexibleJobShopOperationsAndAlternatives) {
  for (const std::string& path : files_in("fjsp", ".fjs")) {
    std::vector<std::string> ls = lines_of(slurp(path));
    Data d = spec("fjsp").read(path);
    // The header gives jobs and machines, and a third number only when the average is present.
    std::vector<std::int64_t> header = numbers_in(ls[0]);
    EXPECT_EQ(d.integer("jobs"), header[0]) << path;
    EXPECT_EQ(d.integer("machines"), header[1]) << path;
    EXPECT_EQ(d.has("average"), header.size() >= 3) << path;
    int job = 0;
    // Each nonblank line is one job: its operation count, then per operation an alternative count
    // followed by machine and time pairs; e.g. "2 2 1 3 2 4 1 2 5" is two operations, the first
    // with (1,3) and (2,4), the second with (2,5).
    for (std::size_t li = 1; li < ls.size() && job < header[0]; ++li) {
      std::vector<std::int64_t> v = numbers_in(ls[li]);
      if (v.empty()) continue;
      std::size_t k = 0;
      ASSERT_EQ(d.integer("ops", IntArgs{job}), v[k++]) << path << " job " << job;
      for (int op = 0; op < v[0]; ++op) {
        std::int64_t alternatives = v[k++];
        ASSERT_EQ(d.integer("alternatives", IntArgs{job, op}), alternatives) << path;
        for (int a = 0; a < alternatives; ++a) {
          EXPECT_EQ(d.integer("machine", IntArgs{job, op, a}), v[k++]) << path;
          EXPECT_EQ(d.integer("time", IntArgs{job, op, a}), v[k++]) << path;
        }
      }
      // Every number on the job line must have been consumed by the walk above.
      EXPECT_EQ(k, v.size()) << path << " job " << job << ": numbers left on the line";
      ++job;
    }
    EXPECT_EQ(job, header[0]) << path;
  }
}

// --- RCPSP/max: successors and bracketed lags. ---

TEST_F(RealFiles, TimeLagSchedulingSuccessorsAndLags) {
  std::string text = slurp(dataDir + "psplib/PSP1.SCH");
  Data d = spec("rcpsp-max").read(dataDir + "psplib/PSP1.SCH");
  EXPECT_EQ(d.integer("jobs"), 10);
  EXPECT_EQ(d.integer("resources"), 5);
  std::int64_t lags = 0;
  for (int j = 0; j < 12; ++j) {
    lags += d.integer("nsucc", IntArgs{j});
    EXPECT_EQ(d.size("succ", IntArgs{j}), d.integer("nsucc", IntArgs{j}));
    EXPECT_EQ(d.size("lag", IntArgs{j}), d.integer("nsucc", IntArgs{j}));
  }
  // Each lag is written in brackets, so the count of '[' in the raw text must equal the total
  // number of successors.
  EXPECT_EQ(lags, std::count(text.begin(), text.end(), '['));
  IntArgs lag8 = d.ints("lag", IntArgs{8});
  ASSERT_EQ(lag8.size(), 3);
  EXPECT_EQ(lag8[0], -22);
  EXPECT_EQ(lag8[1], -34);
  EXPECT_EQ(lag8[2], 2);
  EXPECT_EQ(d.integer("duration", IntArgs{2}), 10);
  EXPECT_EQ(d.integer("request", IntArgs{3, 4}), 3);
  EXPECT_EQ(d.integer("capacity", IntArgs{4}), 5);
}

// --- Fixtures in each format's documented syntax. ---

TEST(FormatFixtures, TsplibKeepsEveryCommentLineInOrder) {
  // Three COMMENT lines, one with a colon in its value and one without a space before its colon,
  // mixed with other keys.
  const std::string text =
      "NAME : multi\nCOMMENT : first\nTYPE : TSP\nCOMMENT : second: with a colon\nCOMMENT: third\n"
      "DIMENSION : 3\nEDGE_WEIGHT_TYPE : EUC_2D\nNODE_COORD_SECTION\n1 0 0\n2 3 0\n3 0 4\nEOF\n";
  Data d = spec("tsplib").read_text(text, "multi.tsp");
  ASSERT_EQ(d.size("comment"), 3);
  EXPECT_EQ(d.text("comment", IntArgs{0}), "first");
  EXPECT_EQ(d.text("comment", IntArgs{1}), "second: with a colon");
  EXPECT_EQ(d.text("comment", IntArgs{2}), "third");
  EXPECT_EQ(d.number("y", IntArgs{2}), 4.0);
  // No COMMENT line: the name is simply not defined.
  std::string bare = text;
  // Erases every COMMENT line including its newline, leaving the rest of the file intact.
  for (std::size_t at; (at = bare.find("COMMENT")) != std::string::npos;) bare.erase(at, bare.find('\n', at) - at + 1);
  EXPECT_FALSE(spec("tsplib").read_text(bare, "bare.tsp").has("comment"));
}

TEST(FormatFixtures, BinPackingDecimalAndIntegerCollections) {
  // Two instances in one file; the instance parameter picks t6_00 by name.
  const std::string triplet = " 2\n t6_00\n 100.0 6 2\n 34.6\n 33.1\n 32.3\n 50.0\n 25.5\n 24.5\n"
                              " t6_01\n 100.0 6 2\n 30\n 40\n 30\n 60.5\n 20\n 19.5\n";
  Params first;
  first.set("instance=t6_00");
  Data d = spec("binpacking").read_text(triplet, "triplet.txt", first);
  // Type 1 is reported for the decimal collection and 0 for the integer one below.
  EXPECT_EQ(d.type("capacity"), 1);  // float
  EXPECT_EQ(d.number("capacity"), 100.0);
  EXPECT_EQ(d.integer("items"), 6);
  EXPECT_EQ(d.number("size", IntArgs{0}), 34.6);
  // Integer files stay integer.
  const std::string integral = " 1\n u3\n 10 3 2\n 4\n 5\n 6\n";
  Data u = spec("binpacking").read_text(integral, "u3.txt");
  EXPECT_EQ(u.type("capacity"), 0);
  EXPECT_EQ(u.integer("size", IntArgs{2}), 6);
  // An item of 10.5 against a capacity of 10 makes the read fail with a message.
  EXPECT_NE(error_of("binpacking", " 1\n u3\n 10 3 2\n 4\n 10.5\n 6\n").find("every item size must lie"),
            std::string::npos);
}

TEST(FormatFixtures, RoutingAndGraphAndCnfVariations) {
  // Routing: sections in another order, FULL_MATRIX, two depots, no EOF.
  const std::string vrp =
      "NAME: tiny\nTYPE: CVRP\nDIMENSION: 3\nEDGE_WEIGHT_TYPE: EXPLICIT\nEDGE_WEIGHT_FORMAT: FULL_MATRIX\n"
      "CAPACITY: 10\nDEMAND_SECTION\n1 0\n2 0\n3 7\nDEPOT_SECTION\n1\n2\n-1\n"
      "EDGE_WEIGHT_SECTION\n0 1 2\n1 0 3\n2 3 0\n";
  Data r = spec("vrp").read_text(vrp, "tiny.vrp");
  // Depots 1 and 2 are listed before the -1 terminator.
  EXPECT_EQ(r.size("depots"), 2);
  // Row 2, column 1 of the full matrix "2 3 0" is 3.
  EXPECT_EQ(r.integer("weights", IntArgs{2, 1}), 3);
  EXPECT_FALSE(r.has("comment"));
  // EUC_2D computes weights from coordinates, so a file without a NODE_COORD_SECTION is refused.
  EXPECT_NE(error_of("vrp", "NAME: t\nTYPE: CVRP\nDIMENSION: 1\nEDGE_WEIGHT_TYPE: EUC_2D\nCAPACITY: 1\n"
                            "DEMAND_SECTION\n1 0\nDEPOT_SECTION\n-1\n")
                .find("a computed EDGE_WEIGHT_TYPE needs a NODE_COORD_SECTION"),
            std::string::npos);

  // Graph: "p col", comments between edges, an edge naming a vertex beyond n.
  Data g = spec("dimacs-col").read_text("c tiny\np col 3 2\ne 1 2\nc between\n\ne 2 3\n", "tiny.col");
  EXPECT_EQ(g.text("kind"), "col");
  EXPECT_EQ(g.integer("v", IntArgs{1}), 3);
  // Vertex 4 exceeds the 3 vertices the problem line announces; the next line checks that "p
  // graph" is not accepted as a problem line.
  EXPECT_NE(error_of("dimacs-col", "p edge 3 1\ne 1 4\n").find("found '4'"), std::string::npos);
  EXPECT_NE(error_of("dimacs-col", "p graph 3 0\n").find("the problem line must say"), std::string::npos);

  // CNF: a clause over two lines, two clauses on one line, a literal beyond vars.
  Data c = spec("dimacs-cnf").read_text("p cnf 3 3\n1 -2\n 3 0 -1 0\n2 0", "tiny.cnf");
  EXPECT_EQ(c.size("clause", IntArgs{0}), 3);
  EXPECT_EQ(c.integer("clause", IntArgs{1, 0}), -1);
  EXPECT_EQ(c.integer("clause", IntArgs{2, 0}), 2);
  // Literal 3 exceeds the 2 variables the problem line announces.
  EXPECT_NE(error_of("dimacs-cnf", "p cnf 2 1\n1 3 0\n").find("found '3'"), std::string::npos);
}

TEST(FormatFixtures, FlexibleJobShopHeaderWithAndWithoutAverage) {
  const std::string body = "2 2 1 3 2 4 1 2 5\n1 1 1 7\n";
  Data with = spec("fjsp").read_text("2 2 1.5\n" + body, "with.fjs");
  EXPECT_EQ(with.number("average"), 1.5);
  // The header uses a tab separator and a CRLF line end and has no average.
  Data without = spec("fjsp").read_text("2\t2\r\n" + body, "without.fjs");
  EXPECT_FALSE(without.has("average"));
  EXPECT_EQ(without.integer("time", IntArgs{0, 1, 0}), 5);
  EXPECT_EQ(without.integer("machine", IntArgs{1, 0, 0}), 1);
  // Job line naming machine 3 where the header declares 2 machines.
  EXPECT_NE(error_of("fjsp", "1 2\n1 1 3 4\n").find("found '3'"), std::string::npos);  // machine 3 of 2
}

// --- Every ready spec reads the same data from the line-end and layout variants of its real files. ---

namespace {

// Renders the data read as dzn text so two reads can be compared as whole strings.
std::string dzn_of(const std::string& specName, const std::string& text, const std::string& params) {
  Params p;
  if (!params.empty()) p.set(params);
  std::ostringstream out;
  spec(specName).read_text(text, "variant", p).dzn(out);
  return out.str();
}

std::string with_crlf(const std::string& text) {
  std::string out;
  // Every line, including the last, is ended with "\r\n".
  for (const std::string& l : lines_of(text)) out += l + "\r\n";
  return out;
}

// Removes every trailing '\n' and '\r', not only the last one.
std::string without_final_newline(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

TEST_F(RealFiles, LineEndAndTrailingBlankVariantsReadAlike) {
  struct Case {
    const char* spec;
    const char* file;
    const char* params;
  } cases[] = {
      {"tsplib", "tsplib/gr17.tsp", ""},           {"tsplib", "tsplib/berlin52.tsp", ""},
      {"vrp", "vrp/A-n32-k5.vrp", ""},             {"vrp", "vrp/bayg-n29-k4.vrp", ""},
      {"jobshop", "orlib/ft06.txt", ""},           {"jobshop-collection", "orlib/jobshop1.txt", "instance=la02"},
      {"taillard-jobshop", "orlib/tai15_15_jssp.txt", "instance=2"},
      {"taillard-flowshop", "orlib/tai20_5.txt", "instance=3"},
      {"binpacking", "orlib/binpack1.txt", "instance=2"}, {"mknap", "orlib/mknap1.txt", "instance=2"},
      {"psplib-sm", "psplib/j301_1.sm", ""},       {"patterson", "psplib/pat1.rcp", ""},
      {"rcpsp-max", "psplib/PSP1.SCH", ""},        {"fjsp", "fjsp/Mk01.fjs", ""},
      {"dimacs-col", "graphs/myciel3.col", ""},    {"dimacs-cnf", "sat/uf20-01.cnf", ""},
      {"sudoku", "grids/fiendish.sudoku", ""},
  };
  for (const Case& c : cases) {
    std::string text = slurp(dataDir + c.file);
    // The read of the file as stored is the reference; the CRLF, no-final-newline and
    // trailing-blank variants must render identical dzn.
    std::string original = dzn_of(c.spec, text, c.params);
    EXPECT_EQ(dzn_of(c.spec, with_crlf(text), c.params), original) << c.spec << " CRLF";
    EXPECT_EQ(dzn_of(c.spec, without_final_newline(text), c.params), original) << c.spec << " no final newline";
    EXPECT_EQ(dzn_of(c.spec, text + "\n\n  \t\n", c.params), original) << c.spec << " trailing blank lines";
  }
}
