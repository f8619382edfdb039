// Line-pattern compiler.
#include "instance/spec/patterns.h"

#include "instance/spec/types.h"

namespace Tarvane::Instance {

namespace {

// A newline is not a blank within a pattern.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool is_word_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
// A name is non-empty, made of ASCII word characters, and does not start with a digit.
bool is_name(std::string_view s) {
  if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
  for (char c : s)
    if (!is_word_char(c)) return false;
  return true;
}

// Captures and value references count as word-like at both ends. A Literal item always has at
// least one character because flush skips empty text, so back() and front() have a character to
// read.
bool word_like_end(const PatternItem& item) {
  if (item.kind == PatternItemKind::Capture || item.kind == PatternItemKind::ValueRef) return true;
  return item.kind == PatternItemKind::Literal && is_word_char(item.text.back());
}
bool word_like_start(const PatternItem& item) {
  if (item.kind == PatternItemKind::Capture || item.kind == PatternItemKind::ValueRef) return true;
  return item.kind == PatternItemKind::Literal && is_word_char(item.text.front());
}

// Parses a capture's type text with the statement's visible types, on a token
// vector of its own; the parser's cursor is restored afterwards.
TypeSpec parseCaptureType(SpecParser& p, const std::string& typeText, std::int32_t line) {
  // A result of only End means the type text was empty or held only blanks or a comment.
  std::vector<Token> tokens = tokenize(typeText, line);
  if (tokens.size() == 1) compile_error(line, "a capture needs a type after ':'");
  // The destructor puts the cursor back even when parseType or the checks below throw.
  struct Restore {
    SpecParser& p;
    TokenCursor saved;
    ~Restore() { p.cursor = saved; }
  } restore{p, p.cursor};
  p.cursor = TokenCursor(tokens);
  TypeSpec type = parseType(p);
  if (!p.cursor.atEnd())
    compile_error(line, "unexpected " + describe(p.cursor.current()) + " in the capture type '" + typeText + "'");
  if (type.kind == BaseKind::Alphabet) compile_error(line, "a capture cannot be of an alphabet type");
  return type;
}

}  // namespace

// The text is split into literal runs, collapsed blank runs, captures, value references and a
// final rest-of-line item. Capture types are parsed only after the whole text is split.
LinePattern compilePattern(SpecParser& p, const std::string& text, std::int32_t line) {
  LinePattern pattern;
  pattern.text = text;
  auto& items = pattern.items;
  const std::string quoted = "\"" + text + "\"";
  std::vector<std::string> typeTexts;  // one per capture, in order
  std::string pending;
  auto flush = [&] {
    if (pending.empty()) return;
    PatternItem item;
    item.kind = PatternItemKind::Literal;
    item.text = std::move(pending);
    pending.clear();
    items.push_back(std::move(item));
  };
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = text[i];
    if (is_blank(c)) {
      flush();
      while (i < n && is_blank(text[i])) ++i;
      PatternItem item;
      item.kind = PatternItemKind::Blank;
      items.push_back(std::move(item));
    } else if (c == '{') {
      flush();
      // A capture runs to the first '}'; braces do not nest.
      const std::size_t close = text.find('}', i + 1);
      if (close == std::string::npos) compile_error(line, "unterminated capture in pattern " + quoted);
      std::string_view content = std::string_view(text).substr(i + 1, close - i - 1);
      PatternItem item;
      if (!content.empty() && content[0] == '$') {
        if (!is_name(content.substr(1))) compile_error(line, "missing or bad name in pattern " + quoted);
        item.kind = PatternItemKind::ValueRef;
        item.text = std::string(content.substr(1));
      } else {
        // "{name:type}" names a capture, "{:type}" leaves it unnamed, and "{name}" gets the type
        // word.
        const std::size_t colon = content.find(':');
        std::string_view name = content.substr(0, colon);
        if (!name.empty() && !is_name(name))
          compile_error(line, "capture name '" + std::string(name) + "' in pattern " + quoted + " is not a name");
        item.kind = PatternItemKind::Capture;
        item.text = std::string(name);
        typeTexts.push_back(colon == std::string_view::npos ? std::string("word")
                                                            : std::string(content.substr(colon + 1)));
      }
      items.push_back(std::move(item));
      i = close + 1;
    } else if (text.compare(i, 3, "...") == 0) {
      flush();
      i += 3;
      while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
      if (i < n) compile_error(line, "'...' must end the pattern " + quoted);
      PatternItem item;
      item.kind = PatternItemKind::RestOfLine;
      items.push_back(std::move(item));
    } else {
      pending += c;
      ++i;
    }
  }
  flush();

  // A Blank is required only between two word-like items. In "{a} {b}" the blank is required; in
  // "x = {v}" neither blank is, because "=" is not word-like. The first and last items are never
  // marked by this loop.
  for (std::size_t k = 1; k + 1 < items.size(); ++k) {
    if (items[k].kind == PatternItemKind::Blank)
      items[k].required = word_like_end(items[k - 1]) && word_like_start(items[k + 1]);
  }

  // Captures are matched to typeTexts by order. Errors from a type text are rethrown with the
  // pattern's line.
  std::size_t capture = 0;
  for (PatternItem& item : items) {
    if (item.kind != PatternItemKind::Capture) continue;
    try {
      item.type = parseCaptureType(p, typeTexts[capture], line);
    } catch (CompileError& e) {
      e.line = line;
      throw;
    }
    ++capture;
  }
  return pattern;
}

}  // namespace Tarvane::Instance
