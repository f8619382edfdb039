// Repeats whose body only reads single numbers are read column by column;
// every other body is read record by record. Both ways must give the same
// values and the same errors, so each case here is read twice: through a body
// that qualifies, and through the same body with `offset 0` on its first
// field, which keeps it on the record-by-record way without changing what it
// reads or where its statements stand in the spec.
//
// Also the scanner's one-pass number reading against the conversion of the
// whole token by instance/number.h, the rule it must follow.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "instance/instance.h"
#include "instance/number.h"
#include "instance/read/scanner.h"
#include "instance/spec/compile.h"
#include "instance/spec/spec-impl.h"

using namespace Tarvane::Instance;
using Tarvane::IntArgs;

namespace {

bool has_column_repeat(const StatementList& list) {
  for (const StatementPtr& s : list) {
    if (s->kind == StatementKind::Repeat && !s->scalarSteps.empty()) return true;
    if (has_column_repeat(s->body) || has_column_repeat(s->elseBody)) return true;
    for (const SectionCase& c : s->cases)
      if (has_column_repeat(c.body)) return true;
  }
  return false;
}

/// Some repeat of the spec is read column by column.
bool reads_columns(const std::string& spec) { return has_column_repeat(compile_spec(spec, "spec.txt")->statements); }

/// Everything a read gives: each entry's name and element type and the data
/// as MiniZinc text (floats written exactly), or the whole error message.
std::string outcome(const std::string& spec, const std::string& input) {
  try {
    Data d = Spec::parse(spec, "spec.txt").read_text(input, "data.txt");
    std::ostringstream out;
    for (int i = 0; i < d.entries(); ++i) out << d.name(i) << ':' << d.type(d.name(i)) << ' ';
    out << '\n';
    d.dzn(out);
    return out.str();
  } catch (const Error& e) {
    return std::string("error: ") + e.what();
  }
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

/// The spec with "@" removed (column by column) or replaced by " offset 0"
/// (record by record).
std::string column_spec(std::string t) { return t.erase(t.find('@'), 1); }
std::string record_spec(std::string t) { return t.replace(t.find('@'), 1, " offset 0"); }

struct SameWays {
  const char* spec;  // "@" marks the end of the first field of the repeat
  std::vector<const char*> inputs;
};

}  // namespace

TEST(NumberRepeats, BodiesThatAreReadColumnByColumn) {
  struct Case {
    const char* body;
    bool columns;
  };
  const Case cases[] = {
      {"x: num y: num", true},
      {"each p index 1 x: int _: float y: float", true},
      {"index 0 x: int", true},
      {"x: int offset 1", false},
      {"x: int offset 0", false},
      {"x: 0..9 y: 1..n z: -1..<(n * 2)", true},
      {"k: int\n v: 0..k", false},
      {"v: 0..k\n k: int", false},
      {"each p\n w: int\n v: 0..p.w", false},
      {"x: word", false},
      {"x: rest", false},
      {"x[2]: int", false},
      {"x: int x: int", false},
      {"index n", false},
      {"expect \"e\" u: int v: int", true},
      {"index -1 x: int", false},
      {"let y = 1", false},
      {"x: int\n list l: int until eol", false},
      {"x: int\n check x > 0", false},
      {"x: int\n if x > 0 { y: int }", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(reads_columns(std::string("n: int\nrepeat n { ") + c.body + " }"), c.columns);
  }
  EXPECT_FALSE(reads_columns("n: int\nrepeat n { }"));
  EXPECT_TRUE(reads_columns("type small = 0..9\nn: int\nrepeat n { x: small }"));
  EXPECT_FALSE(reads_columns("type small = 0..9\nn: int\nrepeat n { x: small\n w: word }"));
  // An inner repeat qualifies on its own inside an outer one that does not.
  EXPECT_TRUE(reads_columns("n: int\nrepeat n { k: int\n repeat k { v: num } }"));
}

TEST(NumberRepeats, SameValuesAndErrorsBothWays) {
  const SameWays cases[] = {
      // Coordinates as in a travelling-salesman file.
      {"n: int\nrepeat n {\n  index 1\n  x: num@\n  y: num\n}\n",
       {
           "3\n1 3 4\n2 5.5 6\n3 7 8e2\n",                          // x float from record 2, y from record 3
           "3\n1 3 4\n2 abc 6\n3 1 1\n",                            // bad value in the middle of a record
           "3\n1 3 4\n2 5",                                         // input ends inside a record
           "3\n1 3 4\n3 5 6\n3 1 1\n",                              // wrong index
           "3\n1 3 4\nx 5 6\n",                                     // no index at all
           "2\n1 99999999999999999999 -0\n2 -9223372036854775808 +7\n",  // too long for an int: a float
           "2\n1 .5 5.\n2 -0.0 1.5e-3\n",
           "2\n1 1e400 0\n2 0 0\n",                                 // beyond a double
           "2\n1 0x10 0\n2 0 0\n",
           "2\n1 1e+5 -1E-5\n2 +.25 00000000000000000000000012\n",
           "2\n1 2.2250738585072014e-308 9007199254740993.0\n2 123456789012345678.9 0.1\n",
           "0\n",
           "1\n1 2 3 4\n",                                          // trailing input after the records
       }},
      // int and float fields, a value read and dropped.
      {"n: int\nrepeat n {\n  a: int@\n  _: float\n  b: float\n}\nafter: int\n",
       {
           "2\n1 2 3\n4 5 6.25\n9\n",
           "2\n1 2 3\n99999999999999999999 5 6\n9\n",  // an int that overflows
           "2\n1 2 3\n-9223372036854775809 5 6\n9\n",
           "2\n1 2 3\n4 5.5 x\n9\n",
           "2\n1 2 3\n4.0 5 6\n9\n",
           "2\n1 2 3\n4 5 6\nnine\n",  // the fault after the repeat names the next statement
       }},
      // Until the end of the input, with comments, a stop line, and a check
      // that points at a record.
      {"comment \"#\"\nstop \"EOF\"\nrepeat until eof as pts {\n  each p\n  x: int@\n  y: num\n}\n"
       "check p.x < 10 \"x too big\"\n",
       {
           "# head\n1 2\n# mid\n3 4.5\nEOF\n5 6\n",
           "1 2\n  12 4\n",
           "",
           "# only a comment\n",
           "1 2\n3\n",
           "1 2\n3 EOF\n",
       }},
      // Terminators.
      {"repeat until \"END\" \"STOP\" store how {\n  v: num@\n}\nw: int\n",
       {
           "1 2.5 STOP 7",
           "END 7",
           "1 2",
           "1 x END 3",
       }},
      // Inside sections: what follows the repeat is judged by the sections.
      {"sections {\n  \"DIMENSION : {n:int}\"\n  \"NODE_COORD_SECTION\" optional {\n    repeat n {\n      index 1\n"
       "      x: num@\n      y: num\n    }\n  }\n}\n",
       {
           "DIMENSION : 2\nNODE_COORD_SECTION\n1 1.5 2\n2 3 4\n",
           "DIMENSION : 2\nNODE_COORD_SECTION\n1 1.5 2\n2 3 4\nNODE_COORD_SECTION\n",
           "DIMENSION : 2\nNODE_COORD_SECTION\n1 1.5 2\n2 3\nDIMENSION : 2\n",
           "NODE_COORD_SECTION\nDIMENSION : 1\n",
       }},
      // An inner repeat read column by column inside a record-by-record one.
      {"n: int\nrepeat n {\n  k: int\n  repeat k {\n    v: num@\n  }\n}\n",
       {
           "3\n2 1 2.5\n0\n1 7\n",
           "2\n0\n0\n",
           "2\n2 1\n",
           "2\n2 1 2\n1 q\n",
       }},
      // Ranges: bounds from outside the repeat, from a named type, bounds
      // that cannot be evaluated, and bounds whose evaluation is charged to
      // the work limit in every repetition.
      {"jobs: int\nmachines: int\nrepeat jobs {\n  repeat machines {\n    machine: 0..<machines@\n"
       "    duration: int\n  }\n}\n",
       {
           "2 2\n0 5 1 3\n1 2 0 4\n",
           "2 2\n0 5 1 3\n1 2 2 4\n",   // a machine out of range
           "2 2\n0 5 1 3\n-1 2 0 4\n",
           "2 0\n\n\n",
       }},
      {"type machine = 1..3\nn: int\nrepeat n {\n  m: machine@\n  t: 0..\n}\n",
       {"2\n1 0 3 7\n", "2\n1 0 4 7\n", "2\n1 0 3 -7\n", "2\n1 0 3 7.5\n"}},
      {"n: int\nrepeat n {\n  a: int@\n  b: 0..limit\n}\nlimit: int\n", {"2 1 2 3 4 5", "0 5"}},
      {"n: int\nrepeat n {\n  a: int@\n  b: 0..(n * 4611686018427387904)\n}\n", {"2 1 2 3 4"}},
      {"type late = 0..n\nn: int\nrepeat n {\n  a: late@\n}\n", {"2 1 2"}},
      // Fixed tokens before the numbers, as in graph files, and a check that
      // points at a record.
      {"n: int\nm: int\nrepeat m as edges {\n  each e\n  expect \"e\"\n  u: 1..n@\n  v: 1..n\n}\n"
       "check e.u < e.v \"edges go upwards\"\n",
       {
           "3 2\ne 1 2\ne 2 3\n",
           "3 2\ne 1 2\n  e 3 2\n",  // the check names the second record
           "3 2\ne 1 2\nf 2 3\n",
           "3 2\ne 1 2\ne",
           "3 2\ne 1 2\n",
           "3 2\ne 1 2\ne 2 4\n",
       }},
      {"tokens \"(\"\nrepeat 2 {\n  expect \"(\" \"x\"\n  v: int@\n}\n", {"(x 1 (x 2", "(x 1 (y 2", "(x 1 (", "(x 1 x"}},
      // Separators and single-character tokens.
      {"separators \",\"\ntokens \";\"\nn: int\nrepeat n {\n  x: num@\n  y: int\n}\n",
       {
           "2,1.5,2\n3,4",
           "2\n1;2 3 4",
           "2\n1 2;3 4",
       }},
      // Digits that are tokens of their own split numbers.
      {"tokens \"5\"\nrepeat 3 {\n  x: num@\n  y: int\n}\n",
       {
           "15 3 4 5",
           "1.5 2 3 4 5 6",
       }},
  };
  for (const SameWays& c : cases) {
    const std::string columns = column_spec(c.spec);
    const std::string records = record_spec(c.spec);
    SCOPED_TRACE(columns);
    ASSERT_TRUE(reads_columns(columns));
    ASSERT_FALSE(reads_columns(records));
    for (const char* input : c.inputs) {
      SCOPED_TRACE(input);
      EXPECT_EQ(outcome(columns, input), outcome(records, input));
    }
  }
}

TEST(NumberRepeats, BoundsAreChargedInEveryRepetition) {
  // Evaluating the bound costs 20000 units of work each time; the general
  // way evaluates it for every record, and the column-wise way must stop at
  // the same record with the same message.
  const std::string spec = "n: int\nbig[n]: int\nr: int\nrepeat r {\n  a: int@\n  b: 0..sum(big)\n}\n";
  auto input = [](int records) {
    std::string text = "20000\n";
    for (int i = 0; i < 20000; ++i) text += "0 ";
    text += "\n" + std::to_string(records) + "\n";
    for (int i = 0; i < records; ++i) text += "1 0\n";
    return text;
  };
  ASSERT_TRUE(reads_columns(column_spec(spec)));
  for (int records : {80, 100}) {
    EXPECT_EQ(outcome(column_spec(spec), input(records)), outcome(record_spec(spec), input(records)));
  }
  EXPECT_EQ(outcome(column_spec(spec), input(80)).find("error"), std::string::npos);
  EXPECT_EQ(first_line(outcome(column_spec(spec), input(100))),
            "error: data.txt:88:2: the expressions do too much work for the size of the input");
}

TEST(NumberRepeats, ColumnsHoldWhatTheInputSays) {
  // The comparison above holds only if one way is right; these pin down the
  // values and messages themselves.
  const std::string spec = "n: int\nrepeat n {\n  index 1\n  x: num\n  y: num\n}\n";
  Data d = Spec::parse(spec, "spec.txt").read_text("3\n1 3 4\n2 5.5 6\n3 7 99999999999999999999\n", "data.txt");
  EXPECT_EQ(d.type("x"), 1);
  EXPECT_EQ(d.numbers("x")[1], 5.5);
  EXPECT_EQ(d.number("x", IntArgs{0}), 3.0);
  EXPECT_EQ(d.type("y"), 1);
  EXPECT_EQ(d.number("y", IntArgs{2}), 1e20);
  Data ints = Spec::parse(spec, "spec.txt").read_text("2\n1 3 -4\n2 -9223372036854775808 6\n", "data.txt");
  EXPECT_EQ(ints.type("x"), 0);
  EXPECT_EQ(ints.integer("x", IntArgs{1}), INT64_MIN);
  EXPECT_EQ(ints.integer("y", IntArgs{0}), -4);
  Data none = Spec::parse(spec, "spec.txt").read_text("0\n", "data.txt");
  EXPECT_EQ(none.type("x"), 0);
  EXPECT_EQ(none.depth("x"), 1);
  EXPECT_EQ(none.size("x"), 0);

  EXPECT_EQ(outcome(spec, "3\n1 3 4\n2 abc 6\n3 1 1\n"),
            "error: data.txt:3:3: expected a number, found 'abc'\n"
            "     3 | 2 abc 6\n"
            "       |   ^\n"
            "  while reading: repeat [2 of 3] > x\n"
            "  spec: spec.txt:4");
  EXPECT_EQ(outcome(spec, "3\n1 3 4\n3 5 6\n"),
            "error: data.txt:3:1: expected index 2, found 3\n"
            "     3 | 3 5 6\n"
            "       | ^\n"
            "  while reading: repeat [2 of 3]\n"
            "  spec: spec.txt:3");
  const std::string fields = "n: int\nrepeat n {\n  a: int\n  b: float\n}\n";
  EXPECT_EQ(first_line(outcome(fields, "2\n1 2\n99999999999999999999 5\n")),
            "error: data.txt:3:1: expected int, found '99999999999999999999'");
  EXPECT_EQ(first_line(outcome(fields, "2\n1 2\n3")), "error: data.txt:3:2: expected float, found end of input");
}

TEST(NumberRepeats, ScannerNumbersFollowTheTokenRule) {
  // For every text and every class setting, readValue of a number kind must
  // accept exactly what converting the whole token accepts, give the same
  // value to the bit, and leave the position where the token ends (or, on
  // failure, where the blanks end).
  struct Setting {
    const char* separators;
    const char* tokens;
  };
  const Setting settings[] = {{"", ""}, {".", ""}, {"", "e"}, {"", "5-"}, {",", ";"}};
  std::vector<std::string> texts = {"0",     "-0",   "+0",    "-",     "+",     "1.",     ".5",      ".",
                                    "1e5",   "1e",   "e5",    "1e+",   "1e+5",  "1E-5",   "1-5",     "+-1",
                                    "--1",   "1..2", "0x10",  "inf",   "nan",   "1e400",  "1e-400",  "12a",
                                    "9223372036854775807",    "9223372036854775808",    "-9223372036854775808",
                                    "-9223372036854775809",   "000000000000000000000000000000000007",
                                    "9007199254740993.0",     "9007199254740992.5",     "1234567890123456789.5",
                                    "0.1",   "1.7976931348623157e308",                  "2.2250738585072014e-308"};
  std::mt19937 rng(20261212);
  const std::string alphabet = "0123456789+-.eE5x";
  for (int i = 0; i < 6000; ++i) {
    std::string t(1 + rng() % 24, ' ');
    for (char& ch : t) ch = alphabet[rng() % alphabet.size()];
    texts.push_back(t);
  }
  // Decimals of every length around the limits of the exact division.
  for (int i = 0; i < 6000; ++i) {
    std::string t = rng() % 4 == 0 ? "-" : "";
    for (unsigned k = 1 + rng() % 20; k > 0; --k) t += static_cast<char>('0' + rng() % 10);
    t += '.';
    for (unsigned k = rng() % 21; k > 0; --k) t += static_cast<char>('0' + rng() % 10);
    texts.push_back(t);
  }
  for (const Setting& set : settings) {
    for (const std::string& text : texts) {
      const std::string input = "  " + text + " 7";
      for (BaseKind kind : {BaseKind::Int, BaseKind::Float, BaseKind::Num}) {
        Scanner sc(input, "in"), ref(input, "in");
        for (Scanner* s : {&sc, &ref}) {
          s->addSeparators(set.separators);
          s->addTokens(set.tokens);
        }
        ref.skipBlanks();
        const std::size_t blanksEnd = ref.offset();
        const std::string token(ref.readToken());
        ScannedValue want;
        bool ok = false, isInt = false;
        if (kind != BaseKind::Float && convert_int(token, want.i))
          ok = isInt = true;
        else if (kind != BaseKind::Int)
          ok = convert_float(token, want.f);
        if (kind == BaseKind::Num) {
          ScannedValue num;
          bool numIsInt = false;
          EXPECT_EQ(convert_num(token, num.i, num.f, numIsInt), ok) << token;
          EXPECT_EQ(numIsInt, ok && isInt) << token;
        }
        ScannedValue got;
        const bool gotOk = sc.readValue(kind, got);
        SCOPED_TRACE("'" + text + "' kind " + std::to_string(static_cast<int>(kind)) + " separators '" +
                     set.separators + "' tokens '" + set.tokens + "'");
        ASSERT_EQ(gotOk, ok);
        EXPECT_EQ(sc.tokenStart().offset, blanksEnd);
        if (!ok) {
          EXPECT_EQ(sc.offset(), blanksEnd);
          continue;
        }
        EXPECT_EQ(sc.offset(), ref.offset());
        ASSERT_EQ(got.type, isInt ? ElementType::Int : ElementType::Float);
        if (isInt)
          EXPECT_EQ(got.i, want.i);
        else
          EXPECT_EQ(std::bit_cast<std::uint64_t>(got.f), std::bit_cast<std::uint64_t>(want.f)) << got.f;
      }
    }
  }
}
