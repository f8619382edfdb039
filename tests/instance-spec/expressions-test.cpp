// Expressions: precedence and associativity, constants, calls with their
// arity rules, comprehensions and the nesting limit.
#include "instance/spec/expressions.h"

#include "spec-test-util.h"

using namespace Tarvane::Instance;

namespace {

std::string show(const Expr& e);

// Joins the pieces with blanks between parentheses.
std::string node(std::initializer_list<std::string> pieces) {
  // The size check on the next lines relies on s starting with exactly one '(' so a blank goes
  // before every piece but the first: node({"+", "1", "2"}) gives "(+ 1 2)", and node({}) gives
  // "()".
  std::string s(1, '(');
  for (const std::string& p : pieces) {
    if (s.size() > 1) s += ' ';
    s += p;
  }
  s += ')';
  return s;
}

// Renders a parsed tree as a prefix S-expression so a whole parse can be compared with one string.
// Each case reads the children its kind is expected to have: two for Infix, Index and
// Comprehension, and one for Prefix and Field.
std::string show(const Expr& e) {
  switch (e.kind) {
    case ExprKind::IntLiteral: return std::to_string(e.intValue);
    // Number literals get a '#' mark to keep them apart from integers, and std::to_string prints
    // six decimals, so 1.5 shows as "#1.500000".
    case ExprKind::NumberLiteral: return std::string(1, '#').append(std::to_string(e.numberValue));
    case ExprKind::StringLiteral: return std::string(1, '"').append(e.text).append(1, '"');
    case ExprKind::Name: return e.text;
    case ExprKind::Infix: return node({e.text, show(*e.children[0]), show(*e.children[1])});
    // The "u" suffix tells unary operators from infix ones with the same symbol: "-2" shows as
    // "(-u 2)" while "a - b" shows as "(- a b)".
    case ExprKind::Prefix: return node({e.text + "u", show(*e.children[0])});
    case ExprKind::Index: return node({"[]", show(*e.children[0]), show(*e.children[1])});
    case ExprKind::Field: return node({".", show(*e.children[0]), e.text});
    case ExprKind::Comprehension:
      // The function name comes first, then the bound variable, then child 0 (the collection) and
      // child 1 (the body): "count(x in a: x > 0)" gives "(count x a (> x 0))".
      return node({e.text, e.variable, show(*e.children[0]), show(*e.children[1])});
    // Plain calls carry a "call" marker and any number of arguments, so "count(x)" ("(call count
    // x)") cannot be confused with a comprehension.
    case ExprKind::Call: {
      std::string s = "(call " + e.text;
      for (const ExprPtr& c : e.children) s.append(1, ' ').append(show(*c));
      return s + ")";
    }
  }
  // Reached only for a kind the switch does not list; "?" then fails the comparison instead of
  // leaving the function without a value.
  return "?";
}

// Parses one expression on its own, without the statement parser or the
// static checks, and requires it to use the whole text.
std::string parse(const std::string& text) {
  try {
    SpecParser p(tokenize(text, 1));
    ExprPtr e = parseExpression(p, 0);
    // Without this check an input whose prefix parses would pass, e.g. "a b" would show as just
    // "a".
    if (!p.cursor.atEnd()) return "trailing " + describe(p.cursor.current());
    // A counter left above 0 would make later expressions parsed by the same parser hit the
    // nesting limit early; the last NestingLimit case checks the same thing through the full
    // compiler.
    EXPECT_EQ(p.exprDepth, 0) << "the depth counter must return to 0";
    return show(*e);
  } catch (const CompileError& e) {
    // Errors come back in the same "LINE: MESSAGE" text the expected strings use, so successes and
    // failures compare through one return value.
    return std::to_string(e.line) + ": " + e.message;
  }
}

TEST(SpecExpressions, PrecedenceAndAssociativity) {
  // The cases fix the grammar: '-' is left-associative and '^' right-associative; '^' binds
  // tighter than a prefix minus on its left, yet its right operand may start with one; '||' is
  // below '&&', '==' and '!=' are below '<' and '>=', and '%' shares the level of '*'; postfix
  // '[]' and '.' bind tighter than any prefix operator.
  const std::pair<const char*, const char*> cases[] = {
      {"1 - 2 - 3", "(- (- 1 2) 3)"},
      {"2 ^ 3 ^ 2", "(^ 2 (^ 3 2))"},
      {"-2 ^ 2", "(-u (^ 2 2))"},
      {"a ^ -b", "(^ a (-u b))"},
      {"p || q && r", "(|| p (&& q r))"},
      {"x == y < z", "(== x (< y z))"},
      {"a + b * c % d", "(+ a (% (* b c) d))"},
      {"!a == b", "(== (!u a) b)"},
      {"-a[0]", "(-u ([] a 0))"},
      {"a.b[1].c", "(. ([] (. a b) 1) c)"},
      {"(a + b) * c", "(* (+ a b) c)"},
      {"(e)[0]", "([] e 0)"},
      {"\"s\".x", "(. \"s\" x)"},
      {"1.5 + \"t\"", "(+ #1.500000 \"t\")"},
      {"a != b >= c", "(!= a (>= b c))"},
  };
  for (const auto& [text, tree] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parse(text), tree);
  }
}

