// Scanner primitives: character classes, prefixes, integers, typed values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "instance/read/scanner.h"

using namespace Tarvane::Instance;

namespace {

std::vector<std::string> tokens(Scanner& sc) {
  std::vector<std::string> out;
  for (;;) {
    sc.skipBlanks();
    if (sc.atEnd()) return out;
    out.emplace_back(sc.readToken());
  }
}

}  // namespace

TEST(ReadScanner, ClassesDecideTokens) {
  Scanner plain("1,2,3", "in");
  EXPECT_EQ(tokens(plain), (std::vector<std::string>{"1,2,3"}));
  Scanner sep("1,2,3", "in");
  sep.addSeparators(",");
  EXPECT_EQ(tokens(sep), (std::vector<std::string>{"1", "2", "3"}));
  Scanner tok("1,2,3", "in");
  tok.addTokens(",");
  EXPECT_EQ(tokens(tok), (std::vector<std::string>{"1", ",", "2", ",", "3"}));
  // A separator stays a separator when later named as a token.
  Scanner both("a b", "in");
  both.addTokens(" ");
  EXPECT_EQ(tokens(both), (std::vector<std::string>{"a", "b"}));
}

TEST(ReadScanner, ReadIntegerBoundsAndNeighbours) {
  struct Case {
    const char* input;
    bool ok;
    std::int64_t value;
  } cases[] = {
      {"9223372036854775807", true, INT64_MAX},
      {"9223372036854775808", false, 0},
      {"-9223372036854775808", true, INT64_MIN},
      {"-9223372036854775809", false, 0},
      {"+3", true, 3},
      {"12ab", false, 0},
      {"-", false, 0},
      {"007", true, 7},
  };
  for (const Case& c : cases) {
    Scanner sc(c.input, "in");
    std::int64_t v = 0;
    EXPECT_EQ(sc.readInteger(v), c.ok) << c.input;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.input;
    }
    if (!c.ok) {
      EXPECT_EQ(sc.offset(), 0u) << "nothing consumed for " << c.input;
    }
  }
  // With '-' as a single-character token, a lone minus is no integer.
  Scanner minus("-5", "in");
  minus.addTokens("-");
  std::int64_t v;
  EXPECT_FALSE(minus.readInteger(v));
  // Digits of class 2 are one-digit integers; a single-character token may follow digits.
  Scanner digits("12;3", "in");
  digits.addTokens(";0123456789");
  ASSERT_TRUE(digits.readInteger(v));
  EXPECT_EQ(v, 1);
}

TEST(ReadScanner, CommentAndStopPrefixes) {
  const char* text = "a # not a comment\n  # comment\ncomments x\nc 1\nEOF\nlater";
  Scanner sc(text, "in");
  sc.addComment("#");
  sc.addComment("c");
  sc.addStop("EOF");
  EXPECT_EQ(tokens(sc), (std::vector<std::string>{"a", "#", "not", "a", "comment", "comments", "x"}));
  EXPECT_TRUE(sc.atEnd());
  EXPECT_EQ(sc.position().line, 6);

  // A line that starts with both a comment and a stop prefix is a comment.
  Scanner both("XX 1\n2", "in");
  both.addComment("XX");
  both.addStop("XX");
  EXPECT_EQ(tokens(both), (std::vector<std::string>{"2"}));
}

TEST(ReadScanner, TypedValues) {
  struct Case {
    const char* input;
    BaseKind kind;
    bool ok;
    ElementType type;
  } cases[] = {
      {"1e5", BaseKind::Int, false, ElementType::Int},       {"1e5", BaseKind::Num, true, ElementType::Float},
      {"+3", BaseKind::Int, true, ElementType::Int},         {"2.5", BaseKind::Float, true, ElementType::Float},
      {"inf", BaseKind::Float, false, ElementType::Int},     {"nan", BaseKind::Num, false, ElementType::Int},
      {"1e999", BaseKind::Float, false, ElementType::Int},   {"abc", BaseKind::Word, true, ElementType::String},
      {"-.5e-3", BaseKind::Float, true, ElementType::Float}, {"3", BaseKind::Float, true, ElementType::Float},
  };
  for (const Case& c : cases) {
    Scanner sc(c.input, "in");
    ScannedValue v;
    EXPECT_EQ(sc.readValue(c.kind, v), c.ok) << c.input;
    if (c.ok) {
      EXPECT_EQ(v.type, c.type) << c.input;
    }
    if (!c.ok) {
      EXPECT_EQ(sc.offset(), 0u) << c.input;
    }
  }
  Scanner rest("  key value  \t\r\nnext", "in");
  ScannedValue v;
  ASSERT_TRUE(rest.readValue(BaseKind::Rest, v));
  EXPECT_EQ(v.s, "key value");
  EXPECT_EQ(rest.current(), '\n');
}

TEST(ReadScanner, LinesAndQuote) {
  Scanner sc("a\r\nb\n\n  c", "in");
  sc.skipBlanks();
  sc.readToken();
  sc.skipBlanks();
  EXPECT_EQ(sc.position().line, 2);
  sc.readToken();
  sc.skipBlanks();
  EXPECT_EQ(sc.position().line, 4);
  EXPECT_EQ(sc.position().offset - sc.position().lineStart, 2u);
  EXPECT_EQ(Scanner::quote("a\tb\nc"), "'a\\tb\\nc'");
}

// Quoted input never holds a byte that could cut a message short or act on a
// terminal; well-formed UTF-8 stays readable.
TEST(ReadScanner, QuoteEscapesWhatIsNotPrintable) {
  const struct {
    std::string text;
    const char* quoted;
  } cases[] = {
      {std::string("a\0b", 3), "'a\\0b'"},
      {"\x7f\x01\x1b[31m\r", "'\\x7f\\x01\\x1b[31m\\r'"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82", "'caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82'"},
      {"\xc2\x9b", "'\\xc2\\x9b'"},          // a C1 control character (CSI) in UTF-8
      {"\x9b", "'\\x9b'"},                      // a lone byte above 127
      {"\xc0\xaf", "'\\xc0\\xaf'"},          // overlong
      {"\xed\xa0\x80", "'\\xed\\xa0\\x80'"},  // surrogate
      {"\xf4\x90\x80\x80", "'\\xf4\\x90\\x80\\x80'"},  // beyond U+10FFFF
      {"\xe2\x82", "'\\xe2\\x82'"},          // truncated
      {"\\", "'\\'"},
  };
  for (const auto& c : cases) EXPECT_EQ(Scanner::quote(c.text), c.quoted) << c.quoted;
}
