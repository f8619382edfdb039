// Spec lexer and token cursor.
#include "instance/spec/lexer.h"

#include <new>
#include <stdexcept>

#include "instance/escape.h"
#include "instance/number.h"
#include "kernel/exception.h"

namespace Tarvane::Instance {

// Thrown as a bare line and message; compile_spec catches it and prefixes the source name.
void compile_error(std::int32_t line, std::string message) { throw CompileError{line, std::move(message)}; }

namespace {

// Letters are ASCII only; bytes of 0x80 and above are not letters here.
bool is_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_name_char(unsigned char c) { return is_letter(c) || is_digit(c) || c == '_'; }

// This is the bare word before the dot. The name branch glues `tarvane` + '.' + name characters
// into one Name token, which the expression parser then matches against its constants.
constexpr std::string_view constantPrefix = "tarvane";
// Longer symbols are tried first, so "..<" wins over ".." and "<=" over "<"; the order of this
// list matters.
constexpr std::string_view multiSymbols[] = {"..<", "..", "==", "!=", "<=", ">=", "&&", "||"};
constexpr std::string_view singleSymbols = "{}[]()=<>+-*/%^!,.:";

// The token vector grows by doubling (never below 2); a failed allocation is
// the kernel's MemoryExhausted like every other allocation of the library.
void push_token(std::vector<Token>& tokens, Token&& t) {
  try {
    // Growth is reserved by hand (0, 2, 4, 8, ...) so that a failing reserve is turned into
    // MemoryExhausted too, not only a failing push_back.
    if (tokens.size() == tokens.capacity()) tokens.reserve(tokens.capacity() < 2 ? 2 : tokens.capacity() * 2);
    tokens.push_back(std::move(t));
  } catch (const std::bad_alloc&) {
    throw MemoryExhausted();
  } catch (const std::length_error&) {
    throw MemoryExhausted();
  }
}

}  // namespace

std::vector<Token> tokenize(std::string_view text, std::int32_t firstLine) {
  std::vector<Token> tokens;
  std::int32_t line = firstLine;
  // Records whether a blank, newline or comment came since the last token. It starts true, so the
  // first token is never glued.
  bool separated = true;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == ' ') {
      ++i;
      separated = true;
      continue;
    }
    if (c == '\n') {
      ++i;
      ++line;
      separated = true;
      continue;
    }
    // The comment stops before the newline, so the next iteration still counts the line.
    if (c == '#') {
      while (i < n && text[i] != '\n') ++i;
      separated = true;
      continue;
    }
    Token t;
    t.line = line;
    t.glued = !separated;
    separated = false;
    if (c == '"') {
      ++i;
      for (;;) {
        // Strings cannot span lines. A raw newline or the end of text inside a string is reported
        // at the line where the string began.
        if (i >= n || text[i] == '\n') compile_error(line, "unterminated string");
        char d = text[i];
        if (d == '"') {
          ++i;
          break;
        }
        if (d == '\\') {
          if (i + 1 >= n || text[i + 1] == '\n') compile_error(line, "unterminated string");
          char e = text[i + 1];
          // Only these four escapes are accepted; any other character after '\' is an error.
          switch (e) {
            case '"': t.text += '"'; break;
            case '\\': t.text += '\\'; break;
            case 'n': t.text += '\n'; break;
            case 't': t.text += '\t'; break;
            default:
              compile_error(line, "unknown escape '\\" + escaped(std::string_view(&e, 1)) +
                                      "' in string (use \\n, \\t, \\\\, or \\\")");
          }
          i += 2;
          continue;
        }
        t.text += d;
        ++i;
      }
      t.kind = TokenKind::String;
    } else if (is_digit(c)) {
      // The scan greedily takes digits, dots and e/E, plus a sign directly after e/E, so "1e-3" is
      // one text; its validity is left to the converters.
      std::size_t j = i;
      while (j < n) {
        char d = text[j];
        if (is_digit(static_cast<unsigned char>(d)) || d == '.' || d == 'e' || d == 'E') {
          ++j;
        } else if ((d == '+' || d == '-') && j > i && (text[j - 1] == 'e' || text[j - 1] == 'E')) {
          ++j;
        } else {
          break;
        }
      }
      std::string_view num = text.substr(i, j - i);
      // The text is cut at the first "..", so "1..5" lexes as Int 1, then "..", then 5, and
      // "1..<5" lexes the same way with "..<".
      if (auto dots = num.find(".."); dots != std::string_view::npos) num = num.substr(0, dots);
      i += num.size();
      t.text = std::string(num);
      // Only all-digit text becomes Int; "1.5" and "1e3" become Number.
      bool allDigits = true;
      for (char d : num) allDigits = allDigits && is_digit(static_cast<unsigned char>(d));
      if (allDigits) {
        t.kind = TokenKind::Int;
        if (!convert_int(num, t.intValue)) compile_error(line, "bad number " + t.text);
      } else {
        t.kind = TokenKind::Number;
        if (!convert_float(num, t.numberValue)) compile_error(line, "bad number " + t.text);
      }
    } else if (is_letter(c) || c == '_') {
      std::size_t j = i + 1;
      while (j < n && is_name_char(static_cast<unsigned char>(text[j]))) ++j;
      // "tarvane.int_max" becomes one token, but "tarvane." followed by a character that cannot be
      // part of a name stays as "tarvane" then '.'. Other dotted names such as a.b remain three
      // tokens.
      if (text.substr(i, j - i) == constantPrefix && j + 1 < n && text[j] == '.' &&
          is_name_char(static_cast<unsigned char>(text[j + 1]))) {
        j += 1;
        while (j < n && is_name_char(static_cast<unsigned char>(text[j]))) ++j;
      }
      t.kind = TokenKind::Name;
      t.text = std::string(text.substr(i, j - i));
      i = j;
    } else {
      t.kind = TokenKind::Symbol;
      for (std::string_view s : multiSymbols) {
        if (text.substr(i, s.size()) == s) {
          t.text = std::string(s);
          break;
        }
      }
      // An empty text means no multi-character symbol matched, so the single character must be one
      // of singleSymbols.
      if (t.text.empty()) {
        if (singleSymbols.find(static_cast<char>(c)) == std::string_view::npos)
          compile_error(line, "unexpected character '" + escaped(text.substr(i, 1)) + "'");
        t.text = std::string(1, static_cast<char>(c));
      }
      i += t.text.size();
    }
    push_token(tokens, std::move(t));
  }
  // The End token carries the last line. It is glued when the text ends right after a token, with
  // nothing after it; it is never glued when there are no other tokens.
  Token end;
  end.kind = TokenKind::End;
  end.line = line;
  end.glued = !separated && !tokens.empty();
  push_token(tokens, std::move(end));
  return tokens;
}

std::string describe(const Token& token) {
  switch (token.kind) {
    case TokenKind::String: return "\"" + escaped(token.text) + "\"";
    case TokenKind::End: return "end of spec";
    default: return "'" + token.text + "'";
  }
}

// The error line is that of the current token, which is End once the input runs out.
void TokenCursor::fail(std::string message) const { compile_error(line(), std::move(message)); }

// Both expect methods advance only on success; on failure they throw without moving.
void TokenCursor::expectSymbol(std::string_view s) {
  if (!isSymbol(s)) fail("expected '" + std::string(s) + "', found " + describe(current()));
  advance();
}

void TokenCursor::expectWord(std::string_view w) {
  if (!isWord(w)) fail("expected '" + std::string(w) + "', found " + describe(current()));
  advance();
}

std::string TokenCursor::readName(std::string_view what) {
  if (current().kind != TokenKind::Name) fail("expected " + std::string(what) + ", found " + describe(current()));
  std::string s = current().text;
  advance();
  return s;
}

std::string TokenCursor::readString(std::string_view what) {
  if (current().kind != TokenKind::String)
    fail("expected " + std::string(what) + " (a string), found " + describe(current()));
  std::string s = current().text;
  advance();
  return s;
}

}  // namespace Tarvane::Instance
