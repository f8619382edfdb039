// The spec lexer: turns a reader spec text into one vector of tokens, and the
// token cursor with which every parser of the spec compiler walks that vector.
// The parsers never look at characters again; the only other caller is the
// line-pattern compiler, which lexes the type text of a capture.
//
// Errors of every compiler layer are raised as CompileError (line + message);
// compile_spec turns the first one into Error "SOURCE:LINE: MESSAGE".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvane::Instance {

enum class TokenKind : std::int32_t {
  Name = 0,    ///< a name; `tarvane.x` constant names included
  Int = 1,     ///< a number text of decimal digits only
  Number = 2,  ///< any other number text
  String = 3,  ///< a double-quoted string; text is the unescaped content
  Symbol = 4,  ///< operator or punctuation
  End = 5,     ///< the single end token, always last
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;          ///< source characters; unescaped content for String; empty for End
  std::int64_t intValue = 0; ///< Int
  double numberValue = 0.0;  ///< Number
  std::int32_t line = 1;     ///< 1-based line where the token starts
  bool glued = false;        ///< no blank, newline or comment before it
};

/// A compile-time error of the spec language, before the source name is added.
struct CompileError {
  std::int32_t line;
  std::string message;
};

[[noreturn]] void compile_error(std::int32_t line, std::string message);

/// Lexes the whole text; the last token is End (carrying the last line).
std::vector<Token> tokenize(std::string_view text, std::int32_t firstLine);

/// How a token is shown in messages: "content" for strings, "end of spec" for
/// End, 'text' for everything else.
std::string describe(const Token& token);

/// A position in a token vector that never moves past End.
class TokenCursor {
public:
  explicit TokenCursor(const std::vector<Token>& tokens) : tokens_(&tokens) {}

  const Token& current() const { return (*tokens_)[pos_]; }
  /// The token `ahead` places after the current one (End when past the end).
  const Token& peek(std::size_t ahead = 1) const {
    std::size_t i = pos_ + ahead;
    return i < tokens_->size() ? (*tokens_)[i] : tokens_->back();
  }
  std::size_t position() const { return pos_; }
  void advance() {
    if (pos_ + 1 < tokens_->size()) ++pos_;
  }

  bool atEnd() const { return current().kind == TokenKind::End; }
  bool isSymbol(std::string_view s) const { return current().kind == TokenKind::Symbol && current().text == s; }
  bool isWord(std::string_view w) const { return current().kind == TokenKind::Name && current().text == w; }
  std::int32_t line() const { return current().line; }

  /// Raises CompileError at the current token's line.
  [[noreturn]] void fail(std::string message) const;

  void expectSymbol(std::string_view s);
  void expectWord(std::string_view w);
  std::string readName(std::string_view what);
  std::string readString(std::string_view what);

private:
  const std::vector<Token>* tokens_;
  std::size_t pos_ = 0;
};

}  // namespace Tarvane::Instance
