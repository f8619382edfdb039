// The input scanner: the lowest layer of the reading engine.
//
// It holds the input text of one read and a position in it, and offers the
// primitives every statement is built from: skipping blanks, comment lines
// and stop regions; reading one token, one integer or one typed value; taking
// the rest of a line. It never copies or modifies the input: tokens are views
// into it. Matching whole lines against patterns lives in line-match.h, the
// composition of error messages in diagnostics.h; the scanner itself raises
// nothing and reports failure by returning false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "instance/spec/spec-impl.h"
#include "instance/value.h"

namespace Tarvane::Instance {

/// A place in the input: byte offset, 1-based line, offset of the line's first byte.
struct InputPos {
  std::size_t offset = 0;
  int line = 1;
  std::size_t lineStart = 0;
};

/// The blank characters of a line (space, tab, carriage return, newline),
/// whatever the class table says: they are trimmed from line ends and skipped
/// by the blank runs of line patterns.
inline bool is_line_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

/// The text from `from` to the next newline (or the end of `input`), with
/// trailing blanks removed.
std::string_view line_from(std::string_view input, std::size_t from);

/// One value read from the input: an integer, a float or a text (a view into the input).
struct ScannedValue {
  ElementType type = ElementType::Int;
  std::int64_t i = 0;
  double f = 0.0;
  std::string_view s;
};

class Scanner {
public:
  Scanner(std::string_view input, std::string name);

  // Settings made by the spec's statements; each affects reading after it.
  void addTokens(std::string_view chars);
  void addSeparators(std::string_view chars);
  void addComment(std::string prefix);
  void addStop(std::string prefix);

  /// Moves over separators, comment lines and stop regions.
  void skipBlanks();
  bool atEnd() const { return pos_ >= input_.size(); }
  /// The next token starting exactly at the position; empty at the end or on a separator.
  std::string_view readToken();
  /// skipBlanks, then the token readToken would return; the position is restored.
  std::string_view peekToken();
  /// skipBlanks, then a plain integer token; false (nothing consumed) when there is none.
  bool readInteger(std::int64_t& value);
  /// skipBlanks, then one value of a base kind (int, float, num, word, rest).
  bool readValue(BaseKind kind, ScannedValue& value);
  /// From the position to the next newline (or the end), trailing blanks removed.
  std::string_view restOfLine() const;
  /// Moves to the next newline byte (not past it) or to the end.
  void consumeLine();
  /// Moves the position to the end of the input, counting lines on the way.
  void moveToEnd();
  /// Moves the position forward by n bytes, counting lines.
  void advance(std::size_t n);
  /// Moves over separators up to the end of the line, never past a newline
  /// (a `list ... until eol` reads the values of one line).
  void skipLineSeparators();
  /// The position is at the end of the input or on a newline byte.
  bool atLineEnd() const { return pos_ >= input_.size() || input_[pos_] == '\n'; }

  /// 'TEXT' with every control byte, DEL and stray byte above 127 escaped
  /// (tab as \t, newline as \n, NUL as \0, others as \xHH), so that found
  /// input never cuts a message short or reaches a terminal raw.
  static std::string quote(std::string_view text);

  InputPos position() const { return {pos_, line_, lineStart_}; }
  void setPosition(const InputPos& p) {
    pos_ = p.offset;
    line_ = p.line;
    lineStart_ = p.lineStart;
  }
  /// Start of the token read last (errors about a value point there).
  const InputPos& tokenStart() const { return tokenStart_; }

  std::string_view input() const { return input_; }
  const std::string& name() const { return name_; }
  std::size_t offset() const { return pos_; }
  /// The byte at the position (the caller checks atEnd first).
  unsigned char current() const { return static_cast<unsigned char>(input_[pos_]); }

  /// The position a skipBlanks would reach, without moving.
  InputPos peekBlanks();
  /// The position of an earlier offset (at or before the current position),
  /// found by counting back from the current one.
  InputPos positionBefore(std::size_t offset) const;

private:
  bool onlyBlanksBeforeOnLine();
  /// readValue for int, float and num once blanks are skipped: the token is
  /// found and converted in one pass when digits are word bytes and the
  /// token does not start with a single-character token, else through
  /// readNumberToken.
  bool readNumber(BaseKind kind, ScannedValue& value);
  /// The same by reading the token and converting it with instance/number.h.
  bool readNumberToken(BaseKind kind, ScannedValue& value);
  void updateDigitClasses();
  bool prefixMatches(const std::string& prefix) const;
  bool anyPrefixMatches(const std::vector<std::string>& prefixes) const;

  std::string_view input_;
  std::string name_;
  unsigned char classes_[256];
  /// The first bytes of the comment and stop prefixes: on any other byte
  /// skipBlanks need not test the prefixes at all.
  bool prefixStart_[256] = {};
  /// Every decimal digit is a word byte (the usual case): a digit run is part
  /// of the token it starts or continues.
  bool digitsAreWord_ = true;
  std::vector<std::string> comments_;
  std::vector<std::string> stops_;
  std::size_t pos_ = 0;
  int line_ = 1;
  std::size_t lineStart_ = 0;
  InputPos tokenStart_;
  // Cache for the start-of-line test: how far the current line has been seen
  // to be blank and where its first other byte is, so that long lines are not
  // rescanned for every token.
  std::size_t blankLine_ = SIZE_MAX;
  std::size_t blankTo_ = 0;
  std::size_t firstContent_ = SIZE_MAX;
};

}  // namespace Tarvane::Instance
