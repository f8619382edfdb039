// The MiniZinc writer: names, leaf texts and every array form.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "instance/dzn.h"
#include "instance/value.h"
#include "model-fixtures.h"

using namespace Tarvane::Instance;
using TestModel::float_array;
using TestModel::int_array;
using TestModel::string_array;

namespace {

// Renders one name and value through write_dzn_entry and returns the text, so each case compares a
// single string.
std::string entry(const std::string& name, const Value& v) {
  std::ostringstream out;
  write_dzn_entry(out, name, v);
  return out.str();
}

TEST(Dzn, Names) {
  struct Case {
    const char* name;
    const char* written;
  };
  // Keywords, names starting with '_' or a digit, and the empty name are written in single quotes;
  // the match is case sensitive, so "Int" stays bare.
  const Case cases[] = {
      {"dist", "dist"},       {"N2_x", "N2_x"},     {"int", "'int'"},   {"xor", "'xor'"},
      {"annotation", "'annotation'"}, {"_x", "'_x'"}, {"2d", "'2d'"}, {"", "''"},
      {"Int", "Int"},         {"integer", "integer"},
  };
  for (const Case& c : cases) EXPECT_EQ(dzn_name(c.name), c.written) << c.name;
  int count = 0;
  for (const char* w : {"ann", "case", "default", "diff", "elseif", "endif", "enum", "function",
                        "list", "op", "par", "record", "superset", "symdiff", "test", "tuple",
                        "type", "where", "any", "opt"})
    count += dzn_keyword(w);
  // dzn_keyword results are summed as 0 or 1, so 20 means every one of the twenty listed words is
  // reported as a keyword.
  EXPECT_EQ(count, 20);
}

TEST(Dzn, Floats) {
  struct Case {
    double v;
    const char* text;
  };
  // Integral values keep a trailing ".0"; 1e16 is still written as digits with ".0", while 1e17
  // switches to exponent form; infinity is spelled out.
  const Case cases[] = {
      {0.0, "0.0"},
      {3.0, "3.0"},
      {-3.0, "-3.0"},
      {0.1, "0.1"},
      {1e20, "1e+20"},
      {123456789.0, "123456789.0"},
      {0.30000000000000004, "0.30000000000000004"},
      {2.5e-7, "2.5e-07"},
      {1.0 / 3.0, "0.3333333333333333"},
      {1e16, "10000000000000000.0"},
      {1e17, "1e+17"},
      {-1234.5, "-1234.5"},
      {std::numeric_limits<double>::infinity(), "infinity"},
  };
  for (const Case& c : cases) EXPECT_EQ(dzn_float(c.v), c.text) << c.text;
  // Round trip: strtod of the text must give back the exact double, including the smallest
  // subnormal 5e-324 and the largest finite double.
  for (double v : {0.1 + 0.2, M_PI, 1e-300, 5e-324, 1.7976931348623157e308, 6.02214076e23}) {
    std::string text = dzn_float(v);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
  }
}

TEST(Dzn, Strings) {
  EXPECT_EQ(dzn_string("plain"), "\"plain\"");
  // Tab, newline, double quote and backslash get short escapes.
  EXPECT_EQ(dzn_string("a\tb\nc\"d\\e"), "\"a\\tb\\nc\\\"d\\\\e\"");
  EXPECT_EQ(dzn_string("cr\r"), "\"cr\\x0d\"");
  // Bytes below 0x20 become \x escapes, while 0x7f and bytes from 0x80 up pass through unchanged.
  EXPECT_EQ(dzn_string(std::string("\x01\x1f\x7f\xc3\xa9", 5)), "\"\\x01\\x1f\x7f\xc3\xa9\"");
  // The length constructor keeps the NUL byte, which is written as \x00.
  EXPECT_EQ(dzn_string(std::string("\0", 1)), "\"\\x00\"");
}

TEST(Dzn, Entries) {
  struct Case {
    const char* what;
    std::string name;
    Value value;
    std::string text;
  };
  // In each sizes list the first entry is the outer count and each later list gives one length per
  // element of the level before; for example {{2}, {2, 2}} is two rows of two, written as a [| |]
  // literal, while zero rows or only empty rows switch to array2d with 1..0 ranges.
  const std::vector<Case> cases = {
      {"int", "n", Value::ofInt(-42), "n = -42;\n"},
      {"float", "f", Value::ofFloat(2), "f = 2.0;\n"},
      {"string keyword name", "int", Value::ofString("a b"), "'int' = \"a b\";\n"},
      {"1-d", "a", int_array({{3}}, {3, 1, 2}), "a = [3, 1, 2];\n"},
      {"empty 1-d", "a", int_array({{0}}, {}), "a = [];\n"},
      {"2-d literal", "m", int_array({{2}, {2, 2}}, {1, 2, 3, 4}), "m = [| 1, 2\n  | 3, 4 |];\n"},
      {"2-d one column", "c", float_array({{3}, {1, 1, 1}}, {0.5, 1, 2}),
       "c = [| 0.5\n  | 1.0\n  | 2.0 |];\n"},
      {"2-d strings", "w", string_array({{1}, {2}}, {"x", "y"}), "w = [| \"x\", \"y\" |];\n"},
      {"2-d no rows", "z", int_array({{0}, {}}, {}), "z = array2d(1..0, 1..0, []);\n"},
      {"2-d empty rows", "e", int_array({{3}, {0, 0, 0}}, {}), "e = array2d(1..3, 1..0, []);\n"},
      {"3-d", "x", int_array({{2}, {1, 1}, {2, 2}}, {1, 2, 3, 4}),
       "x = array3d(1..2, 1..1, 1..2, [1, 2, 3, 4]);\n"},
      {"3-d no rows", "x", int_array({{0}, {}, {}}, {}), "x = array3d(1..0, 1..0, 1..0, []);\n"},
      {"ragged", "r", int_array({{2}, {2, 1}}, {1, 2, 3}),
       "% r: array[int] of tuple(array[int] of int)\nr = [([1, 2],), ([3],)];\n"},
      {"ragged with empty row, quoted name", "_r", string_array({{2}, {0, 1}}, {"s"}),
       "% _r: array[int] of tuple(array[int] of string)\n'_r' = [([],), ([\"s\"],)];\n"},
      {"ragged deep level", "d", float_array({{1}, {2}, {1, 2}}, {1, 2, 3}),
       "% d: array[int] of tuple(array[int] of tuple(array[int] of float))\n"
       "d = [([([1.0],), ([2.0, 3.0],)],)];\n"},
      {"rectangular 7-d", "s", int_array({{1}, {1}, {1}, {1}, {1}, {1}, {2}}, {5, 6}),
       "% s: array[int] of tuple(array[int] of tuple(array[int] of tuple(array[int] of "
       "tuple(array[int] of tuple(array[int] of tuple(array[int] of int))))))\n"
       "s = [([([([([([([5, 6],)],)],)],)],)],)];\n"},
      {"rectangular 6-d", "s6", int_array({{1}, {1}, {1}, {1}, {1}, {2}}, {5, 6}),
       "s6 = array6d(1..1, 1..1, 1..1, 1..1, 1..1, 1..2, [5, 6]);\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(entry(c.name, c.value), c.text) << c.what;
}

TEST(Dzn, WholeDataInEntryOrder) {
  DataImpl d;
  d.define("b", Value::ofInt(1));
  d.define("a", int_array({{1}}, {2}));
  std::ostringstream out;
  write_dzn(out, d);
  // Entries come out in the order they were defined, b before a, not sorted by name.
  EXPECT_EQ(out.str(), "b = 1;\na = [2];\n");
}

}  // namespace
