// Statement grammar: every statement form and option, placement rules,
// blocks, format lines and repeat numbering.
#include "instance/spec/compile.h"

#include "spec-test-util.h"

using namespace Tarvane::Instance;

namespace {

const char* const everyForm = R"(format tsp-lib.2
comment "#" "%"
stop "EOF"
tokens ":"
separators ","
ignore trailing
param n = 3
param m
type idx = 1..n
type sym = alphabet ".#" blank " " strip "|" base -1
count1: int
a[n]: idx
b[n][n]: int layout 1 offset 0
grid[2][3]: sym
title: rest
list xs: int until eol offset 1
list ys: 0.. until 0
line "NODES {k:int}"
find "EDGES ..."
skip line
skip n + 1 lines
expect "A" "B"
repeat k as recs { each rec index 1 v: int repeat 2 { w: int } }
repeat until eof { word1: word }
repeat until "END" "EOF" store endtok { z: int }
sections until "EOF" store tok skip other { "A {q:int}" optional last { r: int } "B" "C" last }
if n > 2 { let t = 1 } else if n > 1 { let t = 2 } else { let t = 3 }
let s = sum(x in a: x)
check all(x in a: x >= 1) "bad a"
instances { inst: int }
)";

TEST(SpecStatements, EveryFormCompilesToItsRecord) {
  // The source name is kept exactly as given and reported by spec_source.
  auto spec = compile_spec(everyForm, "every.spec");
  EXPECT_EQ(spec_source(*spec), "every.spec");
  EXPECT_EQ(spec_format(*spec), "tsp-lib.2");
  const StatementList& s = spec->statements;
  const StatementKind kinds[] = {
      StatementKind::Comment, StatementKind::Stop,   StatementKind::Tokens, StatementKind::Separators,
      StatementKind::Ignore,  StatementKind::Param,  StatementKind::Param,  StatementKind::Type,
      StatementKind::Type,    StatementKind::Field,  StatementKind::Field,  StatementKind::Field,
      StatementKind::Field,   StatementKind::Field,  StatementKind::List,   StatementKind::List,
      StatementKind::Line,    StatementKind::Find,   StatementKind::Skip,   StatementKind::Skip,
      StatementKind::Expect,  StatementKind::Repeat, StatementKind::Repeat, StatementKind::Repeat,
      StatementKind::Sections, StatementKind::If,    StatementKind::Let,    StatementKind::Check,
      StatementKind::Instances};
  ASSERT_EQ(s.size(), std::size(kinds));
  for (std::size_t i = 0; i < s.size(); ++i) EXPECT_EQ(s[i]->kind, kinds[i]) << "statement " << i;

  EXPECT_EQ(s[0]->literals, (std::vector<std::string>{"#", "%"}));
  EXPECT_EQ(s[0]->line, 2);
  EXPECT_EQ(s[2]->chars, ":");
  EXPECT_EQ(s[5]->name, "n");
  ASSERT_TRUE(s[5]->main);
  EXPECT_EQ(s[5]->main->intValue, 3);
  EXPECT_FALSE(s[6]->main);
  // a is s[10] because count1 is s[9]. Its type keeps a pointer to the Type statement s[7] of idx,
  // which points into the statement list of the compiled spec.
  const Statement& a = *s[10];
  EXPECT_EQ(a.dims.size(), 1u);
  EXPECT_EQ(a.type.typeName, "idx");
  EXPECT_EQ(a.type.definition, s[7].get());
  const Statement& b = *s[11];
  EXPECT_EQ(b.dims.size(), 2u);
  // "layout 1" is stored in main and "offset 0" in offset.
  ASSERT_TRUE(b.main && b.offset);
  const Statement& grid = *s[12];
  EXPECT_EQ(grid.type.kind, BaseKind::Alphabet);
  EXPECT_EQ(grid.type.base, -1);
  EXPECT_EQ(grid.type.blankSymbols, " ");
  EXPECT_EQ(grid.type.stripSymbols, "|");
  EXPECT_TRUE(s[14]->untilEol);
  EXPECT_TRUE(s[14]->offset);
  EXPECT_FALSE(s[15]->untilEol);
  ASSERT_TRUE(s[15]->until);
  // In "0.. until 0" the word until ends the open range, so no upper bound is parsed from it.
  EXPECT_FALSE(s[15]->type.upper);  // `until` ends the range
  // "skip line" gets the literal 1 as its count, while "skip n + 1 lines" keeps the whole infix
  // expression.
  EXPECT_EQ(s[18]->main->intValue, 1);
  EXPECT_EQ(s[19]->main->kind, ExprKind::Infix);
  EXPECT_EQ(s[20]->literals, (std::vector<std::string>{"A", "B"}));

  const Statement& recs = *s[21];
  // Repeats are numbered in text order, nested ones included: recs is 0, the "repeat 2" inside it
  // is 1, and "repeat until eof" is 2.
  EXPECT_EQ(recs.repeatNumber, 0);
  EXPECT_EQ(recs.recordsName, "recs");
  EXPECT_EQ(recs.eachName, "rec");
  EXPECT_EQ(recs.body.size(), 4u);
  EXPECT_EQ(recs.body[3]->repeatNumber, 1);  // nested repeats are numbered in text order
  EXPECT_TRUE(s[22]->untilEof);
  EXPECT_EQ(s[22]->repeatNumber, 2);
  // Both terminating literals are kept in order, together with the name under which the one found
  // is stored.
  EXPECT_TRUE(s[23]->hasTerminators);
  EXPECT_EQ(s[23]->literals, (std::vector<std::string>{"END", "EOF"}));
  EXPECT_EQ(s[23]->storeName, "endtok");

  const Statement& sections = *s[24];
  EXPECT_TRUE(sections.skipOther);
  EXPECT_EQ(sections.storeName, "tok");
  // The three cases are "A" (optional and last, with a one-statement body), "B" (no flags) and "C"
  // (last).
  ASSERT_EQ(sections.cases.size(), 3u);
  EXPECT_TRUE(sections.cases[0].optional);
  EXPECT_TRUE(sections.cases[0].last);
  EXPECT_EQ(sections.cases[0].body.size(), 1u);
  EXPECT_FALSE(sections.cases[1].optional || sections.cases[1].last);
  EXPECT_TRUE(sections.cases[2].last);

  const Statement& cond = *s[25];
  // Each "else if" becomes an If that is the only statement of the enclosing else body, so the
  // chain nests to the right; its innermost else holds the single "let t = 3".
  ASSERT_EQ(cond.elseBody.size(), 1u);  // else-if nests to the right
  EXPECT_EQ(cond.elseBody[0]->kind, StatementKind::If);
  EXPECT_EQ(cond.elseBody[0]->elseBody.size(), 1u);
  EXPECT_EQ(s[27]->message, "bad a");
}

