// Type parser.
#include "instance/spec/types.h"

#include "instance/spec/expressions.h"

namespace Tarvane::Instance {

// `kind` is written only on a match. `alphabet` is not a base kind here; parseType tests for it
// separately.
bool base_kind_of(std::string_view name, BaseKind& kind) {
  if (name == "int") kind = BaseKind::Int;
  else if (name == "float") kind = BaseKind::Float;
  else if (name == "num") kind = BaseKind::Num;
  else if (name == "word") kind = BaseKind::Word;
  else if (name == "rest") kind = BaseKind::Rest;
  else return false;
  return true;
}

namespace {

void parseAlphabet(SpecParser& p, TypeSpec& type) {
  TokenCursor& c = p.cursor;
  type.kind = BaseKind::Alphabet;
  type.symbols = c.readString("an alphabet");
  // The options may come in any order and repeat, with the later value winning. The loop stops at
  // the next declaration or at any other token.
  while (!p.atDeclarationStart()) {
    if (c.isWord("blank")) {
      c.advance();
      type.blankSymbols = c.readString("blank symbols");
    } else if (c.isWord("strip")) {
      c.advance();
      type.stripSymbols = c.readString("symbols to strip");
    } else if (c.isWord("base")) {
      c.advance();
      bool negative = false;
      if (c.isSymbol("-")) {
        negative = true;
        c.advance();
      }
      // Only an Int token may follow, after an optional `-`: `base -1` stores -1.
      if (c.current().kind != TokenKind::Int) c.fail("expected an integer, found " + describe(c.current()));
      // Int tokens are never negative, so negating one cannot overflow.
      type.base = negative ? -c.current().intValue : c.current().intValue;
      c.advance();
    } else {
      break;
    }
  }
}

// Whether the token after `..` starts an upper bound, rather than the next
// clause or statement.
bool starts_upper_bound(const SpecParser& p) {
  // This decides whether an upper bound follows `..`: `1..n` parses n as the upper bound, while
  // `1..` followed by `offset` or a statement keyword leaves the upper bound empty.
  const Token& t = p.cursor.current();
  switch (t.kind) {
    case TokenKind::Int:
    case TokenKind::Number:
    case TokenKind::String: return true;
    case TokenKind::Symbol: return t.text == "!" || t.text == "(" || t.text == "-";
    case TokenKind::Name:
      return !is_statement_keyword(t.text) && t.text != "until" && t.text != "offset" && t.text != "layout" &&
             !p.atDeclarationStart();
    default: return false;
  }
}

}  // namespace

TypeSpec parseType(SpecParser& p) {
  TokenCursor& c = p.cursor;
  TypeSpec type;
  const Token& t = c.current();
  if (t.kind == TokenKind::Name) {
    // Lookup order is base type, then `alphabet`, then a visible named type. A named type copies
    // the definition's kind and alphabet fields and leaves its bounds empty.
    if (base_kind_of(t.text, type.kind)) {
      c.advance();
      return type;
    }
    if (t.text == "alphabet") {
      c.advance();
      parseAlphabet(p, type);
      return type;
    }
    if (const Statement* def = p.visibleType(t.text)) {
      type.kind = def->type.kind;
      type.symbols = def->type.symbols;
      type.blankSymbols = def->type.blankSymbols;
      type.stripSymbols = def->type.stripSymbols;
      type.base = def->type.base;
      type.definition = def;
      type.typeName = t.text;
      c.advance();
      return type;
    }
  }
  // Anything else is a range. A leading `..` means there is no lower bound, as in `..5`.
  if (!c.isSymbol("..") && !c.isSymbol("..<")) {
    type.lower = parseExpression(p, 0);
    if (!c.isSymbol("..") && !c.isSymbol("..<")) {
      // A lone name not followed by `..` is reported as an unknown type rather than a malformed
      // range.
      if (type.lower->kind == ExprKind::Name)
        compile_error(type.lower->line, "unknown type '" + type.lower->text + "'");
      c.fail("expected '..' or '..<' after the lower bound of a range, found " + describe(c.current()));
    }
  }
  // A missing bound is reported at the line of the `..` or `..<`, not at the
  // line of whatever follows the range.
  const std::int32_t rangeLine = c.line();
  type.exclusive = c.isSymbol("..<");
  c.advance();
  if (starts_upper_bound(p)) type.upper = parseExpression(p, 0);
  // `0..<n` is accepted, but `0..<` and a bare `..` are errors.
  if (type.exclusive && !type.upper) compile_error(rangeLine, "'..<' needs an upper bound");
  if (!type.lower && !type.upper) compile_error(rangeLine, "a range needs a lower or an upper bound");
  type.kind = BaseKind::Int;
  return type;
}

}  // namespace Tarvane::Instance
