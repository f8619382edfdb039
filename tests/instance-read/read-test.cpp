// End-to-end reads through the public classes: statements, evaluation,
// matrices, sections and instances, catalog mode, and the exact layout of
// read errors on malformed input.
#include <gtest/gtest.h>

#include <string>

#include "instance/instance.h"

using namespace Tarvane::Instance;
using Tarvane::IntArgs;

namespace {

Data read(const std::string& spec, const std::string& input, const Params& params = Params()) {
  return Spec::parse(spec, "spec.txt").read_text(input, "data.txt", params);
}

/// The complete message of the read error, or "no error".
std::string error(const std::string& spec, const std::string& input, const Params& params = Params()) {
  try {
    read(spec, input, params);
  } catch (const Error& e) {
    return e.what();
  }
  return "no error";
}

/// The first line of the read error without its "data.txt:L:C: " prefix.
std::string message(const std::string& spec, const std::string& input, const Params& params = Params()) {
  std::string full = error(spec, input, params);
  std::string first = full.substr(0, full.find('\n'));
  std::size_t at = first.find(": ");
  return at == std::string::npos ? first : first.substr(at + 2);
}

std::vector<std::int64_t> ints(const Data& d, const std::string& name) {
  IntArgs a = d.ints(name);
  return std::vector<std::int64_t>(a.begin(), a.end());
}

}  // namespace

TEST(ReadDiagnostics, FullLayoutWithContextAndSpecLine) {
  std::string spec = "# reads five records\n\n\n\n\nrepeat 5 {\n  x: int\n}\n";
  std::string input = "1\n2\nabcdefg\n4\n5\n";
  // The caret stands under the offending token at column 1 here; pad the line
  // to put it at column 5 as well.
  EXPECT_EQ(error(spec, input),
            "data.txt:3:1: expected int, found 'abcdefg'\n"
            "     3 | abcdefg\n"
            "       | ^\n"
            "  while reading: repeat [3 of 5] > x\n"
            "  spec: spec.txt:7");
  EXPECT_EQ(error(spec, "1\n2\n    zz\n"),
            "data.txt:3:5: expected int, found 'zz'\n"
            "     3 |     zz\n"
            "       |     ^\n"
            "  while reading: repeat [3 of 5] > x\n"
            "  spec: spec.txt:7");
}

TEST(ReadDiagnostics, PositionsAtEdgesOfTheInput) {
  // Error at the very start: column 1, caret right after the bar.
  EXPECT_EQ(error("x: int", "?"),
            "data.txt:1:1: expected int, found '?'\n     1 | ?\n       | ^\n  while reading: x\n  spec: spec.txt:1");
  // Missing final newline: the caret stands one byte after the last character.
  EXPECT_EQ(error("x: int\ny: int", "5"),
            "data.txt:1:2: expected int, found end of input\n     1 | 5\n       |  ^\n  while reading: y\n"
            "  spec: spec.txt:2");
  // Long lines are cut at 100 bytes; leftover input shows no context but the last spec line.
  std::string longLine(150, 'w');
  std::string e = error("x: int", "1\n" + longLine);
  EXPECT_NE(e.find("     2 | " + std::string(100, 'w') + "...\n"), std::string::npos) << e;
  EXPECT_EQ(e.find("while reading"), std::string::npos);
  EXPECT_NE(e.find("unexpected input after the end of the spec: www"), std::string::npos);
  EXPECT_NE(e.find("\n  spec: spec.txt:1"), std::string::npos);
  // A repeat until eof shows its repetition without a count.
  EXPECT_NE(error("repeat until eof { x: int }", "1 2 3 q").find("while reading: repeat [4] > x"), std::string::npos);
}

// Binary input: every byte that could cut the message short (NUL) or act on
// a terminal is escaped, in the quoted token and in the shown line, and the
// caret stands under the escaped form of the byte at fault.
TEST(ReadDiagnostics, BinaryInputGivesAWholeSafeMessage) {
  EXPECT_EQ(error("x: int", std::string("\x7f" "ELF\x02\0\x1b[2J\n", 10)),
            "data.txt:1:1: expected int, found '\\x7fELF\\x02\\0\\x1b[2J'\n"
            "     1 | \\x7fELF\\x02\\0\\x1b[2J\n"
            "       | ^\n"
            "  while reading: x\n"
            "  spec: spec.txt:1");
  EXPECT_EQ(error("x: word\ny: int", std::string("\x01\0\tzz", 5)),
            "data.txt:1:4: expected int, found 'zz'\n"
            "     1 | \\x01\\0\tzz\n"
            "       |        ^\n"
            "  while reading: y\n"
            "  spec: spec.txt:2");
  EXPECT_EQ(message("x: int", "1 \x1b]0;x\x07"), "unexpected input after the end of the spec: \\x1b]0;x\\x07");
}

