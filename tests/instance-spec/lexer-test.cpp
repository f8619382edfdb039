// Lexer: token kinds, values, lines and glue, and the four lexical errors.
#include "instance/number.h"
#include "instance/spec/lexer.h"

#include "spec-test-util.h"

using namespace Tarvane::Instance;

namespace {

// The names array is indexed by the TokenKind value, so it assumes the enum order Name, Int,
// Number, String, Symbol, End. The End token is printed without text.
std::string kinds(const std::string& text) {
  static const char* names[] = {"Name", "Int", "Number", "String", "Symbol", "End"};
  std::string out;
  for (const Token& t : tokenize(text, 1)) {
    if (!out.empty()) out += ' ';
    out += names[static_cast<int>(t.kind)];
    if (t.kind != TokenKind::End) out += ":" + t.text;
  }
  return out;
}

TEST(SpecLexer, SplitsTokens) {
  // Symbols take the longest match ("..<", then ".." before "."), so "..." splits into ".." and
  // ".". A '.' followed by another '.' does not start a fraction, so "1..5" is a range. "tarvane."
  // joins only one directly following name. '#' starts a comment only outside strings, and string
  // text holds the decoded escapes.
  const std::pair<const char*, const char*> cases[] = {
      {"", "End"},
      {"x..<y", "Name:x Symbol:..< Name:y End"},
      {"a.b", "Name:a Symbol:. Name:b End"},
      {"1.5", "Number:1.5 End"},
      {"1..", "Int:1 Symbol:.. End"},
      {"1..5", "Int:1 Symbol:.. Int:5 End"},
      {"1.5..2", "Number:1.5 Symbol:.. Int:2 End"},
      {"tarvane.int_max", "Name:tarvane.int_max End"},
      {"tarvane. x", "Name:tarvane Symbol:. Name:x End"},
      {"foo.int_max", "Name:foo Symbol:. Name:int_max End"},
      {"tarvane.a.b", "Name:tarvane.a Symbol:. Name:b End"},
      {"a&&b||!c", "Name:a Symbol:&& Name:b Symbol:|| Symbol:! Name:c End"},
      {"<=>=!===", "Symbol:<= Symbol:>= Symbol:!= Symbol:== End"},
      {"\"a#b\" # comment \"x\"", "String:a#b End"},
      {"\"q\\\"\\\\\\n\\t\"", "String:q\"\\\n\t End"},
      {"1e5 2E-3 7e+1", "Number:1e5 Number:2E-3 Number:7e+1 End"},
      {"...", "Symbol:.. Symbol:. End"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(kinds(text), expected);
  }
}

TEST(SpecLexer, ValuesLinesAndGlue) {
  // The eight tokens are a, -, b, c, -, the integer, the number and End. The sign stays a separate
  // Symbol, so INT64_MAX fits in an Int token while 9223372036854775808 (see Errors) is a bad
  // number. glued marks a token with no blank before it.
  std::vector<Token> t = tokenize("a -b\n# note\n  c - 9223372036854775807 2E-3", 1);
  ASSERT_EQ(t.size(), 8u);
  EXPECT_FALSE(t[0].glued);  // the first token is never glued
  EXPECT_FALSE(t[1].glued);  // '-' after a blank
  EXPECT_TRUE(t[2].glued);   // 'b' right after '-'
  EXPECT_EQ(t[3].line, 3);   // the comment line is counted
  EXPECT_FALSE(t[4].glued);
  EXPECT_FALSE(t[5].glued);
  EXPECT_EQ(t[5].intValue, INT64_MAX);
  EXPECT_DOUBLE_EQ(t[6].numberValue, 0.002);
  EXPECT_EQ(t[7].kind, TokenKind::End);
  // The End token takes the line of the last line of text, which has no trailing newline here.
  EXPECT_EQ(t[7].line, 3);
  // The second argument sets the first line number, and it also holds for the End token of empty
  // text.
  EXPECT_EQ(tokenize("", 1).front().line, 1);
  EXPECT_EQ(tokenize("x", 7).front().line, 7);
}

TEST(SpecLexer, Describe) {
  // describe puts strings in double quotes and all other tokens in single quotes, and calls End
  // "end of spec".
  std::vector<Token> t = tokenize("\"s\" ..< 12 x", 1);
  EXPECT_EQ(describe(t[0]), "\"s\"");
  EXPECT_EQ(describe(t[1]), "'..<'");
  EXPECT_EQ(describe(t[2]), "'12'");
  EXPECT_EQ(describe(t[3]), "'x'");
  EXPECT_EQ(describe(t[4]), "end of spec");
}

TEST(SpecLexer, Errors) {
  // These go through compile_spec with source "t", hence the "t:LINE:" prefix. A letter e directly
  // after digits is read as an exponent, so "2else" fails on "2e". A backslash before a newline
  // does not continue a string. Found bytes that are not printable appear as \x escapes.
  const SpecTest::Case cases[] = {
      {"x: 1..9223372036854775808", "t:1: bad number 9223372036854775808"},
      {"let a = 1e", "t:1: bad number 1e"},
      {"let a = 1.2.3", "t:1: bad number 1.2.3"},
      {"let a = 1e999", "t:1: bad number 1e999"},
      {"let a = 2else", "t:1: bad number 2e"},
      {"\n\"a\\qb\"", "t:2: unknown escape '\\q' in string (use \\n, \\t, \\\\, or \\\")"},
      {"line \"abc", "t:1: unterminated string"},
      {"line \"a\nb\"", "t:1: unterminated string"},
      {"line \"a\\\nb\"", "t:1: unterminated string"},
      {"line \"a\\", "t:1: unterminated string"},
      {"let a = b & c", "t:1: unexpected character '&'"},
      {"let a = b | c", "t:1: unexpected character '|'"},
      {"\n\n$", "t:3: unexpected character '$'"},
      {"x: int # \x01 comments may hold any byte\ny\x01", "t:2: unexpected character '\\x01'"},
      // Found bytes are escaped, so that the message is whole and safe to print.
      {"x: int\n\x7f", "t:2: unexpected character '\\x7f'"},
      {"\xc3\xa9", "t:1: unexpected character '\\xc3'"},
      {"\"a\\\x1b\"", "t:1: unknown escape '\\\\x1b' in string (use \\n, \\t, \\\\, or \\\")"},
      // A string token keeps well-formed UTF-8 and escapes the rest.
      {"tokens \"a\" \"\x1b[2J\\n\xe2\x82\xac\x80\"",
       "t:1: expected a statement, found \"\\x1b[2J\\n\xe2\x82\xac\\x80\""},
  };
  SpecTest::expect_outcomes(cases);
  // The explicit length 9 keeps the embedded NUL, which a plain C string would end at; the message
  // shows it as '\0'.
  EXPECT_EQ(SpecTest::error_of(std::string("x: int\n\0y", 9)), "t:2: unexpected character '\\0'");
}

TEST(SpecLexer, NumberConversionsIgnoreLocaleAndRejectMalformedText) {
  // convert_int accepts the signed text of INT64_MIN but rejects overflow, leading blanks,
  // trailing characters and empty text. convert_float rejects "inf", a comma as decimal mark and
  // an exponent with no digits.
  std::int64_t i = 0;
  double d = 0;
  EXPECT_TRUE(convert_int("-9223372036854775808", i));
  EXPECT_EQ(i, INT64_MIN);
  EXPECT_FALSE(convert_int("9223372036854775808", i));
  EXPECT_FALSE(convert_int(" 1", i));
  EXPECT_FALSE(convert_int("1x", i));
  EXPECT_FALSE(convert_int("", i));
  EXPECT_TRUE(convert_float("-1.5e-3", d));
  EXPECT_DOUBLE_EQ(d, -0.0015);
  EXPECT_TRUE(convert_float("12", d));
  EXPECT_FALSE(convert_float("1-2", d));
  EXPECT_FALSE(convert_float("inf", d));
  EXPECT_FALSE(convert_float("1,5", d));
  EXPECT_FALSE(convert_float("1e", d));
}

}  // namespace
