// Input scanner: character classes, blank skipping, tokens and value conversion.
#include "instance/read/scanner.h"

#include <charconv>
#include <cstring>

#include "instance/escape.h"
#include "instance/number.h"

namespace Tarvane::Instance {

namespace {

// Byte classes: Word bytes join into multi-byte tokens, Separator bytes are skipped between
// tokens, and each Single byte is a token by itself.
enum : unsigned char { Word = 0, Separator = 1, Single = 2 };


// A fixed ASCII test that ignores the class table; prefixMatches uses it so that a prefix ending
// in a word character does not match the start of a longer word.
bool is_word_char(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

Scanner::Scanner(std::string_view input, std::string name) : input_(input), name_(std::move(name)) {
  // Every byte starts as a word byte; then tab, newline, vertical tab, form feed, carriage return
  // and space become separators. No later setting turns a separator back into another class, so
  // newline always stays a separator, which readToken and skipBlanks rely on.
  std::memset(classes_, Word, sizeof classes_);
  for (unsigned char c : {9, 10, 11, 12, 13, 32}) classes_[c] = Separator;
}

void Scanner::addTokens(std::string_view chars) {
  // Only word bytes become single tokens, so a byte already made a separator keeps that class
  // whichever setting comes first.
  for (unsigned char c : chars)
    if (classes_[c] == Word) classes_[c] = Single;
  // readNumber's fast path depends on the digits' classes, so the flag is recomputed after every
  // change.
  updateDigitClasses();
}

void Scanner::addSeparators(std::string_view chars) {
  for (unsigned char c : chars) classes_[c] = Separator;
  updateDigitClasses();
}

// For example, after addTokens("5") the byte '5' is Single, the flag is false and every int, float
// or num value goes through readNumberToken.
void Scanner::updateDigitClasses() {
  digitsAreWord_ = true;
  for (unsigned char c = '0'; c <= '9'; ++c)
    if (classes_[c] != Word) digitsAreWord_ = false;
}

void Scanner::addComment(std::string prefix) {
  // An empty prefix is stored but never matches, because prefixMatches rejects it.
  if (!prefix.empty()) prefixStart_[static_cast<unsigned char>(prefix[0])] = true;
  comments_.push_back(std::move(prefix));
}

void Scanner::addStop(std::string prefix) {
  if (!prefix.empty()) prefixStart_[static_cast<unsigned char>(prefix[0])] = true;
  stops_.push_back(std::move(prefix));
}

void Scanner::advance(std::size_t n) {
  std::size_t end = pos_ + n;
  // Clamped so that a count past the input only reaches its end.
  if (end > input_.size()) end = input_.size();
  for (; pos_ < end; ++pos_) {
    if (input_[pos_] == '\n') {
      ++line_;
      lineStart_ = pos_ + 1;
    }
  }
}

// No line counting is needed, since the loop stops on a newline instead of passing it.
void Scanner::skipLineSeparators() {
  while (pos_ < input_.size() && classes_[static_cast<unsigned char>(input_[pos_])] == Separator &&
         input_[pos_] != '\n')
    ++pos_;
}

void Scanner::moveToEnd() { advance(input_.size() - pos_); }

void Scanner::consumeLine() {
  // Stops on the newline without passing it, so pos_ moves while line_ stays right; the next
  // skipBlanks passes the newline as a separator and counts it.
  const void* nl = std::memchr(input_.data() + pos_, '\n', input_.size() - pos_);
  pos_ = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - input_.data()) : input_.size();
}

// The test uses is_line_blank and not the class table, so a declared separator such as ',' counts
// as content. Example: on the line "  # x", a call at offset 2 scans offsets 0 and 1 and answers
// true; a later call at offset 4 resumes at blankTo_ 2, finds '#', records firstContent_ 2 and
// answers false.
bool Scanner::onlyBlanksBeforeOnLine() {
  // The cache is keyed by the line's start offset, so it resets on each new line.
  if (blankLine_ != lineStart_) {
    blankLine_ = lineStart_;
    blankTo_ = lineStart_;
    firstContent_ = SIZE_MAX;
  }
  if (firstContent_ != SIZE_MAX) return pos_ <= firstContent_;
  for (; blankTo_ < pos_; ++blankTo_) {
    if (!is_line_blank(input_[blankTo_])) {
      firstContent_ = blankTo_;
      return false;
    }
  }
  return true;
}

bool Scanner::prefixMatches(const std::string& prefix) const {
  // The size test keeps the comparison inside the input.
  if (prefix.empty() || input_.size() - pos_ < prefix.size()) return false;
  if (std::memcmp(input_.data() + pos_, prefix.data(), prefix.size()) != 0) return false;
  std::size_t after = pos_ + prefix.size();
  // Example: the prefix "end" does not match "ending", because 'd' and 'i' are both word
  // characters, while "#" matches "#x".
  if (is_word_char(static_cast<unsigned char>(prefix.back())) && after < input_.size() &&
      is_word_char(static_cast<unsigned char>(input_[after])))
    return false;
  return true;
}

bool Scanner::anyPrefixMatches(const std::vector<std::string>& prefixes) const {
  for (const std::string& p : prefixes)
    if (prefixMatches(p)) return true;
  return false;
}

void Scanner::skipBlanks() {
  const std::size_t n = input_.size();
  const char* data = input_.data();
  for (;;) {
    while (pos_ < n && classes_[static_cast<unsigned char>(data[pos_])] == Separator) {
      if (data[pos_] == '\n') {
        ++line_;
        lineStart_ = pos_ + 1;
      }
      ++pos_;
    }
    if (pos_ >= n) return;
    // Empty prefixes match nothing, so with no prefix declared the table is
    // empty and this test alone ends the skip.
    if (!prefixStart_[static_cast<unsigned char>(data[pos_])]) return;
    // Comment and stop prefixes count only at the start of a line, after nothing but blanks.
    if (!onlyBlanksBeforeOnLine()) return;
    // Comments are tested before stops, so a prefix declared as both acts as a comment.
    if (anyPrefixMatches(comments_)) {
      consumeLine();
      continue;
    }
    // A stop prefix ends reading: the rest of the input is passed over, lines counted.
    if (anyPrefixMatches(stops_)) moveToEnd();
    return;
  }
}

InputPos Scanner::peekBlanks() {
  InputPos saved = position();
  skipBlanks();
  InputPos reached = position();
  setPosition(saved);
  return reached;
}

InputPos Scanner::positionBefore(std::size_t offset) const {
  // Count back from the current position, so that the cost is the distance
  // to the earlier offset rather than the whole input before it.
  InputPos p = position();
  // An offset at or after the current one gives the current position unchanged.
  if (offset >= p.offset) return p;
  for (std::size_t i = p.offset; i-- > offset;)
    if (input_[i] == '\n') --p.line;
  std::size_t start = offset;
  while (start > 0 && input_[start - 1] != '\n') --start;
  p.lineStart = start;
  p.offset = offset;
  return p;
}

// Blanks are not skipped here. On a separator the word loop runs zero times, so the result is
// empty and the position does not move.
std::string_view Scanner::readToken() {
  tokenStart_ = position();
  const std::size_t n = input_.size();
  if (pos_ >= n) return {};
  std::size_t start = pos_;
  unsigned char cls = classes_[static_cast<unsigned char>(input_[pos_])];
  if (cls == Single) {
    advance(1);
    return input_.substr(start, 1);
  }
  // A class-0 run never holds a newline (newlines are separators), so no
  // line counting is needed here.
  while (pos_ < n && classes_[static_cast<unsigned char>(input_[pos_])] == Word) ++pos_;
  return input_.substr(start, pos_ - start);
}

std::string_view Scanner::peekToken() {
  InputPos saved = position();
  // tokenStart_ is restored too, so error positions still name the last token actually read.
  InputPos savedToken = tokenStart_;
  skipBlanks();
  std::string_view token = readToken();
  setPosition(saved);
  tokenStart_ = savedToken;
  return token;
}

bool Scanner::readInteger(std::int64_t& value) {
  skipBlanks();
  tokenStart_ = position();
  const std::size_t n = input_.size();
  const char* data = input_.data();
  std::size_t p = pos_;
  if (p >= n) return false;
  unsigned char c = static_cast<unsigned char>(data[p]);
  // A single-class digit is a one-digit token: with "1" declared a token, the text "12" reads as 1
  // and then 2.
  if (classes_[c] == Single) {
    if (!is_digit(c)) return false;
    value = c - '0';
    ++pos_;
    return true;
  }
  bool negative = false;
  // A sign is taken only when it is a word byte; a single-class sign fails above, and a separator
  // sign was skipped.
  if (c == '+' || c == '-') {
    negative = c == '-';
    ++p;
  }
  const std::uint64_t limit = magnitude_limit(negative);
  std::uint64_t magnitude = 0;
  std::size_t digitsStart = p;
  while (p < n) {
    c = static_cast<unsigned char>(data[p]);
    // A digit that is not a word byte ends the run, as any other byte does.
    if (!is_digit(c) || classes_[c] != Word) break;
    // A run that append_digit rejects against the limit for its sign fails with the position
    // unmoved.
    if (!append_digit(magnitude, c - '0', limit)) return false;
    ++p;
  }
  if (p == digitsStart) return false;
  // The token must end right after the digits, so "12ab" fails; pos_ is only set once everything
  // has passed.
  if (p < n && classes_[static_cast<unsigned char>(data[p])] == Word) return false;
  value = signed_value(magnitude, negative);
  pos_ = p;
  return true;
}

bool Scanner::readNumberToken(BaseKind kind, ScannedValue& value) {
  InputPos start = position();
  std::string_view token = readToken();
  bool ok = false;
  if (kind == BaseKind::Int) {
    value.type = ElementType::Int;
    ok = convert_int(token, value.i);
  } else if (kind == BaseKind::Float) {
    value.type = ElementType::Float;
    ok = convert_float(token, value.f);
  } else {
    bool isInt = false;
    ok = convert_num(token, value.i, value.f, isInt);
    value.type = isInt ? ElementType::Int : ElementType::Float;
  }
  // Undoes readToken's advance on failure; value.type is set even then.
  if (!ok) setPosition(start);
  return ok;
}

bool Scanner::readNumber(BaseKind kind, ScannedValue& value) {
  const std::size_t n = input_.size();
  const char* data = input_.data();
  const std::size_t start = pos_;
  // readValue has already checked atEnd, so this byte exists, and after skipBlanks it is a word
  // byte.
  const unsigned char first = static_cast<unsigned char>(data[start]);
  if (!digitsAreWord_ || classes_[first] == Single) return readNumberToken(kind, value);
  // Here the token is the run of word bytes from `start`. Every failure
  // returns before the position moves.
  auto inToken = [&](std::size_t p) { return p < n && classes_[static_cast<unsigned char>(data[p])] == Word; };
  std::size_t p = start;
  const bool negative = first == '-';
  if (first == '+' || first == '-') ++p;
  const std::size_t digitsStart = p;
  // Exact while there are at most 19 digits; trusted only then.
  std::uint64_t mantissa = 0;
  while (p < n && is_digit(static_cast<unsigned char>(data[p]))) mantissa = mantissa * 10 + (data[p++] - '0');
  const std::size_t intDigits = p - digitsStart;
  std::size_t fractionDigits = 0;
  bool plainDecimal = false;  // sign, digits, '.', digits and nothing else
  if (!inToken(p)) {
    if (intDigits == 0) return false;  // a sign alone
    if (kind != BaseKind::Float) {
      std::int64_t i = 0;
      // Up to 18 digits always fit an int64; at 19 or more convert_int decides. Example: "-42"
      // gives mantissa 42 and the integer -42.
      bool integer = intDigits <= 18;
      if (integer)
        i = negative ? -static_cast<std::int64_t>(mantissa) : static_cast<std::int64_t>(mantissa);
      else
        integer = convert_int(input_.substr(start, p - start), i);
      if (integer) {
        value.type = ElementType::Int;
        value.i = i;
        pos_ = p;
        return true;
      }
      // A num that is too large for an integer falls through to a float.
      if (kind == BaseKind::Int) return false;
    }
    // 19 digits still fit the uint64 mantissa; with more it has wrapped and only from_chars is
    // used.
    plainDecimal = intDigits <= 19;
  } else {
    // Any int text that goes on past its digits, such as "3.5", fails.
    if (kind == BaseKind::Int) return false;
    if (data[p] == '.' && intDigits > 0) {
      std::size_t q = p + 1;
      while (q < n && is_digit(static_cast<unsigned char>(data[q]))) mantissa = mantissa * 10 + (data[q++] - '0');
      fractionDigits = q - p - 1;
      // Example: "3.25" gives mantissa 325 with 2 fraction digits; "3.25e2" goes on past the
      // fraction, so it is not plain, p stays on '.', and the loop below checks the rest.
      if (!inToken(q) && fractionDigits > 0 && intDigits + fractionDigits <= 19) {
        plainDecimal = true;
        p = q;
      }
    }
    if (!plainDecimal) {
      // The rest of a float text: digits, '.', 'e', 'E', and a sign only
      // directly after 'e' or 'E'.
      for (; inToken(p); ++p) {
        const unsigned char c = static_cast<unsigned char>(data[p]);
        if (is_digit(c) || c == '.' || c == 'e' || c == 'E') continue;
        if ((c == '+' || c == '-') && (data[p - 1] == 'e' || data[p - 1] == 'E')) continue;
        return false;
      }
    }
  }
  double d = 0;
  // exact_decimal is tried only for plain decimal forms; when it declines, from_chars converts the
  // text.
  if (plainDecimal && exact_decimal(mantissa, fractionDigits, d)) {
    d = negative ? -d : d;
  } else {
    // from_chars reads the classic decimal form but takes no leading plus sign.
    const char* from = data + start + (first == '+' ? 1 : 0);
    auto [end, ec] = std::from_chars(from, data + p, d, std::chars_format::general);
    // The conversion must use the whole token, or the value fails with the position unmoved.
    if (ec != std::errc() || end != data + p) return false;
  }
  value.type = ElementType::Float;
  value.f = d;
  pos_ = p;
  return true;
}

bool Scanner::readValue(BaseKind kind, ScannedValue& value) {
  skipBlanks();
  if (atEnd()) {
    tokenStart_ = position();
    return false;
  }
  // rest takes the trimmed rest of the line and stops on its newline; tokenStart_ marks where it
  // began.
  if (kind == BaseKind::Rest) {
    tokenStart_ = position();
    value.type = ElementType::String;
    value.s = restOfLine();
    consumeLine();
    return true;
  }
  tokenStart_ = position();
  if (is_numeric(kind)) return readNumber(kind, value);
  InputPos start = position();
  std::string_view token = readToken();
  bool ok = false;
  switch (kind) {
    case BaseKind::Word:
      value.type = ElementType::String;
      value.s = token;
      ok = !token.empty();
      break;
    // Kinds handled neither here nor by readNumber fail, with the position restored.
    default:
      break;
  }
  if (!ok) setPosition(start);
  return ok;
}

std::string_view line_from(std::string_view input, std::size_t from) {
  if (from > input.size()) from = input.size();
  const void* nl = std::memchr(input.data() + from, '\n', input.size() - from);
  std::size_t end = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - input.data()) : input.size();
  while (end > from && is_line_blank(input[end - 1])) --end;
  return input.substr(from, end - from);
}

std::string_view Scanner::restOfLine() const { return line_from(input_, pos_); }

std::string Scanner::quote(std::string_view text) { return quote_found(text); }

}  // namespace Tarvane::Instance