// On a line longer than the shown width, the shown part surrounds the byte at
// fault, wherever it stands, and the caret points at it.
TEST(ReadDiagnostics, LongLinesShowTheContextOfTheFault) {
  for (std::size_t column : {3u, 41u, 201u, 467u, 561u, 599u}) {
    std::string line;  // "1 1 1 ... 1", 599 bytes, with an x at an odd column
    while (line.size() < 599) line += "1 ";
    line.resize(599);
    line[column - 1] = 'x';
    std::string e = error("list l: int until eol", line + "\n");
    SCOPED_TRACE(e);
    ASSERT_NE(e.find(":1:" + std::to_string(column) + ": expected int, found 'x'"), std::string::npos);
    std::size_t shown = e.find("     1 | ") + 9;
    std::size_t caretLine = e.find("       | ", shown) + 9;
    std::size_t caret = e.find('^', caretLine) - caretLine;
    std::string shownText = e.substr(shown, e.find('\n', shown) - shown);
    ASSERT_LT(caret, shownText.size());
    EXPECT_EQ(shownText[caret], 'x');
    EXPECT_LE(shownText.size(), 106u);
    // Cut on the side where the line goes on, not where it ends.
    EXPECT_EQ(shownText.rfind("...", 0) == 0, column > 51);
    EXPECT_EQ(shownText.size() >= 3 && shownText.compare(shownText.size() - 3, 3, "...") == 0, column < 549);
  }
}

TEST(ReadEvaluation, ArithmeticComparisonsAndFunctions) {
  struct Case {
    const char* expr;
    const char* result;  // decimal value, or the error message
  } cases[] = {
      {"7 / -2", "-3"},
      {"7 % -2", "1"},
      {"-7 % 2", "-1"},
      {"0 ^ 0", "1"},
      {"2 ^ 62", "4611686018427387904"},
      {"2 ^ 63", "integer overflow in '^'"},
      {"(-2) ^ 63", "-9223372036854775808"},
      {"3 ^ -1", "negative exponent in '^'"},
      {"(-9223372036854775807 - 1) / -1", "integer overflow in '/'"},
      {"(-9223372036854775807 - 1) % -1", "integer overflow in '%'"},
      {"-(-9223372036854775807 - 1)", "integer overflow in '-'"},
      {"9223372036854775807 + 1", "integer overflow in '+'"},
      {"4611686018427387904 * 2", "integer overflow in '*'"},
      {"1 / 0", "division by zero"},
      {"1.5 + 1", "'+' needs integers"},
      {"1 == 1.0", "1"},
      {"\"1\" == 1", "0"},
      {"\"a\" < \"b\"", "'<' compares numbers"},
      {"a < 1", "'<' compares single values, not arrays"},
      {"sum(a)", "6"},
      {"min(a, 0)", "0"},
      {"max(a)", "3"},
      {"sum(e)", "0"},
      {"min(e)", "'min' of no integers"},
      {"distinct(a, 3)", "0"},
      {"distinct(a)", "1"},
      {"count(x in a: x > 1)", "2"},
      {"all(x in e: x > 1)", "1"},
      {"any(x in e: x > 1)", "0"},
      {"sum(x in a: x * x)", "14"},
      {"sum(x in n: x)", "'sum(x in ...)' needs an array"},
      {"a[3]", "index 3 is out of range for 'a' (size 3, indices start at 0)"},
      {"a[0][0]", "only arrays can be indexed, not an element of 'a'"},
      {"size(a) + count(a)", "6"},
      {"defined(a) + defined(zz)", "1"},
      {"zz", "'zz' is not defined yet"},
      {"!0 + !a", "1"},
      {"0 && 1 / 0", "0"},
      {"1 || 1 / 0", "1"},
  };
  for (const Case& c : cases) {
    std::string spec = "n: int\nlist a: int until eol\nlist e: int until 0\nlet r = " + std::string(c.expr);
    std::string input = "3\n1 2 3\n0\n";
    try {
      Data d = read(spec, input);
      EXPECT_EQ(std::to_string(d.integer("r")), c.result) << c.expr;
    } catch (const Error& e) {
      std::string m = e.what();
      m = m.substr(0, m.find('\n'));
      m = m.substr(m.find(": ") + 2);
      EXPECT_EQ(m, c.result) << c.expr;
    }
  }
  // A float negated is a float; floats are summed nowhere.
  Data d = read("let f = -1.5\nlist e: float until \"end\"\nlet s = sum(e)", "end");
  EXPECT_EQ(d.number("f"), -1.5);
  EXPECT_EQ(d.integer("s"), 0);
  EXPECT_EQ(message("list e: float until \"end\"\nlet s = sum(e)", "1.5 end"), "'sum' takes integers");
}