TEST(SpecExpressions, ConstantsCallsAndComprehensions) {
  const std::pair<const char*, const char*> cases[] = {
      {"tarvane.int_max", "2147483646"},
      {"tarvane.int_min", "-2147483646"},
      {"count(x in a: x > 0)", "(count x a (> x 0))"},
      {"count(x)", "(call count x)"},
      {"sum(x in a: sum(y in x: y))", "(sum x a (sum y x y))"},
      {"count(x in a: 1) + count(x in b: 2)", "(+ (count x a 1) (count x b 2))"},
      {"all(r in recs: r.v > 0)", "(all r recs (> (. r v) 0))"},
      {"any(r in recs: 1)", "(any r recs 1)"},
      {"min(a, b, 3)", "(call min a b 3)"},
      {"max(a)", "(call max a)"},
      {"sum(a, b)", "(call sum a b)"},
      {"distinct(a)", "(call distinct a)"},
      {"size(a[0])", "(call size ([] a 0))"},
      {"defined(x)", "(call defined x)"},
  };
  for (const auto& [text, tree] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parse(text), tree);
  }
}

TEST(SpecExpressions, Errors) {
  const std::pair<const char*, const char*> cases[] = {
      {"tarvane.foo", "1: unknown Tarvane constant 'tarvane.foo' (known: tarvane.int_max, tarvane.int_min)"},
      {"sum()", "1: wrong arguments for function 'sum'"},
      {"size(a, b)", "1: wrong arguments for function 'size'"},
      {"defined(a[0])", "1: wrong arguments for function 'defined'"},
      {"count()", "1: wrong arguments for function 'count'"},
      {"min()", "1: wrong arguments for function 'min'"},
      {"min(x in a: x)", "1: expected ')', found 'in'"},
      {"all(a)", "1: 'all' needs the form all(x in a: e)"},
      {"any(\n)", "1: 'any' needs the form any(x in a: e)"},
      {"foo(1)", "1: unknown function 'foo'"},
      {"sum(x in a)", "1: expected ':', found ')'"},
      {"count(x in a: count(x in b: 1))", "1: 'x' is already bound by an enclosing comprehension"},
      {"count(_ in a: 1)", "1: '_' cannot be bound"},
      {"count(tarvane.x in a: 1)",
       "1: 'tarvane.x' cannot be defined: names starting with 'tarvane.' are Tarvane constants"},
      {"(1", "1: expected ')', found end of spec"},
      {")", "1: expected an expression, found ')'"},
      {"a[1", "1: expected ']', found end of spec"},
      {"a.1", "1: expected a field name, found '1'"},
      {"1 +\n", "2: expected an expression, found end of spec"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parse(text), message);
  }
}

TEST(SpecExpressions, NestingLimit) {
  // A chain of 255 '+' operators still parses while 256 hit the limit, the same boundary as 255
  // against 256 parentheses, so each operator of an unfinished chain counts one level.
  auto chain = [](int operators) {
    std::string s = "1";
    for (int i = 0; i < operators; ++i) s += " + 1";
    return s;
  };
  auto parens = [](int depth) { return std::string(depth, '(') + "1" + std::string(depth, ')'); };
  const std::string tooDeep = "1: expressions are nested too deeply";
  // Only the start is compared, since the full tree of 255 operators is long.
  EXPECT_EQ(parse(chain(255)).substr(0, 3), "(+ ");
  EXPECT_EQ(parse(chain(256)), tooDeep);
  EXPECT_EQ(parse(parens(255)), "1");
  EXPECT_EQ(parse(parens(256)), tooDeep);
  // 200000 prefix minus signs and 200000 unclosed parentheses must stop at the limit with an
  // error, long before the end of the text.
  EXPECT_EQ(parse(std::string(200000, '-') + "1"), tooDeep);
  EXPECT_EQ(parse(std::string(200000, '(')), tooDeep);
  // Postfix indexes count towards the limit too: 300 of them exceed it.
  std::string indexes = "a";
  for (int i = 0; i < 300; ++i) indexes += "[0]";
  EXPECT_EQ(parse(indexes), tooDeep);
  // Two long chains one after the other: the depth returns to 0 in between.
  EXPECT_EQ(SpecTest::error_of("let a = " + chain(255) + "\nlet b = " + chain(255)), "compiled");
}

}  // namespace
