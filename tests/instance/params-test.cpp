// Params: assignment texts, replacement order, copy on write and index errors.
#include <string>

#include <gtest/gtest.h>

#include "instance/instance.h"

using Tarvane::Instance::Error;
using Tarvane::Instance::Params;

namespace {

// Joins every binding in index order as name=value; each listed name must also be found by get.
std::string bindings(const Params& p) {
  std::string s;
  for (int i = 0; i < p.size(); ++i) {
    std::string v;
    EXPECT_TRUE(p.get(p.name(i), v));
    s += p.name(i) + "=" + v + ";";
  }
  return s;
}

TEST(Params, AssignmentTexts) {
  struct Case {
    const char* text;
    const char* bindings;
  };
  const Case cases[] = {
      {"a=1,,b=2,", "a=1;b=2;"},
      {"a=", "a=;"},
      {"a=x=y", "a=x=y;"},
      {"a=1,a=2", "a=2;"},
      {",,", ""},
      {"instance=first one", "instance=first one;"},
  };
  for (const Case& c : cases) {
    Params p;
    p.set(std::string(c.text));
    EXPECT_EQ(bindings(p), c.bindings) << c.text;
  }
}

TEST(Params, MalformedPiecesAreRejectedWithoutChangingBindings) {
  const struct {
    const char* bad;
    const char* quoted;  // the piece at fault as the message quotes it
  } cases[] = {{"=1", "'=1'"}, {"a", "'a'"}, {"b=2,x,c=3", "'x'"}, {"\x1b[2J", "'\\x1b[2J'"}};
  for (const auto& [bad, quoted] : cases) {
    Params p;
    p.set("b", "old");
    try {
      p.set(std::string(bad));
      ADD_FAILURE() << bad << " was accepted";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), std::string("parameter ") + quoted + " must have the form name=value");
    }
    // Even in "b=2,x,c=3" the valid b=2 before the bad piece is not applied, so b keeps "old".
    EXPECT_EQ(bindings(p), "b=old;") << bad;
  }
}

TEST(Params, LaterSetsReplaceInPlace) {
  Params p;
  p.set(std::string("a=1,b=2"));
  p.set(std::string("a=3"));
  // Replacing a keeps its first position, ahead of b.
  EXPECT_EQ(bindings(p), "a=3;b=2;");
  std::string untouched = "keep";
  EXPECT_FALSE(p.get("c", untouched));
  // get returns false for an unknown name and leaves the output string unchanged.
  EXPECT_EQ(untouched, "keep");
}

TEST(Params, CopiesAreIndependent) {
  Params a;
  a.set("x", "1");
  // After the copy, changes on either side must not show in the other.
  Params b = a;
  a.set("x", "2");
  a.set("y", "3");
  b.set("z", "4");
  EXPECT_EQ(bindings(a), "x=2;y=3;");
  EXPECT_EQ(bindings(b), "x=1;z=4;");
}

TEST(Params, NameIndexOutOfRange) {
  Params p;
  p.set("a", "1");
  // With one binding, -1 and 1 both fall outside the valid index 0.
  for (int i : {-1, 1}) {
    try {
      p.name(i);
      ADD_FAILURE() << i;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "parameter index out of range");
    }
  }
}

}  // namespace