TEST(ReadEvaluation, CountsAndWorkBudget) {
  EXPECT_EQ(read("param n = 0\na[n]: int", "").size("a"), 0);
  struct Case {
    const char* count;
    const char* message;
  } cases[] = {
      {"2147483648", "array size is too large (2147483648)"},
      {"-1", "array size is negative (-1)"},
      {"1.5", "array size must be an integer"},
  };
  for (const Case& c : cases) EXPECT_EQ(message(std::string("a[") + c.count + "]: int", ""), c.message);
  // 2147483647 passes the count test and fails on the input instead.
  EXPECT_EQ(message("a[2147483647]: int", "1"), "expected int, found end of input");

  // A quadratic comprehension over 2000 values exceeds 16 units per input byte plus 1048576.
  std::string input;
  for (int i = 0; i < 2000; ++i) input += "1 ";
  std::string spec = "list a: int until eol\nlet s = sum(x in a: count(y in a: y == x))";
  EXPECT_EQ(message(spec, input), "the expressions do too much work for the size of the input");
  EXPECT_EQ(read("list a: int until eol\nlet s = sum(x in a: x)", input).integer("s"), 2000);
}

TEST(ReadEvaluation, ChecksOverRecords) {
  std::string spec =
      "n: int\nrepeat n as nodes {\n  each node\n  x: int\n  y: int\n}\ncheck node.x < node.y \"x below y\"\n";
  EXPECT_EQ(read(spec, "2\n1 2\n3 4\n").size("x"), 2);
  std::string e = error(spec, "3\n1 2\n5 4\n6 7\n");
  EXPECT_EQ(e.substr(0, e.find('\n')), "data.txt:3:1: check failed for record 2 of 'nodes': x below y") << e;

  std::string same = "repeat 2 as ps { p: int\n q: int }\ncheck p <= q\n";
  EXPECT_EQ(message(same, "1 2 9 3"), "check failed for record 2 of 'ps'");
  // A failing all() names the element and the check's default short message is used in catalogs.
  EXPECT_EQ(message("list a: int until eol\ncheck all(v in a: v > 0)", "3 0 2"), "check failed for element 2 of 'a'");
  // A check over a repeat without records passes.
  EXPECT_EQ(read("repeat 0 as rs { r: int }\ncheck r > 0", "").size("r"), 0);
}

