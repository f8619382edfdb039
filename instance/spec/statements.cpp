// Statement parser.
#include "instance/spec/statements.h"

#include "instance/spec/expressions.h"
#include "instance/spec/patterns.h"
#include "instance/spec/types.h"

namespace Tarvane::Instance {

namespace {

// Errors about a name being defined are reported at the name's line, not at
// the line of the token after it.
std::string readDefiningName(SpecParser& p, std::string_view what, bool noUnderscore) {
  // The line is taken before readName advances the cursor. Params, lets and type names pass
  // noUnderscore; fields, lists, `store`, `as` and `each` names may be "_".
  const std::int32_t line = p.cursor.line();
  std::string name = p.cursor.readName(what);
  check_defined_name(name, line);
  if (noUnderscore && name == "_") compile_error(line, "'_' cannot be defined here");
  return name;
}

// A clause word (`layout`, `offset`) counts only where it does not start the
// next field declaration.
bool atClause(const SpecParser& p, std::string_view word) {
  return p.cursor.isWord(word) && !p.atDeclarationStart();
}

void parseOffsetClause(SpecParser& p, Statement& s) {
  if (!atClause(p, "offset")) return;
  // The kind is tested before the cursor moves, so the error points at the `offset` word. Ranges
  // and named numeric types pass because their kind is Int or another numeric kind; word, rest and
  // alphabet fields fail.
  if (!is_numeric(s.type.kind)) p.cursor.fail("'offset' needs numbers");
  p.cursor.advance();
  s.offset = parseExpression(p, 0);
}

void parseTerminators(SpecParser& p, Statement& s) {
  TokenCursor& c = p.cursor;
  // The first terminator is required. Any further string tokens directly after it join the list.
  // In a sections statement each `until` clause comes back here and appends to the same literals.
  s.hasTerminators = true;
  s.literals.push_back(c.readString("a terminating token"));
  while (c.current().kind == TokenKind::String) {
    s.literals.push_back(c.current().text);
    c.advance();
  }
  if (c.isWord("store")) {
    c.advance();
    s.storeName = readDefiningName(p, "a name", false);
  }
}

// Reads one required string and any strings that follow it. Comment and stop prefixes and `expect`
// tokens use this.
void readStrings(SpecParser& p, Statement& s, std::string_view what) {
  TokenCursor& c = p.cursor;
  s.literals.push_back(c.readString(what));
  while (c.current().kind == TokenKind::String) {
    s.literals.push_back(c.current().text);
    c.advance();
  }
}

LinePattern readPattern(SpecParser& p) {
  // The line is read before readString advances, so compilePattern reports pattern errors at the
  // string's own line.
  const std::int32_t line = p.cursor.line();
  std::string text = p.cursor.readString("a line pattern");
  return compilePattern(p, text, line);
}

void parseField(SpecParser& p, Statement& s) {
  TokenCursor& c = p.cursor;
  s.kind = StatementKind::Field;
  s.line = c.line();
  s.name = readDefiningName(p, "a name", false);
  // Each bracket adds one dimension, outermost first: `grid[r][c]: int` stores two dims.
  while (c.isSymbol("[")) {
    c.advance();
    s.dims.push_back(parseExpression(p, 0));
    c.expectSymbol("]");
  }
  c.expectSymbol(":");
  // Kept so the alphabet and rest errors below point at the type, not at the token after it.
  const std::int32_t typeLine = c.line();
  s.type = parseType(p);
  if (s.type.kind == BaseKind::Alphabet && s.dims.size() != 2)
    compile_error(typeLine, "an alphabet type needs a two-dimensional array");
  if (s.type.kind == BaseKind::Rest && !s.dims.empty()) compile_error(typeLine, "'rest' values cannot be arrays");
  // The clauses are read in a fixed order, `layout` before `offset`. The layout expression is
  // stored in main.
  if (atClause(p, "layout")) {
    if (!is_numeric(s.type.kind) || s.dims.size() != 2) c.fail("'layout' needs a two-dimensional array of numbers");
    c.advance();
    s.main = parseExpression(p, 0);
  }
  parseOffsetClause(p, s);
}

void parseRepeat(SpecParser& p, Statement& s) {
  TokenCursor& c = p.cursor;
  // The number is taken before the body is parsed, so an outer repeat numbers lower than the
  // repeats nested in it. Its hidden count name "#N" comes from this number.
  s.repeatNumber = p.repeatCounter++;
  // There are three count forms: `until eof`, `until` with terminating strings, or a count
  // expression stored in main.
  if (c.isWord("until")) {
    c.advance();
    if (c.isWord("eof")) {
      s.untilEof = true;
      c.advance();
    } else {
      parseTerminators(p, s);
    }
  } else {
    s.main = parseExpression(p, 0);
  }
  if (c.isWord("as")) {
    c.advance();
    s.recordsName = readDefiningName(p, "a name for the records", false);
  }
  // parseStatement copies this flag and clears it, so only the body's first statement may be
  // `each`. The flag is reset afterwards because an empty body never consumes it, and it would
  // otherwise leak to the next statement.
  p.eachAllowed = true;
  s.body = parseBlock(p);
  p.eachAllowed = false;
  if (!s.body.empty() && s.body.front()->kind == StatementKind::Each) s.eachName = s.body.front()->name;
}

void parseSections(SpecParser& p, Statement& s) {
  TokenCursor& c = p.cursor;
  // Any number of `until` and `skip other` clauses may come in any order. The first other name
  // ends them, and then `{` is required.
  while (c.current().kind == TokenKind::Name) {
    if (c.isWord("until")) {
      c.advance();
      parseTerminators(p, s);
    } else if (c.isWord("skip")) {
      c.advance();
      c.expectWord("other");
      s.skipOther = true;
    } else {
      break;
    }
  }
  c.expectSymbol("{");
  while (!c.isSymbol("}")) {
    if (c.atEnd()) c.fail("missing '}'");
    SectionCase sc;
    sc.pattern = readPattern(p);
    // The flags are only accepted in the order optional, repeated, last. A flag out of order is
    // left at the cursor, and the next readPattern fails on it.
    if (c.isWord("optional")) {
      sc.optional = true;
      c.advance();
    }
    if (c.isWord("repeated")) {
      sc.repeated = true;
      c.advance();
    }
    if (c.isWord("last")) {
      sc.last = true;
      c.advance();
    }
    if (c.isSymbol("{")) {
      // Names defined in a body would be defined again by every further line.
      if (sc.repeated) c.fail("a 'repeated' case takes no block");
      sc.body = parseBlock(p);
    }
    s.cases.push_back(std::move(sc));
  }
  // Consumes the closing `}` of the case list.
  c.advance();
}

void parseIf(SpecParser& p, Statement& s) {
  TokenCursor& c = p.cursor;
  s.main = parseExpression(p, 0);
  s.body = parseBlock(p);
  if (!c.isWord("else")) return;
  c.advance();
  // An `else if` becomes a single nested If statement in elseBody rather than a block. The depth
  // is raised and lowered around it exactly as parseBlock does, so long chains hit the same limit
  // as nested braces.
  if (c.isWord("if")) {
    // An else-if chain nests like blocks, under the same limit.
    p.enterNesting(p.blockDepth, "blocks");
    s.elseBody.push_back(parseStatement(p));
    --p.blockDepth;
  } else {
    s.elseBody = parseBlock(p);
  }
}

void parseTypeStatement(SpecParser& p, Statement& s) {
  TokenCursor& c = p.cursor;
  const std::int32_t nameLine = c.line();
  s.name = readDefiningName(p, "a type name", true);
  BaseKind ignored;
  // `ignored` only receives the kind. Both the base type names and `alphabet` are refused as type
  // names.
  if (base_kind_of(s.name, ignored) || s.name == "alphabet") compile_error(nameLine, "'" + s.name + "' is a base type");
  if (p.visibleType(s.name)) compile_error(nameLine, "the type '" + s.name + "' is already defined");
  c.expectSymbol("=");
  s.type = parseType(p);
  // The name becomes visible only after its definition is parsed, so a definition cannot use its
  // own name. allTypes keeps every definition, even after its block's scope is popped.
  p.pushVisibleType(s.name, &s);
  p.allTypes.emplace_back(s.name, &s);
}

}  // namespace

StatementList parseBlock(SpecParser& p) {
  TokenCursor& c = p.cursor;
  c.expectSymbol("{");
  p.enterNesting(p.blockDepth, "blocks");
  // Records how many types are visible, so types defined inside this block are popped when it
  // closes and cannot be seen after it.
  const std::size_t types = p.visibleTypes.size();
  StatementList body;
  while (!c.isSymbol("}")) {
    // Without this check an unterminated block would loop at the end of the tokens.
    if (c.atEnd()) c.fail("missing '}'");
    body.push_back(parseStatement(p));
  }
  c.advance();
  p.popVisibleTypes(types);
  --p.blockDepth;
  return body;
}

StatementPtr parseStatement(SpecParser& p) {
  TokenCursor& c = p.cursor;
  // Each statement takes the flag and clears it. Statements nested inside the first one therefore
  // see false.
  p.eachAllowedNow = p.eachAllowed;
  p.eachAllowed = false;
  if (c.current().kind != TokenKind::Name) c.fail("expected a statement, found " + describe(c.current()));
  auto s = std::make_unique<Statement>();
  if (p.atDeclarationStart()) {
    parseField(p, *s);
    return s;
  }
  const std::string word = c.current().text;
  const Keyword* keyword = find_keyword(word);
  if (!keyword) c.fail("unknown statement '" + word + "'");
  // Settings are refused inside any block, including the nesting an `else if` adds.
  if (keyword->setting && p.blockDepth > 0) c.fail("the setting '" + word + "' must be at the top level of the spec");
  s->kind = keyword->kind;
  s->line = c.line();
  c.advance();
  switch (s->kind) {
    case StatementKind::Comment:
    case StatementKind::Stop: readStrings(p, *s, "a line prefix"); break;
    case StatementKind::Tokens: s->chars = c.readString("single-character tokens"); break;
    case StatementKind::Separators: s->chars = c.readString("separator characters"); break;
    case StatementKind::Ignore: c.expectWord("trailing"); break;
    case StatementKind::Param:
      s->name = readDefiningName(p, "a parameter name", true);
      if (c.isSymbol("=")) {
        c.advance();
        s->main = parseExpression(p, 0);
      }
      break;
    case StatementKind::List:
      s->name = readDefiningName(p, "a name", false);
      c.expectSymbol(":");
      {
        const std::int32_t typeLine = c.line();
        s->type = parseType(p);
        if (s->type.kind == BaseKind::Rest || s->type.kind == BaseKind::Alphabet)
          compile_error(typeLine, "a list cannot be of 'rest' or of an alphabet type");
      }
      c.expectWord("until");
      if (c.isWord("eol")) {
        s->untilEol = true;
        c.advance();
      } else {
        s->until = parseExpression(p, 0);
      }
      parseOffsetClause(p, *s);
      break;
    case StatementKind::Line:
    case StatementKind::Find: s->pattern = readPattern(p); break;
    case StatementKind::Skip:
      // `skip line` is stored as the literal 1, so the engine sees the same form as `skip 1
      // lines`. The literal carries the line of the `line` word for messages.
      if (c.isWord("line")) {
        s->main = std::make_unique<Expr>();
        s->main->kind = ExprKind::IntLiteral;
        s->main->intValue = 1;
        s->main->line = c.line();
        c.advance();
      } else {
        s->main = parseExpression(p, 0);
        c.expectWord("lines");
      }
      break;
    case StatementKind::Expect: readStrings(p, *s, "a literal token"); break;
    case StatementKind::Index: s->main = parseExpression(p, 0); break;
    case StatementKind::Repeat: parseRepeat(p, *s); break;
    case StatementKind::Sections: parseSections(p, *s); break;
    case StatementKind::If: parseIf(p, *s); break;
    case StatementKind::Let:
      s->name = readDefiningName(p, "a name", true);
      c.expectSymbol("=");
      s->main = parseExpression(p, 0);
      break;
    case StatementKind::Check:
      s->main = parseExpression(p, 0);
      // An optional message string may follow the check condition directly.
      if (c.current().kind == TokenKind::String) {
        s->message = c.current().text;
        c.advance();
      }
      break;
    case StatementKind::Type: parseTypeStatement(p, *s); break;
    case StatementKind::Instances:
      // Only the depth is checked here; parseTopLevel also requires `instances` to be the last
      // statement.
      if (p.blockDepth > 0) compile_error(s->line, "'instances' must be at the top level of the spec");
      s->body = parseBlock(p);
      break;
    case StatementKind::Each:
      // The flag is true only for the first statement of a repeat body. parseRepeat then copies
      // this name into eachName.
      if (!p.eachAllowedNow)
        compile_error(s->line, "'each' must be the first statement of a repeat, and comes at most once");
      s->name = readDefiningName(p, "a name for each record", false);
      break;
    case StatementKind::Field: break;  // declarations have no keyword
  }
  return s;
}

StatementList parseTopLevel(SpecParser& p, std::string& format) {
  TokenCursor& c = p.cursor;
  StatementList statements;
  // Every `format` line overwrites the name, so the last one wins.
  format.clear();
  while (!c.atEnd()) {
    if (c.isWord("format")) {
      c.advance();
      const Token& t = c.current();
      if (t.kind != TokenKind::Name && t.kind != TokenKind::String)
        c.fail("expected a format name, found " + describe(t));
      format = t.text;
      c.advance();
      // Joins `-` or `.` pieces written without blanks: `format grid-3` gives "grid-3". With
      // blanks, as in `format grid - 3`, the name stops at "grid".
      while (c.current().kind == TokenKind::Symbol && c.current().glued &&
             (c.current().text == "-" || c.current().text == ".") && c.peek().glued &&
             (c.peek().kind == TokenKind::Name || c.peek().kind == TokenKind::Int)) {
        format += c.current().text;
        format += c.peek().text;
        c.advance();
        c.advance();
      }
      // Format lines are not statements, so they skip the `instances`-last check below.
      continue;
    }
    // Any statement that follows `instances` fails.
    if (!statements.empty() && statements.back()->kind == StatementKind::Instances)
      c.fail("'instances' must be the last statement of the spec");
    statements.push_back(parseStatement(p));
  }
  return statements;
}

}  // namespace Tarvane::Instance
