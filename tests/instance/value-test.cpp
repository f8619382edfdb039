// The value model: finishing, sub-array walks, Data queries with their exact
// messages, and the builder that assembles repetitions into arrays.
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "instance/instance.h"
#include "instance/value.h"
#include "model-fixtures.h"

using namespace Tarvane::Instance;
using Tarvane::IntArgs;
using TestModel::float_array;
using TestModel::int_array;
using TestModel::string_array;

namespace {

// [[[1, 2], [3]], [], [[4, 5, 6]]]: ragged on every level, with an empty row.
Value cube() { return int_array({{3}, {2, 0, 1}, {2, 1, 3}}, {1, 2, 3, 4, 5, 6}); }

TEST(Value, FinishingBuildsRunningStartsPerLevel) {
  Value v = cube();
  ASSERT_EQ(v.starts.size(), 3u);
  // Each level's starts are running sums of that level's sizes with a leading 0, one entry longer
  // than the level: sizes {2, 0, 1} give {0, 2, 2, 3}, and {2, 1, 3} give {0, 2, 3, 6}.
  EXPECT_EQ(v.starts[0], (std::vector<int>{0, 3}));
  EXPECT_EQ(v.starts[1], (std::vector<int>{0, 2, 2, 3}));
  EXPECT_EQ(v.starts[2], (std::vector<int>{0, 2, 3, 6}));
}

TEST(Value, SubValuesAndLeafRangesFollowStarts) {
  Value v = cube();
  // Level 1, index 2 is the third top element [[4, 5, 6]], covering leaves 3 up to 6; the empty
  // second element gives the empty span (3, 3); at level 3 each element is one leaf, so index 4
  // spans (4, 5).
  EXPECT_EQ(leaf_range(v, 1, 2), std::make_pair(3, 6));
  EXPECT_EQ(leaf_range(v, 1, 1), std::make_pair(3, 3));
  EXPECT_EQ(leaf_range(v, 3, 4), std::make_pair(4, 5));

  Value first = sub_value(v, 1, 0);
  EXPECT_EQ(first.depth, 2);
  EXPECT_EQ(first.sizes, (std::vector<std::vector<int>>{{2}, {2, 1}}));
  EXPECT_EQ(first.ints, (std::vector<std::int64_t>{1, 2, 3}));
  // The sub-value's starts are rebuilt from its own sizes, so the second level of [[1, 2], [3]]
  // starts again at 0: {0, 2, 3}.
  EXPECT_EQ(first.starts[1], (std::vector<int>{0, 2, 3}));

  Value last = sub_value(v, 2, 2);
  EXPECT_EQ(last.depth, 1);
  EXPECT_EQ(last.ints, (std::vector<std::int64_t>{4, 5, 6}));

  // Taking an element at the leaf level gives a single value of depth 0.
  Value leaf = sub_value(v, 3, 5);
  EXPECT_EQ(leaf.depth, 0);
  EXPECT_EQ(leaf.ints, (std::vector<std::int64_t>{6}));
}

TEST(DataImpl, DefineReplacesInPlaceAndKeepsOrder) {
  DataImpl d;
  d.define("a", Value::ofInt(1));
  d.define("b", Value::ofString("x"));
  // Redefining a keeps its place before b, and the new array value arrives finished, with starts
  // built.
  d.define("a", int_array({{2}}, {5, 6}));
  ASSERT_EQ(d.entries.size(), 2u);
  EXPECT_EQ(d.entries[0].name, "a");
  EXPECT_EQ(d.entries[0].value.depth, 1);
  EXPECT_EQ(d.entries[0].value.starts[0], (std::vector<int>{0, 2}));
  EXPECT_EQ(d.find("b")->value.strings[0], "x");
  EXPECT_EQ(d.find("c"), nullptr);
}

Data sample() {
  auto d = std::make_shared<DataImpl>();
  d->define("n", Value::ofInt(7));
  d->define("f", Value::ofFloat(2.5));
  d->define("s", Value::ofString("hi"));
  // dist is ragged with an empty last row, and big holds a value outside the int range, for the
  // error cases below.
  d->define("dist", int_array({{3}, {3, 1, 0}}, {1, 2, 3, 4}));
  d->define("cube", cube());
  d->define("empty", float_array({{0}}, {}));
  d->define("reals", float_array({{2}, {1, 1}}, {0.5, 1.5}));
  d->define("big", int_array({{2}}, {1, 3000000000LL}));
  d->define("words", string_array({{2}}, {"a", "b"}));
  return Data(d);
}

std::string join(const Tarvane::IntArgs& a) {
  std::ostringstream s;
  // Formats through IntArgs' stream operator, giving text such as "{1, 2, 3}".
  s << a;
  return s.str();
}

std::string join(const Tarvane::DoubleArgs& a) {
  std::ostringstream s;
  s << a;
  return s.str();
}

struct QueryCase {
  const char* what;
  std::function<std::string(const Data&)> run;
  // Error cases are written as "error: " plus the message, so one string comparison covers both
  // outcomes.
  std::string expected;  // the result, or "error: " + the message
};

TEST(Data, QueriesAndTheirMessages) {
  const Data d = sample();
  const std::vector<QueryCase> cases = {
      {"integer of a single value", [](const Data& x) { return std::to_string(x.integer("n")); }, "7"},
      {"number converts integers", [](const Data& x) { return std::to_string(x.number("n")); }, "7.000000"},
      {"number of a float", [](const Data& x) { return std::to_string(x.number("f")); }, "2.500000"},
      {"text", [](const Data& x) { return x.text("s"); }, "hi"},
      {"ragged row length", [](const Data& x) { return std::to_string(x.size("dist", IntArgs({1}))); }, "1"},
      {"empty row length", [](const Data& x) { return std::to_string(x.size("dist", IntArgs({2}))); }, "0"},
      {"outer size", [](const Data& x) { return std::to_string(x.size("cube")); }, "3"},
      {"deep leaf", [](const Data& x) { return std::to_string(x.integer("cube", IntArgs({2, 0, 1}))); }, "5"},
      {"ints of all leaves", [](const Data& x) { return join(x.ints("cube")); }, "{1, 2, 3, 4, 5, 6}"},
      {"ints below a row", [](const Data& x) { return join(x.ints("cube", IntArgs({0}))); }, "{1, 2, 3}"},
      {"ints below an empty row", [](const Data& x) { return join(x.ints("cube", IntArgs({1}))); }, "{}"},
      {"ints of an empty float array", [](const Data& x) { return join(x.ints("empty")); }, "{}"},
      {"numbers of ints", [](const Data& x) { return join(x.numbers("dist", IntArgs({0}))); }, "{1, 2, 3}"},
      {"numbers of floats", [](const Data& x) { return join(x.numbers("reals")); }, "{0.5, 1.5}"},
      {"type and depth", [](const Data& x) { return std::to_string(x.type("words") * 10 + x.depth("cube")); }, "23"},
      {"has", [](const Data& x) { return std::to_string(x.has("n")) + std::to_string(x.has("N")); }, "10"},

      {"unknown entry", [](const Data& x) { return std::to_string(x.depth("nope")); },
       "error: no value named 'nope'"},
      {"index on a single value", [](const Data& x) { return std::to_string(x.integer("n", IntArgs({0}))); },
       "error: 'n[0]' is not a single value"},
      {"too few indices", [](const Data& x) { return std::to_string(x.integer("dist", IntArgs({1}))); },
       "error: 'dist[1]' is not a single value"},
      {"size needs an array", [](const Data& x) { return std::to_string(x.size("dist", IntArgs({0, 1}))); },
       "error: 'dist[0][1]' is not an array"},
      {"ints of a single value", [](const Data& x) { return join(x.ints("n")); },
       "error: 'n' is not an array"},
      {"index too large", [](const Data& x) { return std::to_string(x.integer("dist", IntArgs({1, 1}))); },
       "error: index out of range in 'dist[1][1]' (size 1)"},
      {"negative index", [](const Data& x) { return std::to_string(x.integer("dist", IntArgs({-1, 0}))); },
       "error: index out of range in 'dist[-1]' (size 3)"},
      {"integer of a float", [](const Data& x) { return std::to_string(x.integer("f")); },
       "error: 'f' is not an integer"},
      {"number of a string", [](const Data& x) { return std::to_string(x.number("words", IntArgs({1}))); },
       "error: 'words[1]' is not a number"},
      {"text of a number", [](const Data& x) { return x.text("dist", IntArgs({0, 2})); },
       "error: 'dist[0][2]' is not a string"},
      {"ints of floats", [](const Data& x) { return join(x.ints("reals")); },
       "error: 'reals' does not contain integers"},
      {"ints beyond int", [](const Data& x) { return join(x.ints("big")); },
       "error: value 3000000000 in 'big' does not fit into an int"},
      {"numbers of strings", [](const Data& x) { return join(x.numbers("words")); },
       "error: 'words' does not contain numbers"},
      {"entry index", [](const Data& x) { return x.name(9); }, "error: entry index out of range"},
  };
  for (const QueryCase& c : cases) {
    std::string got;
    try {
      got = c.run(d);
    } catch (const Error& e) {
      // Only Error is caught, so any other exception fails the whole test.
      got = std::string("error: ") + e.what();
    }
    EXPECT_EQ(got, c.expected) << c.what;
  }
  EXPECT_EQ(d.entries(), 9);
  EXPECT_EQ(d.name(3), "dist");
  // integer() returns the 64-bit leaf that ints() refused to narrow.
  EXPECT_EQ(d.integer("big", IntArgs({1})), 3000000000LL);
}

TEST(Data, LargeResultsLeaveTheInlineStorage) {
  std::vector<std::int64_t> leaves(100);
  for (int i = 0; i < 100; ++i) leaves[i] = i * i;
  auto impl = std::make_shared<DataImpl>();
  // One hundred leaves i*i in ten rows of ten; the last leaf, 99*99, is 9801.
  impl->define("sq", int_array({{10}, std::vector<int>(10, 10)}, leaves));
  Data d(impl);
  IntArgs all = d.ints("sq");
  ASSERT_EQ(all.size(), 100);
  EXPECT_EQ(all[99], 9801);
  // Row 9, index 9 is leaf 99, read back as a double.
  EXPECT_EQ(d.numbers("sq", IntArgs({9}))[9], 9801.0);
}

TEST(Data, DefaultHasNoEntries) {
  Data d;
  EXPECT_EQ(d.entries(), 0);
  EXPECT_FALSE(d.has("x"));
  std::ostringstream out;
  d.dzn(out);
  // A default Data writes nothing at all as dzn.
  EXPECT_EQ(out.str(), "");
}

TEST(Error, WhatIsTheMessageAloneAndTheLocationIsInstance) {
  const Error e("file.txt:3:1: expected 'n'");
  EXPECT_STREQ(e.what(), "file.txt:3:1: expected 'n'");
  // what() holds only the message, and the location is the fixed text "Instance", also through a
  // base-class reference.
  EXPECT_EQ(e.location(), "Instance");
  const Tarvane::Exception& base = e;
  EXPECT_STREQ(base.what(), "file.txt:3:1: expected 'n'");
}

// --- the repetition builder

/// Runs a builder over rows (null = the name was missing in that repetition).
Value build(ElementType type, int rowDepth, const std::vector<const Value*>& reps) {
  // The builder takes the element type expected for the name and the depth of each repetition's
  // row.
  ValueBuilder b(type, rowDepth);
  for (const Value* v : reps) {
    // A null entry stands for a repetition in which the name was not defined, so missing() is
    // called instead of row().
    if (v) b.row(*v);
    else b.missing();
  }
  return b.finish();
}

std::string shape_error(ElementType type, int rowDepth, const std::vector<const Value*>& reps) {
  try {
    build(type, rowDepth, reps);
  } catch (const ShapeError& e) {
    // The message carries only the shape fault, with no entry name.
    return e.message();
  }
  return "no error";
}

TEST(ValueBuilder, SingleValuesBecomeAnArray) {
  Value a = Value::ofInt(4), b = Value::ofInt(9);
  // With row depth 0, two single values become a 1-d array of length 2.
  Value r = build(ElementType::Int, 0, {&a, &b});
  EXPECT_EQ(r.depth, 1);
  EXPECT_EQ(r.sizes, (std::vector<std::vector<int>>{{2}}));
  EXPECT_EQ(r.ints, (std::vector<std::int64_t>{4, 9}));
  EXPECT_EQ(r.starts[0], (std::vector<int>{0, 2}));
}

TEST(ValueBuilder, MissingArrayRepetitionsBecomeEmptyRows) {
  Value row = int_array({{2}}, {1, 2});
  Value r = build(ElementType::Int, 1, {nullptr, &row, nullptr, &row});
  // At row depth 1 a missing repetition adds a zero-length row: {0, 2, 0, 2}.
  EXPECT_EQ(r.sizes, (std::vector<std::vector<int>>{{4}, {0, 2, 0, 2}}));
  EXPECT_EQ(r.ints, (std::vector<std::int64_t>{1, 2, 1, 2}));
}

TEST(ValueBuilder, NestedRowsAppendTheirLevels) {
  Value r1 = int_array({{2}, {1, 2}}, {1, 2, 3});
  Value r2 = int_array({{1}, {0}}, {});
  Value r = build(ElementType::Int, 2, {&r1, &r2});
  EXPECT_EQ(r.depth, 3);
  // Each row adds its outer count to level 1, {2, 1}, and its deeper levels are concatenated: {1,
  // 2} then {0} give {1, 2, 0}.
  EXPECT_EQ(r.sizes, (std::vector<std::vector<int>>{{2}, {2, 1}, {1, 2, 0}}));
  EXPECT_EQ(r.starts[1], (std::vector<int>{0, 2, 3}));
}

TEST(ValueBuilder, IntegerAndFloatRowsMergeToFloat) {
  Value ints = int_array({{2}}, {1, 2});
  Value floats = float_array({{1}}, {0.5});
  Value r = build(ElementType::Int, 1, {&ints, &floats, &ints});
  EXPECT_EQ(r.type, ElementType::Float);
  EXPECT_TRUE(r.ints.empty());
  // One float row turns the whole result to float: int leaves before and after are converted and
  // the ints vector is left empty.
  EXPECT_EQ(r.floats, (std::vector<double>{1.0, 2.0, 0.5, 1.0, 2.0}));
  EXPECT_EQ(r.sizes[1], (std::vector<int>{2, 1, 2}));
}

TEST(ValueBuilder, RowsWithoutLeavesDoNotFixTheType) {
  Value none = string_array({{0}}, {});
  Value nums = float_array({{1}}, {2.5});
  Value r = build(ElementType::String, 1, {&none, &nums, &none});
  // Rows with no leaves do not clash with the float row, so the declared String gives way to
  // Float.
  EXPECT_EQ(r.type, ElementType::Float);
  EXPECT_EQ(r.floats, (std::vector<double>{2.5}));
  EXPECT_EQ(r.sizes[1], (std::vector<int>{0, 1, 0}));
}

TEST(ValueBuilder, NoRowsGiveEmptyRowsOfTheExpectedShape) {
  Value r = build(ElementType::Float, 1, {nullptr, nullptr});
  EXPECT_EQ(r.type, ElementType::Float);
  EXPECT_EQ(r.depth, 2);
  // With every repetition missing at row depth 1, the result is two empty rows that keep the given
  // type.
  EXPECT_EQ(r.sizes, (std::vector<std::vector<int>>{{2}, {0, 0}}));

  Value none = build(ElementType::Int, 0, {});
  EXPECT_EQ(none.depth, 1);
  // With no repetitions at all the result is a 1-d array of size 0.
  EXPECT_EQ(none.sizes, (std::vector<std::vector<int>>{{0}}));
}

TEST(ValueBuilder, ShapeErrors) {
  Value one = Value::ofInt(1);
  Value word = Value::ofString("w");
  Value row = int_array({{1}}, {3});
  Value words = string_array({{1}}, {"w"});
  struct Case {
    int rowDepth;
    std::vector<const Value*> reps;
    std::string message;
  };
  const std::vector<Case> cases = {
      {0, {&one, nullptr, &one}, "is defined in only some repetitions"},
      {0, {nullptr, &one}, "is defined in only some repetitions"},
      {0, {nullptr, nullptr}, "is defined in no repetition"},
      {0, {&one, &row}, "has rows of different depths"},
      {1, {&row, &one}, "has rows of different depths"},
      {0, {&one, &word}, "mixes strings and numbers"},
      {1, {&words, &row}, "mixes strings and numbers"},
  };
  // Every case starts from the Int element type.
  for (const Case& c : cases) EXPECT_EQ(shape_error(ElementType::Int, c.rowDepth, c.reps), c.message);
}

}  // namespace