TEST(ReadEvaluation, RecordsFieldsAndFailureDescriptions) {
  std::string spec =
      "n: int\n"
      "repeat n as nodes {\n"
      "  each node\n"
      "  k: int\n"
      "  repeat k as arcs { each arc\n to: int }\n"
      "}\n"
      "let second = nodes[1].k\n"
      "let arcsOfSecond = size(nodes[1].arcs)\n"
      "let firstTarget = nodes[1].arcs[0].to\n"
      "let total = sum(x in nodes: x.k)\n"
      "let known = defined(nodes) + defined(nothing)\n";
  Data d = read(spec, "2\n1 5\n2 6 7\n");
  EXPECT_EQ(d.integer("second"), 2);
  EXPECT_EQ(d.integer("arcsOfSecond"), 2);
  EXPECT_EQ(d.integer("firstTarget"), 6);
  EXPECT_EQ(d.integer("total"), 3);
  EXPECT_EQ(d.integer("known"), 1);
  EXPECT_EQ(d.integer("to", IntArgs{1, 1}), 7);

  struct Case {
    const char* tail;   // statement appended to the spec
    const char* first;  // first line of the error, without its position
  } cases[] = {
      {"let bad = nodes[2].k", "index 2 is out of range for 'nodes' (size 2, indices start at 0)"},
      {"check arc.to < 7", "check failed for record 2 of 'arcs' in record 2 of 'nodes'"},
      {"check all(a in nodes[1].arcs: a.to < 7) \"small\"", "check failed for record 2 of 'arcs': small"},
      {"check node.k < 2", "check failed for record 2 of 'nodes'"},
      {"check all(x in k: x < 2)", "check failed for record 2 of 'nodes'"},
  };
  for (const Case& c : cases) EXPECT_EQ(message(spec + c.tail, "2\n1 5\n2 6 7\n"), c.first) << c.tail;
  // A failing record is located at its start in the input.
  std::string e = error(spec + "check node.k < 2", "2\n1 5\n  2 6 7\n");
  EXPECT_EQ(e.substr(0, 13), "data.txt:3:3:") << e;

  // Without records names the levels are written one after the other.
  std::string unnamed = "repeat 2 { m: int\n repeat m { v: int } }\ncheck v > 0";
  EXPECT_EQ(message(unnamed, "1 4 2 5 0"), "check failed for record 2 of record 2 of 'v'");
  EXPECT_EQ(message("repeat 2 as rs { v: int }\ncheck v[0] > 0", "1 2"),
            "only arrays can be indexed, not 'v', which is one value of each record here; to index the records, "
            "use 'rs[0].v'");
}

TEST(ReadStatements, ParamsListsIndexExpect) {
  Params p;
  p.set("k", "2.5");
  EXPECT_EQ(message("param k = 1", "", p), "parameter 'k' must be an integer, not '2.5'");
  p.set("k", "7");
  EXPECT_EQ(read("param k = 1.0", "", p).number("k"), 7.0);
  EXPECT_EQ(read("param k = 1.0", "", p).type("k"), 1);
  EXPECT_EQ(read("param k = \"s\"", "", p).text("k"), "7");
  EXPECT_EQ(message("param q", ""), "parameter 'q' must be given");

  Data d = read("list a: int until 0\nlist w: word until 7\nx: int", "3 1 0 a b 7 9");
  EXPECT_EQ(ints(d, "a"), (std::vector<std::int64_t>{3, 1}));
  EXPECT_EQ(d.size("w"), 2);
  EXPECT_EQ(d.integer("x"), 9);
  // A float list merges an integer terminator comparison as doubles.
  EXPECT_EQ(read("list f: float until -1", "0.5 2 -1.0").size("f"), 2);

  EXPECT_EQ(read("repeat 3 { index 1\n v: int }", "1 10 2 20 3 30").size("v"), 3);
  EXPECT_EQ(message("repeat 3 { index 1\n v: int }", "1 10 2 20 4 30"), "expected index 3, found 4");
  EXPECT_EQ(error("expect \"A\" \"B\"", "A  C"),
            "data.txt:1:4: expected 'B', found 'C'\n     1 | A  C\n       |    ^\n  spec: spec.txt:1");
  EXPECT_EQ(message("skip 2 lines", "only line"), "cannot skip a line at end of input");
  EXPECT_EQ(read("skip line\n_: int\ny: int", "junk here\n5 6").entries(), 1);
  EXPECT_EQ(message("x: int", "1 2"), "unexpected input after the end of the spec: 2");
  EXPECT_EQ(read("ignore trailing\nx: int", "1 2").integer("x"), 1);
  EXPECT_EQ(message("x: 1..5", "6"), "expected an int in 1..5, found '6'");
  EXPECT_EQ(message("type small = 0..<4\nx: small", "4"), "expected small (an int in 0..3), found '4'");
  EXPECT_EQ(message("x: int offset 1", "9223372036854775807"), "integer overflow when applying offset");
  EXPECT_EQ(ints(read("a[2]: int offset -1", "1 2"), "a"), (std::vector<std::int64_t>{0, 1}));
}

