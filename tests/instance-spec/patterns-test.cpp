// Line patterns: items, required blanks, capture types and pattern errors.
#include "instance/spec/compile.h"

#include "spec-test-util.h"

using namespace Tarvane::Instance;

namespace {

// The items of the pattern of the last statement, as text: L(literal),
// B / B! (blank run, required), C(name:kind), R (rest of line), V(name).
std::string items(const std::string& spec) {
  auto compiled = compile_spec(spec, "t");
  std::string out;
  for (const PatternItem& item : compiled->statements.back()->pattern.items) {
    if (!out.empty()) out += ' ';
    switch (item.kind) {
      case PatternItemKind::Literal: out += "L(" + item.text + ")"; break;
      case PatternItemKind::Blank: out += item.required ? "B!" : "B"; break;
      case PatternItemKind::Capture:
        out += "C(" + item.text + ":" + std::to_string(static_cast<int>(item.type.kind)) +
               (item.type.isRange() ? "r" : "") + ")";
        break;
      case PatternItemKind::RestOfLine: out += "R"; break;
      case PatternItemKind::ValueRef: out += "V(" + item.text + ")"; break;
    }
  }
  return out;
}

TEST(SpecPatterns, Items) {
  const std::pair<const char*, const char*> cases[] = {
      {"line \"NODES {n:int}\"", "L(NODES) B! C(n:0)"},
      {"line \"   \"", "B"},
      {"line \"DIM: {d:int}\"", "L(DIM:) B C(d:0)"},
      {"line \"{} {:float}\"", "C(:3) B! C(:1)"},
      {"param n\nline \"{x:1..n}\"", "C(x:0r)"},
      {"line \"NAME : {name:rest}\"", "L(NAME) B L(:) B C(name:4)"},
      {"line \"A ... \\t \"", "L(A) B R"},
      {"line \"...\"", "R"},
      {"line \"a..b\"", "L(a..b)"},
      {"line \"{x} {$x}x\"", "C(x:3) B! V(x) L(x)"},
      {"line \" -{_:num}- \"", "B L(-) C(_:2) L(-) B"},
      {"line \"a\\nb }\"", "L(a\nb) B L(})"},  // a newline is not a blank in patterns
      {"type t = word\nfind \"{w:t}\"", "C(w:3)"},
  };
  for (const auto& [spec, expected] : cases) {
    SCOPED_TRACE(spec);
    EXPECT_EQ(items(spec), expected);
  }
  // Sections cases carry compiled patterns too.
  auto spec = compile_spec("sections { \"A {a:int}\" }", "t");
  EXPECT_EQ(spec->statements[0]->cases[0].pattern.items.size(), 3u);
  EXPECT_EQ(spec->statements[0]->cases[0].pattern.text, "A {a:int}");
}

TEST(SpecPatterns, Errors) {
  const SpecTest::Case cases[] = {
      {"\nline \"{x\"", "t:2: unterminated capture in pattern \"{x\""},
      {"line \"{$}\"", "t:1: missing or bad name in pattern \"{$}\""},
      {"line \"{$1a}\"", "t:1: missing or bad name in pattern \"{$1a}\""},
      {"line \"{1x}\"", "t:1: capture name '1x' in pattern \"{1x}\" is not a name"},
      {"line \"{a-b:int}\"", "t:1: capture name 'a-b' in pattern \"{a-b:int}\" is not a name"},
      {"line \"A ... B\"", "t:1: '...' must end the pattern \"A ... B\""},
      {"line \"{x:}\"", "t:1: a capture needs a type after ':'"},
      {"line \"{x: }\"", "t:1: a capture needs a type after ':'"},
      {"line \"{x:int 2}\"", "t:1: unexpected '2' in the capture type 'int 2'"},
      {"line \"{x:1..2 3}\"", "t:1: unexpected '3' in the capture type '1..2 3'"},
      {"line \"{x:1 2}\"", "t:1: expected '..' or '..<' after the lower bound of a range, found '2'"},
      {"type g = alphabet \"ab\"\nline \"{x:g}\"", "t:2: a capture cannot be of an alphabet type"},
      {"line \"{x:alphabet \\\"ab\\\"}\"", "t:1: a capture cannot be of an alphabet type"},
      {"line \"{x:foo}\"", "t:1: unknown type 'foo'"},
      // Errors inside the type text are reported at the pattern's line, even
      // when the type text holds an escaped newline.
      {"\n\nline \"{x:\\n&}\"", "t:3: unexpected character '&'"},
      {"\n\nline \"{x:\\n1..\\n(}\"", "t:3: expected an expression, found end of spec"},
      {"sections { \"{x\" }", "t:1: unterminated capture in pattern \"{x\""},
      // Structural errors come before type errors of earlier captures.
      {"line \"{x:foo} {y\"", "t:1: unterminated capture in pattern \"{x:foo} {y\""},
  };
  SpecTest::expect_outcomes(cases);
}

}  // namespace
