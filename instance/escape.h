// Found text in messages. Messages quote bytes taken from input files and
// spec texts, which may hold anything (a binary file given by mistake, a NUL
// byte, terminal control sequences). Every such byte is written as an escape,
// so that a message is always complete -- a NUL would cut a C string short --
// and safe to print on a terminal. Printable ASCII and well-formed UTF-8 text
// stay as they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Tarvane::Instance {

/// Length of the well-formed UTF-8 character of two to four bytes that starts
/// at text[i], or 0 when the bytes there are not one (a stray continuation
/// byte, a truncated or overlong sequence, a surrogate, a value beyond
/// U+10FFFF) or are a C1 control character (U+0080 to U+009F).
inline std::size_t utf8_length(std::string_view text, std::size_t i) {
  auto byte = [&](std::size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
  const unsigned lead = byte(i);
  std::size_t n;
  unsigned low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
    if (lead == 0xC2) low = 0xA0;  // U+0080..U+009F are control characters
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    return 0;
  }
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return n;
}

/// Appends `text` to `out` with escapes: \0 for NUL, \t, \n and \r for tab,
/// newline and carriage return, \xHH (two lower-case hex digits) for the
/// other control bytes, DEL, and bytes above 127 that are not part of a
/// well-formed UTF-8 character. With `keepTabs` tabs are written as they are
/// (the input line shown under a message keeps its tabs, which are harmless).
inline void append_escaped(std::string& out, std::string_view text, bool keepTabs = false) {
  static constexpr char hex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    if (c >= 0x80) {
      if (std::size_t n = utf8_length(text, i)) {
        out.append(text.substr(i, n));
        i += n;
        continue;
      }
    }
    switch (c) {
      case '\0': out += "\\0"; break;
      case '\t': out += keepTabs ? "\t" : "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default:
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    ++i;
  }
}

inline std::string escaped(std::string_view text, bool keepTabs = false) {
  std::string out;
  out.reserve(text.size());
  append_escaped(out, text, keepTabs);
  return out;
}

/// 'TEXT' with TEXT escaped: how messages quote found input.
inline std::string quote_found(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '\'';
  append_escaped(out, text);
  out += '\'';
  return out;
}

}  // namespace Tarvane::Instance