TEST(ReadStatements, RepeatsAndEmptyRepetitions) {
  Data d = read("repeat 0 { x: int }", "");
  EXPECT_EQ(d.depth("x"), 1);
  EXPECT_EQ(d.size("x"), 0);
  EXPECT_EQ(read("repeat 5 { let y = 1 }", "").size("y"), 5);
  // The limit counts over the whole read: 1048576 empty repetitions pass, one more fails.
  EXPECT_EQ(read("repeat 1048576 { let y = 1 }", "").size("y"), 1048576);
  EXPECT_EQ(message("repeat 1048577 { let y = 1 }", ""), "too many repetitions or empty rows without reading input");
  EXPECT_EQ(message("repeat until eof { let y = 1 }", "1"), "the body of a repeat until read no input");
  EXPECT_EQ(message("a[2000000][0]: int", ""), "too many repetitions or empty rows without reading input");
  // Ragged rows from counted lists; a value defined in only some repetitions.
  Data r = read("n: int\nrepeat n { k: int\n row[k]: int }", "3 2 1 2 0 1 7");
  EXPECT_EQ(r.size("row", IntArgs{0}), 2);
  EXPECT_EQ(r.size("row", IntArgs{1}), 0);
  EXPECT_EQ(r.integer("row", IntArgs{2, 0}), 7);
  EXPECT_EQ(message("repeat 3 { k: int\n if k > 0 { v: int } }", "1 5 0 1 6"),
            "'v': is defined in only some repetitions");
  // Terminated repeats store the terminator.
  Data t = read("repeat until \"END\" \"STOP\" store how { v: int }", "1 2 STOP");
  EXPECT_EQ(t.text("how"), "STOP");
  EXPECT_EQ(message("repeat until \"END\" { v: int }", "1 2"), "expected 'END' before end of input");
}

TEST(ReadMatrices, LayoutsAndAlphabets) {
  auto matrix = [](const char* layout, const char* input, int k = 3) {
    return ints(read("m[" + std::to_string(k) + "][" + std::to_string(k) + "]: int layout \"" + layout + "\"", input),
                "m");
  };
  std::vector<std::int64_t> upper{0, 1, 2, 1, 0, 3, 2, 3, 0};
  EXPECT_EQ(matrix("UPPER_ROW", "1 2 3"), upper);
  EXPECT_EQ(matrix("LOWER_COL", "1 2 3"), upper);
  EXPECT_EQ(matrix("LOWER_ROW", "1 2 3"), (std::vector<std::int64_t>{0, 1, 2, 1, 0, 3, 2, 3, 0}));
  EXPECT_EQ(matrix("UPPER_COL", "1 2 3"), matrix("LOWER_ROW", "1 2 3"));
  std::vector<std::int64_t> lowerDiag{1, 2, 4, 2, 3, 5, 4, 5, 6};
  EXPECT_EQ(matrix("LOWER_DIAG_ROW", "1 2 3 4 5 6"), lowerDiag);
  EXPECT_EQ(matrix("UPPER_DIAG_COL", "1 2 3 4 5 6"), lowerDiag);
  std::vector<std::int64_t> upperDiag{1, 2, 3, 2, 4, 5, 3, 5, 6};
  EXPECT_EQ(matrix("UPPER_DIAG_ROW", "1 2 3 4 5 6"), upperDiag);
  EXPECT_EQ(matrix("LOWER_DIAG_COL", "1 2 3 4 5 6"), upperDiag);
  EXPECT_EQ(matrix("UPPER_ROW", "", 0), std::vector<std::int64_t>{});
  // The offset applies to the values read, not to the diagonal left out.
  EXPECT_EQ(ints(read("m[2][2]: int layout \"UPPER_ROW\" offset 10", "5"), "m"),
            (std::vector<std::int64_t>{0, 15, 15, 0}));
  EXPECT_EQ(ints(read("m[2][2]: int layout \"LOWER_DIAG_ROW\" offset -1", "1 2 3"), "m"),
            (std::vector<std::int64_t>{0, 1, 1, 2}));

  EXPECT_EQ(message("m[2][3]: int layout \"UPPER_ROW\"", ""), "layout UPPER_ROW needs a square matrix");
  EXPECT_EQ(read("m[2][3]: int layout \"FULL_MATRIX\"", "1 2 3 4 5 6").integer("m", IntArgs{1, 2}), 6);
  EXPECT_EQ(message("m[2][2]: int layout \"upper_row\"", "1"), "unknown matrix layout 'upper_row'");
  EXPECT_EQ(message("m[2][2]: int layout 3", "1"), "matrix layout must be a string");
  EXPECT_EQ(message("m[50000][50000]: int layout \"UPPER_ROW\"", "1"), "matrix is too large");
  EXPECT_EQ(message("m[3][3]: int layout \"UPPER_ROW\"", "1 2"), "expected int, found end of input");
  // A huge declared matrix over a short input fails on the input without
  // allocating the matrix (40000 x 40000 cells would be 12.8 GB).
  EXPECT_EQ(message("m[40000][40000]: int layout \"LOWER_DIAG_ROW\"", "1 2"), "expected int, found end of input");
  EXPECT_EQ(message("m[40000][40000]: int", "1 2"), "expected int, found end of input");
  EXPECT_EQ(message("g[40000][40000]: alphabet \"ab\"", "ab"), "expected a symbol for row 1, column 3, found end of input");
  Data f = read("m[2][2]: num layout \"UPPER_DIAG_ROW\"", "1 2.5 3");
  EXPECT_EQ(f.type("m"), 1);
  EXPECT_EQ(f.number("m", IntArgs{1, 0}), 2.5);

  std::string grid = "g[2][3]: alphabet \"ACGT\" blank \".\" strip \"|\"";
  Data g = read(grid, "A|CT\n.G A");
  EXPECT_EQ(ints(g, "g"), (std::vector<std::int64_t>{1, 2, 4, 0, 3, 1}));
  EXPECT_EQ(message(grid, "ACX"), "unexpected symbol 'X', expected one of 'ACGT.'");
  EXPECT_EQ(message(grid, "ACG\nA"), "expected a symbol for row 2, column 2, found end of input");
  EXPECT_EQ(message("g[1][2]: alphabet \"AB\" base 9223372036854775807", "B"),
            "integer overflow in the value of a symbol");
}

