// Input scanner: character classes, blank skipping, tokens and value conversion.
#include "instance/read/scanner.h"

#include <charconv>
#include <cstring>
#include <system_error>

namespace Tarvane::Instance {

namespace {

enum : unsigned char { Word = 0, Separator = 1, Single = 2 };

bool is_line_blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool is_word_char(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool parse_int_text(std::string_view text, std::int64_t& value) {
  if (text.empty()) return false;
  std::size_t i = 0;
  bool negative = false;
  if (text[0] == '+' || text[0] == '-') {
    negative = text[0] == '-';
    i = 1;
  }
  if (i == text.size()) return false;
  // Accumulate the magnitude unsigned so that -2^63 is representable.
  const std::uint64_t limit = negative ? (std::uint64_t{1} << 63) : (std::uint64_t{1} << 63) - 1;
  std::uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (!is_digit(c)) return false;
    std::uint64_t d = c - '0';
    if (magnitude > (limit - d) / 10) return false;
    magnitude = magnitude * 10 + d;
  }
  value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  return true;
}

bool parse_float_text(std::string_view text, double& value) {
  if (text.empty()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (is_digit(c) || c == '.' || c == 'e' || c == 'E') continue;
    if ((c == '+' || c == '-') && (i == 0 || text[i - 1] == 'e' || text[i - 1] == 'E')) continue;
    return false;
  }
  // from_chars reads the classic decimal form whatever the process locale is,
  // but takes no leading plus sign.
  std::string_view body = text;
  if (body[0] == '+') {
    body.remove_prefix(1);
    if (body.empty() || body[0] == '-' || body[0] == '+') return false;
  }
  double d = 0;
  auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), d, std::chars_format::general);
  // A number beyond the double range is refused rather than turned into
  // infinity or zero, so that no silently changed value reaches the data.
  if (ec != std::errc() || end != body.data() + body.size()) return false;
  value = d;
  return true;
}

Scanner::Scanner(std::string_view input, std::string name) : input_(input), name_(std::move(name)) {
  std::memset(classes_, Word, sizeof classes_);
  for (unsigned char c : {9, 10, 11, 12, 13, 32}) classes_[c] = Separator;
}

void Scanner::addTokens(std::string_view chars) {
  for (unsigned char c : chars)
    if (classes_[c] == Word) classes_[c] = Single;
}

void Scanner::addSeparators(std::string_view chars) {
  for (unsigned char c : chars) classes_[c] = Separator;
}

void Scanner::advance(std::size_t n) {
  std::size_t end = pos_ + n;
  if (end > input_.size()) end = input_.size();
  for (; pos_ < end; ++pos_) {
    if (input_[pos_] == '\n') {
      ++line_;
      lineStart_ = pos_ + 1;
    }
  }
}

void Scanner::moveToEnd() { advance(input_.size() - pos_); }

void Scanner::consumeLine() {
  const void* nl = std::memchr(input_.data() + pos_, '\n', input_.size() - pos_);
  pos_ = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - input_.data()) : input_.size();
}

bool Scanner::onlyBlanksBeforeOnLine() {
  if (blankLine_ != lineStart_) {
    blankLine_ = lineStart_;
    blankTo_ = lineStart_;
    firstContent_ = SIZE_MAX;
  }
  if (firstContent_ != SIZE_MAX) return pos_ <= firstContent_;
  for (; blankTo_ < pos_; ++blankTo_) {
    if (!is_line_blank(static_cast<unsigned char>(input_[blankTo_]))) {
      firstContent_ = blankTo_;
      return false;
    }
  }
  return true;
}

bool Scanner::prefixMatches(const std::string& prefix) const {
  if (prefix.empty() || input_.size() - pos_ < prefix.size()) return false;
  if (std::memcmp(input_.data() + pos_, prefix.data(), prefix.size()) != 0) return false;
  std::size_t after = pos_ + prefix.size();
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
    if (comments_.empty() && stops_.empty()) return;
    if (!onlyBlanksBeforeOnLine()) return;
    if (anyPrefixMatches(comments_)) {
      consumeLine();
      continue;
    }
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
  if (classes_[c] == Single) {
    if (!is_digit(c)) return false;
    value = c - '0';
    ++pos_;
    return true;
  }
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    ++p;
  }
  const std::uint64_t limit = negative ? (std::uint64_t{1} << 63) : (std::uint64_t{1} << 63) - 1;
  std::uint64_t magnitude = 0;
  std::size_t digitsStart = p;
  while (p < n) {
    c = static_cast<unsigned char>(data[p]);
    if (!is_digit(c) || classes_[c] != Word) break;
    std::uint64_t d = c - '0';
    if (magnitude > (limit - d) / 10) return false;
    magnitude = magnitude * 10 + d;
    ++p;
  }
  if (p == digitsStart) return false;
  if (p < n && classes_[static_cast<unsigned char>(data[p])] == Word) return false;
  value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  pos_ = p;
  return true;
}

bool Scanner::readValue(int kind, ScannedValue& value) {
  skipBlanks();
  if (atEnd()) {
    tokenStart_ = position();
    return false;
  }
  if (kind == KindRest) {
    tokenStart_ = position();
    value.type = 2;
    value.s = restOfLine();
    consumeLine();
    return true;
  }
  InputPos start = position();
  std::string_view token = readToken();
  bool ok = false;
  switch (kind) {
    case KindInt:
      value.type = 0;
      ok = parse_int_text(token, value.i);
      break;
    case KindFloat:
      value.type = 1;
      ok = parse_float_text(token, value.f);
      break;
    case KindNum:
      if (parse_int_text(token, value.i)) {
        value.type = 0;
        ok = true;
      } else {
        value.type = 1;
        ok = parse_float_text(token, value.f);
      }
      break;
    case KindWord:
      value.type = 2;
      value.s = token;
      ok = !token.empty();
      break;
    default:
      break;
  }
  if (!ok) setPosition(start);
  return ok;
}

std::string_view Scanner::restOfLine() const {
  const void* nl = std::memchr(input_.data() + pos_, '\n', input_.size() - pos_);
  std::size_t end = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - input_.data()) : input_.size();
  while (end > pos_ && is_line_blank(static_cast<unsigned char>(input_[end - 1]))) --end;
  return input_.substr(pos_, end - pos_);
}

std::string Scanner::quote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '\'';
  for (char c : text) {
    if (c == '\t')
      out += "\\t";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  out += '\'';
  return out;
}

}  // namespace Tarvane::Instance
