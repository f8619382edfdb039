// Expression parser.
#include "instance/spec/expressions.h"

#include <algorithm>
#include <string_view>

namespace Tarvane::Instance {

namespace {

// One entry of the infix table: the operator's token text, the operator node it builds, and how
// tightly it binds, where a higher number binds tighter.
struct InfixOp {
  std::string_view text;
  Op op;
  int precedence;
};

// Precedence runs from || (1, loosest) to * / % (6, tightest). Power is not listed because
// parseUnary handles '^' itself, so it binds tighter than every entry here and associates to the
// right.
constexpr InfixOp infixOps[] = {
    {"||", Op::Or, 1}, {"&&", Op::And, 2}, {"==", Op::Eq, 3}, {"!=", Op::Ne, 3}, {"<", Op::Lt, 4},
    {">", Op::Gt, 4},  {"<=", Op::Le, 4},  {">=", Op::Ge, 4}, {"+", Op::Add, 5}, {"-", Op::Sub, 5},
    {"*", Op::Mul, 6}, {"/", Op::Div, 6},  {"%", Op::Mod, 6}};

// Returns the matching entry when the current token is a symbol, or null otherwise; null ends the
// operator loop in parseExpression. The lexer already emits "<=" and ">=" as single symbols, so
// "<" never matches the first half of them.
const InfixOp* infix_at(const TokenCursor& c) {
  if (c.current().kind != TokenKind::Symbol) return nullptr;
  for (const InfixOp& o : infixOps)
    if (o.text == c.current().text) return &o;
  return nullptr;
}

struct Constant {
  std::string_view name;
  std::int64_t value;
};
// These are the only names accepted after the `tarvane.` prefix; parsePrimary turns each one into
// an IntLiteral with the listed value.
constexpr Constant constants[] = {{"tarvane.int_max", 2147483646}, {"tarvane.int_min", -2147483646}};
constexpr std::string_view constantPrefix = "tarvane.";

// Sets only the kind and the line; callers attach the children and then call sealed on composite
// nodes.
ExprPtr make(ExprKind kind, std::int32_t line) {
  auto e = std::make_unique<Expr>();
  e->kind = kind;
  e->line = line;
  return e;
}

// The depth counter bounds how deep the parser itself recurses, but a chain of
// operators gives its levels back once it is complete, so chains nested in
// parentheses could still build a tree far deeper than the counter allows.
// Every later pass (static checks, evaluation, destruction) recurses over the
// tree, so its height is bounded too.
constexpr std::int32_t maxTreeHeight = 4 * nestingLimit;

// The height is one more than the tallest child, so an Infix node whose children have heights 3
// and 5 gets 6. It must run after all children are attached, and it fails at the current token
// once the height passes maxTreeHeight.
ExprPtr sealed(SpecParser& p, ExprPtr e) {
  std::int32_t below = 0;
  for (const ExprPtr& c : e->children) below = std::max(below, c->height);
  e->height = below + 1;
  if (e->height > maxTreeHeight) p.cursor.fail("expressions are nested too deeply");
  return e;
}

// Only these four names are tried in the form f(x in a: e), and only when the two tokens after '('
// are a name followed by `in`; count and sum may also be called normally.
bool comprehension_function(std::string_view f) { return f == "count" || f == "all" || f == "any" || f == "sum"; }

// The compile-time rule of each built-in function for the call form.
void check_call(const Expr& call, std::int32_t line) {
  const std::string& f = call.text;
  const std::size_t n = call.children.size();
  // all and any exist only as comprehensions, so reaching the plain call form is always an error
  // for them.
  if (f == "all" || f == "any") compile_error(line, "'" + f + "' needs the form " + f + "(x in a: e)");
  bool ok;
  // size and count take exactly one argument; defined takes one bare name, so defined(a.b) fails;
  // min, max, sum and distinct take one or more. compile_error never returns, so ok is set on
  // every path that reaches the final test.
  if (f == "size" || f == "count") ok = n == 1;
  else if (f == "defined") ok = n == 1 && call.children[0]->kind == ExprKind::Name;
  else if (f == "min" || f == "max" || f == "sum" || f == "distinct") ok = n >= 1;
  else compile_error(line, "unknown function '" + f + "'");
  if (!ok) compile_error(line, "wrong arguments for function '" + f + "'");
}

// Entered with 'f(' already consumed and the cursor on the variable; reads `x in collection: body
// )`.
ExprPtr parseComprehension(SpecParser& p, std::string function, std::int32_t line) {
  TokenCursor& c = p.cursor;
  std::int32_t varLine = c.line();
  std::string var = c.readName("a name");
  check_defined_name(var, varLine);
  if (var == "_") compile_error(varLine, "'_' cannot be bound");
  // boundNames holds exactly the variables of the enclosing comprehensions, so an inner
  // comprehension cannot reuse an outer variable.
  for (const std::string& b : p.boundNames)
    if (b == var) compile_error(varLine, "'" + var + "' is already bound by an enclosing comprehension");
  c.expectWord("in");
  ExprPtr collection = parseExpression(p, 0);
  c.expectSymbol(":");
  // The variable is pushed only around the body, so it is unbound inside the collection; the
  // collection can therefore be a comprehension that reuses the same name.
  p.boundNames.push_back(var);
  ExprPtr body = parseExpression(p, 0);
  p.boundNames.pop_back();
  c.expectSymbol(")");
  // Unlike boundNames, this record is never popped, so it lists every comprehension variable of
  // the whole spec.
  p.comprehensionNames.emplace_back(var, varLine);
  ExprPtr e = make(ExprKind::Comprehension, line);
  e->text = std::move(function);
  e->variable = std::move(var);
  // The layout is children[0] = collection and children[1] = body, with text holding the function
  // name.
  e->children.push_back(std::move(collection));
  e->children.push_back(std::move(body));
  return sealed(p, std::move(e));
}

ExprPtr parsePrimary(SpecParser& p) {
  TokenCursor& c = p.cursor;
  const Token& t = c.current();
  const std::int32_t line = t.line;
  switch (t.kind) {
    case TokenKind::Int: {
      ExprPtr e = make(ExprKind::IntLiteral, line);
      e->intValue = t.intValue;
      c.advance();
      return e;
    }
    case TokenKind::Number: {
      ExprPtr e = make(ExprKind::NumberLiteral, line);
      e->numberValue = t.numberValue;
      c.advance();
      return e;
    }
    case TokenKind::String: {
      ExprPtr e = make(ExprKind::StringLiteral, line);
      e->text = t.text;
      c.advance();
      return e;
    }
    case TokenKind::Symbol:
      // A parenthesised expression returns the inner node itself, so parentheses add no node and
      // no height to the tree.
      if (t.text == "(") {
        c.advance();
        ExprPtr e = parseExpression(p, 0);
        c.expectSymbol(")");
        return e;
      }
      break;
    case TokenKind::Name: {
      std::string name = t.text;
      // Any name starting with `tarvane.` must be a listed constant; an unknown one is an error
      // naming the known constants, and it never falls through to a plain Name.
      if (name.compare(0, constantPrefix.size(), constantPrefix) == 0) {
        for (const Constant& k : constants) {
          if (k.name == name) {
            ExprPtr e = make(ExprKind::IntLiteral, line);
            e->intValue = k.value;
            c.advance();
            return e;
          }
        }
        std::string known;
        for (const Constant& k : constants) {
          if (!known.empty()) known += ", ";
          known += k.name;
        }
        c.fail("unknown Tarvane constant '" + name + "' (known: " + known + ")");
      }
      const Token& next = c.peek();
      // The peek decides on a call before anything is consumed; the two advances then skip the
      // name and the '('.
      if (next.kind == TokenKind::Symbol && next.text == "(") {
        c.advance();
        c.advance();
        if (comprehension_function(name) && c.current().kind == TokenKind::Name && c.peek().kind == TokenKind::Name &&
            c.peek().text == "in")
          return parseComprehension(p, std::move(name), line);
        ExprPtr call = make(ExprKind::Call, line);
        call->text = name;
        // An empty argument list gives zero children, which check_call rejects for every known
        // function.
        if (!c.isSymbol(")")) {
          call->children.push_back(parseExpression(p, 0));
          while (c.isSymbol(",")) {
            c.advance();
            call->children.push_back(parseExpression(p, 0));
          }
        }
        c.expectSymbol(")");
        check_call(*call, line);
        return sealed(p, std::move(call));
      }
      ExprPtr e = make(ExprKind::Name, line);
      e->text = std::move(name);
      c.advance();
      return e;
    }
    default:
      break;
  }
  // Every other token, such as ')', an operator, or End, ends up here.
  c.fail("expected an expression, found " + describe(t));
}

}  // namespace

ExprPtr parseUnary(SpecParser& p) {
  TokenCursor& c = p.cursor;
  // Each call takes one level of exprDepth and gives it back just before it returns.
  p.enterNesting(p.exprDepth, "expressions");
  ExprPtr result;
  // A prefix operand is parsed by recursing into parseUnary, so "-a^b" becomes -(a^b) and "--a"
  // becomes two nested prefixes.
  if (c.isSymbol("-") || c.isSymbol("!")) {
    ExprPtr e = make(ExprKind::Prefix, c.line());
    e->op = c.current().text == "-" ? Op::Neg : Op::Not;
    e->text = c.current().text;
    c.advance();
    e->children.push_back(parseUnary(p));
    result = sealed(p, std::move(e));
  } else {
    result = parsePrimary(p);
    int parts = 0;
    // Each postfix part holds one more depth level until the loop ends, so a single chain such as
    // a.b[1].c can have only as many parts as the remaining nesting limit allows. Field and Index
    // nodes take the line of their base.
    while (c.isSymbol("[") || c.isSymbol(".")) {
      p.enterNesting(p.exprDepth, "expressions");
      ++parts;
      if (c.isSymbol(".")) {
        c.advance();
        ExprPtr e = make(ExprKind::Field, result->line);
        e->text = c.readName("a field name");
        e->children.push_back(std::move(result));
        result = sealed(p, std::move(e));
      } else {
        c.advance();
        ExprPtr e = make(ExprKind::Index, result->line);
        e->children.push_back(std::move(result));
        e->children.push_back(parseExpression(p, 0));
        c.expectSymbol("]");
        result = sealed(p, std::move(e));
      }
    }
    p.exprDepth -= parts;
    // The left operand keeps its postfix parts, so a.x^2 is (a.x)^2. The right side is parsed by
    // parseUnary, so a^b^c is a^(b^c) and a^-b is accepted.
    if (c.isSymbol("^")) {
      ExprPtr e = make(ExprKind::Infix, result->line);
      e->op = Op::Pow;
      e->text.assign(1, '^');
      c.advance();
      e->children.push_back(std::move(result));
      e->children.push_back(parseUnary(p));
      result = sealed(p, std::move(e));
    }
  }
  --p.exprDepth;
  return result;
}

ExprPtr parseExpression(SpecParser& p, int minPrecedence) {
  TokenCursor& c = p.cursor;
  ExprPtr left = parseUnary(p);
  int operators = 0;
  while (const InfixOp* o = infix_at(c)) {
    // An operator weaker than minPrecedence is left for an outer call to consume.
    if (o->precedence < minPrecedence) break;
    // Each operator of the chain holds a depth level while its right side is parsed; all of them
    // are released together after the loop.
    p.enterNesting(p.exprDepth, "expressions");
    ++operators;
    ExprPtr e = make(ExprKind::Infix, left->line);
    e->op = o->op;
    e->text = std::string(o->text);
    c.advance();
    e->children.push_back(std::move(left));
    // Parsing the right side at precedence + 1 makes equal operators left-associative. For a-b-c,
    // the right call parses b and stops at the second '-' (5 < 6), and the loop then builds
    // (a-b)-c.
    e->children.push_back(parseExpression(p, o->precedence + 1));
    left = sealed(p, std::move(e));
  }
  p.exprDepth -= operators;
  return left;
}

}  // namespace Tarvane::Instance