TEST(ReadSections, CasesOrderAndFailures) {
  std::string spec =
      "sections {\n"
      "  \"SIZE {n:int}\"\n"
      "  \"NAME {title:rest}\" optional\n"
      "  \"DATA\" last { v[n]: int }\n"
      "}\n";
  Data d = read(spec, "NAME x y\nSIZE 2\nDATA\n4 5\n");
  EXPECT_EQ(d.text("title"), "x y");
  EXPECT_EQ(d.integer("n"), 2);
  EXPECT_EQ(ints(d, "v"), (std::vector<std::int64_t>{4, 5}));
  EXPECT_EQ(message(spec, "SIZE 2\nSIZE 3\nDATA\n1 2 3"), "a second line matching \"SIZE {n:int}\" (the first is on line 1)");
  EXPECT_EQ(message(spec, "SIZE 1\nJUNK\n"),
            "unexpected line; expected one of \"SIZE {n:int}\", \"NAME {title:rest}\", \"DATA\"");
  EXPECT_EQ(message(spec, "SIZE 1\n"), "expected a line matching \"DATA\" before the end of the input");
  std::string e = error(spec, "SIZE 1\nDATA\nx\n");
  EXPECT_NE(e.find("while reading: section \"DATA\" > v"), std::string::npos) << e;
  // skip other passes over unknown lines.
  EXPECT_EQ(read("sections skip other { \"N {n:int}\" }", "hello\nN 4\nbye").integer("n"), 4);
}

TEST(ReadSections, FindTerminatorsAndRecordedFailures) {
  EXPECT_EQ(read("find \"K = {k:int}\"\nx: int", "noise\nK=\nK = 4\n7").integer("x"), 7);
  EXPECT_EQ(message("find \"K = {k:int}\"", "noise\nmore"), "no line matching \"K = {k:int}\" found");
  // A word capture stops at the first character of a following literal; trailing blanks are allowed.
  Data w = read("line \"X {w}:{u:int}\"", "X ab:7   \n");
  EXPECT_EQ(w.text("w"), "ab");
  EXPECT_EQ(w.integer("u"), 7);
  EXPECT_EQ(message("line \"A {a:1..3}\"", "A 4"), "expected an int in 1..3, found '4'");
  EXPECT_EQ(error("line \"A {a:1..3} {b:int}\"", "A  4 5").substr(0, 13), "data.txt:1:4:");
  EXPECT_EQ(message("line \"A {a:int}\"", ""), "expected a line matching \"A {a:int}\", found end of input");
  EXPECT_EQ(message("n: int\nline \"B {$n}\"", "5\nB 6"), "expected a line matching \"B {$n}\"");

  std::string many = "sections { \"A\" \"B\" \"C\" \"D\" \"E\" \"F\" \"G\" }";
  EXPECT_EQ(message(many, "Z"), "unexpected line; expected one of \"A\", \"B\", \"C\", \"D\", \"E\", \"F\", ...");
  std::string until = "sections until \"END\" store how { \"N {n:int}\" }\nrest: word";
  Data d = read(until, "N 3\nEND\nafter");
  EXPECT_EQ(d.text("how"), "END");
  EXPECT_EQ(d.text("rest"), "after");
  EXPECT_EQ(message(until, "END\nafter"), "expected a line matching \"N {n:int}\" before 'END'");

  // In a catalog a repeated header and a missing section are failures of their instance.
  std::string spec = "instances {\n line \"begin {name:word}\"\n sections { \"S {s:int}\" \"end\" last }\n}";
  Data c = Spec::parse(spec, "spec.txt").catalog_text("begin a\nS 1\nS 2\nend\nbegin b\nend\nbegin c\nS 3\nend\n",
                                                      "data.txt", Params());
  EXPECT_EQ(c.integer("instances"), 3);
  EXPECT_EQ(c.text("failed", IntArgs{0}), "a second line matching \"S {s:int}\"");
  EXPECT_EQ(c.text("failed", IntArgs{1}), "no line matching \"S {s:int}\"");
  EXPECT_EQ(c.text("failed", IntArgs{2}), "");
  Params p;
  p.set("instance", "c");
  EXPECT_EQ(Spec::parse(spec, "spec.txt").read_text("begin a\nS 1\nS 2\nend\nbegin c\nS 3\nend\n", "d", p).integer("s"), 3);
}

