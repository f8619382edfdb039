// Types: base names, ranges and their bounds, alphabets, named types.
#include "instance/spec/compile.h"

#include "spec-test-util.h"

using namespace Tarvane::Instance;

namespace {

const TypeSpec& last_type(const std::shared_ptr<const SpecImpl>& spec) { return spec->statements.back()->type; }

TEST(SpecTypes, RangesTakeTheBoundsThatArePresent) {
  struct {
    const char* text;
    // Each row says whether the compiled type has a lower bound, an upper bound, and uses the
    // '..<' form; only "x: 0..<5" sets exclusive.
    bool lower, upper, exclusive;
  } cases[] = {
      {"param n\nx: 1..n", true, true, false},
      {"param n\nx: ..n", false, true, false},
      {"x: 0..<5", true, true, true},
      {"x: -3..", true, false, false},
      {"list l: 1.. until eol", true, false, false},
      {"param n\nlist l: 1..n until eol", true, true, false},
      {"x: 1..\ny: int", true, false, false},  // the next declaration is not an upper bound
      {"x: (1)..(2)", true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto spec = compile_spec(c.text, "t");
    // When the text also declares "y: int", the range under test is the first statement, x, so the
    // check picks front(); "x: 1..\ny: int" must give x a lower bound only.
    const Statement& s = *(std::string(c.text).find("y: int") != std::string::npos ? spec->statements.front()
                                                                                    : spec->statements.back());
    // Every case is a range, and a range compiles to the Int kind.
    EXPECT_EQ(s.type.kind, BaseKind::Int);
    EXPECT_EQ(s.type.lower != nullptr, c.lower);
    EXPECT_EQ(s.type.upper != nullptr, c.upper);
    EXPECT_EQ(s.type.exclusive, c.exclusive);
  }
}

TEST(SpecTypes, BaseKindsAndNamedTypes) {
  const std::pair<const char*, BaseKind> cases[] = {
      {"x: int", BaseKind::Int},     {"x: float", BaseKind::Float}, {"x: num", BaseKind::Num},
      {"x: word", BaseKind::Word},   {"x: rest", BaseKind::Rest},
      {"type w = word\nx: w", BaseKind::Word},
      {"type r = 1..3\ntype s = r\nx: s", BaseKind::Int},
  };
  for (const auto& [text, kind] : cases) {
    SCOPED_TRACE(text);
    // Named types resolve through chains: in "type s = r" with r = 1..3, s still reports Int.
    EXPECT_EQ(last_type(compile_spec(text, "t")).kind, kind);
  }
  // A named range keeps its bounds in the definition only.
  auto spec = compile_spec("type r = 1..3\nx: r", "t");
  const TypeSpec& named = last_type(spec);
  // x itself has no bounds; they are reached only through the definition pointer, which is the
  // first statement (the type r line).
  EXPECT_FALSE(named.isRange());
  EXPECT_EQ(named.definition, spec->statements[0].get());
  EXPECT_TRUE(named.definition->type.isRange());
  // The newest visible definition wins, and a block's types end with it.
  auto scoped = compile_spec("repeat 1 { type t = word\n y: t }\ntype t = float\nz: t", "t");
  // statements[0] is the repeat block and body[1] its y declaration, so y sees the block's t =
  // word, while z after the block sees t = float.
  EXPECT_EQ(scoped->statements[0]->body[1]->type.kind, BaseKind::Word);
  EXPECT_EQ(last_type(scoped).kind, BaseKind::Float);
}

TEST(SpecTypes, AlphabetOptions) {
  // strip and base each appear twice, so the later value of each must be the one kept.
  auto spec = compile_spec("g[2][2]: alphabet \"ab\" strip \"|\" blank \".\" strip \"-\" base 7 base -1", "t");
  const TypeSpec& t = last_type(spec);
  EXPECT_EQ(t.kind, BaseKind::Alphabet);
  EXPECT_EQ(t.symbols, "ab");
  EXPECT_EQ(t.stripSymbols, "-");  // a later option replaces an earlier one
  EXPECT_EQ(t.blankSymbols, ".");
  EXPECT_EQ(t.base, -1);
  // With no base option the base is 1.
  EXPECT_EQ(last_type(compile_spec("g[2][2]: alphabet \"ab\"", "t")).base, 1);
  // An option word that starts a declaration ends the alphabet.
  auto next = compile_spec("g[2][2]: alphabet \"ab\"\nbase: int", "t");
  // "base" at the start of the next line opens the declaration "base: int" instead of being read
  // as an alphabet option, so there are two statements.
  EXPECT_EQ(next->statements.size(), 2u);
}

TEST(SpecTypes, Errors) {
  const SpecTest::Case cases[] = {
      {"x: ..", "t:1: a range needs a lower or an upper bound"},
      {"x: 0..<\nline \"a\"", "t:1: '..<' needs an upper bound"},
      {"x: 0..<", "t:1: '..<' needs an upper bound"},
      {"x: foo\ny: int", "t:1: unknown type 'foo'"},
      {"x: foo", "t:1: unknown type 'foo'"},
      {"x: 1 + 2 int", "t:1: expected '..' or '..<' after the lower bound of a range, found 'int'"},
      {"x: n + 1", "t:1: expected '..' or '..<' after the lower bound of a range, found end of spec"},
      {"g[2][2]: alphabet \"ab\" base x", "t:1: expected an integer, found 'x'"},
      {"g[2][2]: alphabet \"ab\" base - x", "t:1: expected an integer, found 'x'"},
      {"g[2][2]: alphabet \"ab\" base 1.5", "t:1: expected an integer, found '1.5'"},
      {"g[2][2]: alphabet 5", "t:1: expected an alphabet (a string), found '5'"},
      {"g[2][2]: alphabet \"ab\" blank 5", "t:1: expected blank symbols (a string), found '5'"},
      {"g[2][2]: alphabet \"ab\" strip x", "t:1: expected symbols to strip (a string), found 'x'"},
      {"x: ", "t:1: expected an expression, found end of spec"},
  };
  SpecTest::expect_outcomes(cases);
}

}  // namespace