TEST(SpecStatements, FormatLines) {
  // An empty spec has an empty format, the last format line wins, a format line may follow
  // instances, and a format name may be quoted or may hold '-' and '.'.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"# only a comment\n# and another", ""},
      {"format a\nx: int\nformat b", "b"},
      {"format \"my format\"", "my format"},
      {"format a-b.3-c", "a-b.3-c"},
      {"instances { x: int }\nformat late", "late"},
  };
  for (const auto& [text, format] : cases) {
    SCOPED_TRACE(text);
    auto spec = compile_spec(text, "t");
    EXPECT_EQ(spec_format(*spec), format);
  }
  // A spec of comments alone compiles to an empty statement list.
  EXPECT_TRUE(compile_spec("# only a comment", "t")->statements.empty());
}

TEST(SpecStatements, Errors) {
  // Settings, instances and each have fixed places. A type name visible from an enclosing block
  // cannot be defined again inside it, and format is not a statement inside a block. In "format
  // tsp - lib" the name ends at "tsp", so '-' starts the next statement. A missing '}' is reported
  // at the line where the text ends.
  const SpecTest::Case cases[] = {
      {"format :", "t:1: expected a format name, found ':'"},
      {"format tsp - lib", "t:1: expected a statement, found '-'"},
      {"instances { }\nx: int", "t:2: 'instances' must be the last statement of the spec"},
      {"42", "t:1: expected a statement, found '42'"},
      {"foo bar", "t:1: unknown statement 'foo'"},
      {"if 1 {\n format x }", "t:2: unknown statement 'format'"},
      {"x[1: int", "t:1: unknown statement 'x'"},
      {"if 1 { tokens \":\" }", "t:1: the setting 'tokens' must be at the top level of the spec"},
      {"repeat 1 { ignore trailing }", "t:1: the setting 'ignore' must be at the top level of the spec"},
      {"if 1 { instances { } }", "t:1: 'instances' must be at the top level of the spec"},
      {"repeat 2 { each a each b }", "t:1: 'each' must be the first statement of a repeat, and comes at most once"},
      {"repeat 2 { }\neach a", "t:2: 'each' must be the first statement of a repeat, and comes at most once"},
      {"repeat 2 { x: int each a }", "t:1: 'each' must be the first statement of a repeat, and comes at most once"},
      {"repeat 2 { if 1 { each a } }", "t:1: 'each' must be the first statement of a repeat, and comes at most once"},
      {"repeat 2 {\n x: int\n", "t:3: missing '}'"},
      {"sections { \"A\"", "t:1: missing '}'"},
      {"g[2]: alphabet \"ab\"", "t:1: an alphabet type needs a two-dimensional array"},
      {"r[2]: rest", "t:1: 'rest' values cannot be arrays"},
      {"w[2][2]: word layout 1", "t:1: 'layout' needs a two-dimensional array of numbers"},
      {"w[2]: int layout 1", "t:1: 'layout' needs a two-dimensional array of numbers"},
      {"w: word offset 1", "t:1: 'offset' needs numbers"},
      {"list l: rest until eol", "t:1: a list cannot be of 'rest' or of an alphabet type"},
      {"list l: int eol", "t:1: expected 'until', found 'eol'"},
      {"param _", "t:1: '_' cannot be defined here"},
      {"let _ = 1", "t:1: '_' cannot be defined here"},
      {"type int = 1..2", "t:1: 'int' is a base type"},
      {"type alphabet = int", "t:1: 'alphabet' is a base type"},
      {"type t = int\ntype t = word", "t:2: the type 't' is already defined"},
      {"type t = int\nrepeat 2 { type t = int }", "t:2: the type 't' is already defined"},
      {"repeat 2 { type t = int if 1 { type t = word } }", "t:1: the type 't' is already defined"},
      {"skip 2 line", "t:1: expected 'lines', found 'line'"},
      {"if 1 { } else x", "t:1: expected '{', found 'x'"},
      {"ignore", "t:1: expected 'trailing', found end of spec"},
      {"line x", "t:1: expected a line pattern (a string), found 'x'"},
      {"repeat until x { }", "t:1: expected a terminating token (a string), found 'x'"},
      {"sections skip x { }", "t:1: expected 'other', found 'x'"},
      {"tokens 1", "t:1: expected single-character tokens (a string), found '1'"},
      {"separators x", "t:1: expected separator characters (a string), found 'x'"},
      {"comment", "t:1: expected a line prefix (a string), found end of spec"},
      {"expect 1", "t:1: expected a literal token (a string), found '1'"},
      {"param 1", "t:1: expected a parameter name, found '1'"},
      {"type 1 = int", "t:1: expected a type name, found '1'"},
      {"repeat 1 as 2 { }", "t:1: expected a name for the records, found '2'"},
      {"repeat 1 { each 2 }", "t:1: expected a name for each record, found '2'"},
      {"x int", "t:1: unknown statement 'x'"},
  };
  SpecTest::expect_outcomes(cases);
}