TEST(ReadInstances, SelectionCatalogAndFailures) {
  std::string spec = "instances {\n  line \"name {name:word}\"\n  k: int\n  v[k]: int\n  check sum(v) > 0\n}\n";
  std::string input = "name a\n2 1 2\nname b\n1 0\nname c\n1 5\n";
  EXPECT_EQ(message(spec, input),
            "the file has 3 instances; select one with the parameter instance (a number from 1, or a name)");
  Params p;
  p.set("instance", "3");
  EXPECT_EQ(read(spec, input, p).integer("v", IntArgs{0}), 5);
  p.set("instance", "a");
  // The rest of the file is not read once the instance is found, even if malformed.
  EXPECT_EQ(read(spec, "name a\n1 4\nname b xx", p).integer("k"), 1);
  p.set("instance", "zz");
  EXPECT_EQ(message(spec, input, p), "there is no instance 'zz' (the file has 3 instances)");
  p.set("instance", "0");
  EXPECT_EQ(message(spec, input, p), "instance numbers start at 1");
  p.set("instance", "2");
  EXPECT_EQ(message(spec, input, p), "check failed");
  EXPECT_EQ(message(spec, ""), "the file contains no instance");

  Data c = Spec::parse(spec, "spec.txt").catalog_text(input, "data.txt", Params());
  EXPECT_EQ(c.integer("instances"), 3);
  EXPECT_EQ(c.text("name", IntArgs{1}), "b");
  EXPECT_EQ(c.text("failed", IntArgs{0}), "");
  EXPECT_EQ(c.text("failed", IntArgs{1}), "check on line 5 of the spec");

  // A failed check followed by a malformed value in the same instance: the
  // later error names the earlier one.
  std::string late = "instances {\n line \"name {name:word}\"\n k: int\n check k > 1 \"small\"\n x: int\n}";
  std::string e = error(late, "name a\n5 1\nname b\n1 junk");
  EXPECT_NE(e.find("expected int, found 'junk'"), std::string::npos) << e;
  EXPECT_NE(e.find("\n  after an earlier error in the instance: small"), std::string::npos) << e;
}

TEST(ReadBadInput, EveryMalformedFileGivesOnePositionedError) {
  std::string spec = "n: int\nrepeat n { a: int\n b: float }\n";
  EXPECT_EQ(read(spec, "2\r\n1 2.5\r\n3 4\r\n").number("b", IntArgs{1}), 4.0);
  struct Case {
    std::string input;
    const char* message;
  } cases[] = {
      {"1\n99999999999999999999 1", "expected int, found '99999999999999999999'"},
      {"3\n1 2\n", "expected int, found end of input"},
      {"2\n1 \x01\xff 2", "expected float, found '\\x01\\xff'"},
      {"2147483648", "repeat count is too large (2147483648)"},
      {"2\n1 1e400", "expected float, found '1e400'"},
  };
  for (const Case& c : cases) EXPECT_EQ(message(spec, c.input), c.message);
}
