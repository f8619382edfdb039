// Section cases marked `repeated`: every matching line adds one element to
// each capture's list, in input order, with the range checks of a single
// line; an unmatched optional case defines nothing and a required one is
// reported like any missing section line.
#include <gtest/gtest.h>

#include <string>

#include "instance/instance.h"

using namespace Tarvane::Instance;
using Tarvane::IntArgs;

namespace {

Data read(const std::string& spec, const std::string& input) {
  return Spec::parse(spec, "spec.txt").read_text(input, "data.txt");
}

std::string error(const std::string& spec, const std::string& input) {
  try {
    read(spec, input);
  } catch (const Error& e) {
    return e.what();
  }
  return "no error";
}

const std::string spec =
    "sections {\n"
    "  \"KEY {key:word}\"\n"
    "  \"NOTE {note:rest}\" optional repeated\n"
    "  \"W {w:num} {label:word}\" repeated\n"
    "  \"R {r:0..9}\" optional repeated\n"
    "}\n";

}  // namespace

TEST(RepeatedSections, CapturesBecomeListsInInputOrder) {
  Data d = read(spec, "W 3 a\nNOTE one\nKEY k\nW 1.5 b\nNOTE two words\nW 7 c\n");
  EXPECT_EQ(d.text("key"), "k");
  ASSERT_EQ(d.size("note"), 2);
  EXPECT_EQ(d.text("note", IntArgs{1}), "two words");
  // One float among integers makes the whole list float.
  ASSERT_EQ(d.size("w"), 3);
  EXPECT_EQ(d.type("w"), 1);
  EXPECT_EQ(d.number("w", IntArgs{1}), 1.5);
  EXPECT_EQ(d.text("label", IntArgs{2}), "c");
}

TEST(RepeatedSections, MissingAndOutOfRangeLines) {
  Data once = read(spec, "KEY k\nW 1 a\n");
  EXPECT_FALSE(once.has("note"));
  EXPECT_EQ(once.depth("w"), 1);
  EXPECT_EQ(once.size("w"), 1);
  EXPECT_NE(error(spec, "KEY k\n").find("expected a line matching \"W {w:num} {label:word}\""), std::string::npos);
  EXPECT_NE(error(spec, "KEY k\nW 1 a\nR 2\nR 12\n").find("found '12'"), std::string::npos);
  // A non-repeated case still refuses a second line.
  EXPECT_NE(error(spec, "KEY k\nKEY l\nW 1 a\n").find("a second line matching \"KEY {key:word}\""),
            std::string::npos);
}

TEST(RepeatedSections, ARepeatedCaseTakesNoBlock) {
  try {
    Spec::parse("sections {\n  \"A {a:int}\" repeated {\n    b: int\n  }\n}\n", "spec.txt");
    FAIL() << "compiled";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "spec.txt:2: a 'repeated' case takes no block");
  }
}