// An error about a construct is reported at the construct's line, even when
// the token that ends it (and that the parser looks at) is on a later line.
TEST(SpecStatements, ErrorsAtTheLineOfTheConstruct) {
  // Each case puts the token that ends the construct on a later line, and the expected message
  // still names the construct's first line.
  const SpecTest::Case cases[] = {
      {"x: int\nn: intt\nm: int", "t:2: unknown type 'intt'"},
      {"x: int\n\nm: 0..<\ny: int", "t:3: '..<' needs an upper bound"},
      {"m: ..\n\ny: int", "t:1: a range needs a lower or an upper bound"},
      {"let _\n= 1", "t:1: '_' cannot be defined here"},
      {"param tarvane.x\nx: int", "t:1: 'tarvane.x' cannot be defined: names starting with 'tarvane.' are Tarvane "
                                   "constants"},
      {"type int\n= 1..2", "t:1: 'int' is a base type"},
      {"type t = int\ntype t\n= word", "t:2: the type 't' is already defined"},
      {"g[2]: alphabet \"ab\"\nx: int", "t:1: an alphabet type needs a two-dimensional array"},
      {"r[2]:\nrest\nx: int", "t:2: 'rest' values cannot be arrays"},
      {"list l: rest\nuntil eol", "t:1: a list cannot be of 'rest' or of an alphabet type"},
      {"repeat 2 { x: int\neach\ne }", "t:2: 'each' must be the first statement of a repeat, and comes at most once"},
      {"repeat 2 { instances\n{ } }", "t:1: 'instances' must be at the top level of the spec"},
      {"check all(_\nin 1: 1)", "t:1: '_' cannot be bound"},
      {"check all(x in 1: all(x\nin 1: 1))", "t:1: 'x' is already bound by an enclosing comprehension"},
  };
  SpecTest::expect_outcomes(cases);
}

TEST(SpecStatements, ValidPlacements) {
  // layout and offset are clauses only after a declaration's type; at the start of a statement
  // they are ordinary names. A type defined in a block may be defined again after the block
  // closes.
  const char* cases[] = {
      "x: int\nlayout: int",          // `layout` starting a declaration is not a clause
      "x: int\noffset[2]: int",       // nor is `offset`
      "m[2][2]: int layout 0\nlayout: int",
      "g[2][2]: alphabet \"ab\"",
      "r: rest",
      "repeat 2 { type t = int }\ntype t = word",  // a type may be redefined after its block closed
      "repeat 2 { each e }",
      "repeat 2 { each e x: int }\nrepeat 3 { each f }",
      "sections { }",
      "sections { \"A\" { } \"B\" optional }",
      "if 1 { } else { }",
      "if 1 { } else if 2 { } else if 3 { } else { }",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(SpecTest::error_of(text), "compiled");
  }
}

TEST(SpecStatements, BlockNestingLimit) {
  auto nested = [](int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "if 1 {\n";
    for (int i = 0; i < depth; ++i) s += "}";
    return s;
  };
  EXPECT_EQ(SpecTest::error_of(nested(256)), "compiled");
  EXPECT_EQ(SpecTest::error_of(nested(257)), "t:258: blocks are nested too deeply");
  // An else-if chain counts like nested blocks.
  std::string chain = "if 1 { }";
  for (int i = 0; i < 300; ++i) chain += " else if 1 { }";
  EXPECT_EQ(SpecTest::error_of(chain), "t:1: blocks are nested too deeply");
}

}  // namespace
