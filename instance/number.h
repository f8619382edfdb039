// Number texts of the instance library: what an integer text and a float text
// are, and their conversion. The spec lexer (number literals), the scanner
// (input values, captures) and parameter bindings all convert through these
// functions, so that a literal in a spec and the same text in an input always
// give the same value.
#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>
#include <system_error>

namespace Tarvane::Instance {

inline bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

/// The largest magnitude an integer of the given sign may have: 2^63 for a
/// negative one, 2^63 - 1 otherwise. Magnitudes are accumulated unsigned so
/// that -2^63 is representable.
inline std::uint64_t magnitude_limit(bool negative) {
  return negative ? (std::uint64_t{1} << 63) : (std::uint64_t{1} << 63) - 1;
}

/// Appends the decimal digit `d` to `magnitude`; false, with `magnitude`
/// unchanged, when the result would pass `limit`.
inline bool append_digit(std::uint64_t& magnitude, unsigned d, std::uint64_t limit) {
  if (magnitude > (limit - d) / 10) return false;
  magnitude = magnitude * 10 + d;
  return true;
}

/// The signed value of a magnitude accumulated under magnitude_limit.
inline std::int64_t signed_value(std::uint64_t magnitude, bool negative) {
  return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

/// Integer text: an optional sign and decimal digits making up the whole text
/// (no blank), within the signed 64-bit range; false otherwise.
inline bool convert_int(std::string_view text, std::int64_t& value) {
  if (text.empty()) return false;
  std::size_t i = 0;
  bool negative = false;
  if (text[0] == '+' || text[0] == '-') {
    negative = text[0] == '-';
    i = 1;
  }
  if (i == text.size()) return false;
  const std::uint64_t limit = magnitude_limit(negative);
  std::uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (!is_digit(c) || !append_digit(magnitude, c - '0', limit)) return false;
  }
  value = signed_value(magnitude, negative);
  return true;
}

/// Float text: digits, '.', 'e' and 'E', with a sign only first or directly
/// after 'e'/'E', converted whole to a double whatever the process locale is.
/// Words such as inf or nan are not float texts, and a value beyond the range
/// of a double is refused rather than turned into infinity or zero, so that no
/// silently changed value reaches the data.
inline bool convert_float(std::string_view text, double& value) {
  if (text.empty()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (is_digit(c) || c == '.' || c == 'e' || c == 'E') continue;
    if ((c == '+' || c == '-') && (i == 0 || text[i - 1] == 'e' || text[i - 1] == 'E')) continue;
    return false;
  }
  // from_chars reads the classic decimal form but takes no leading plus sign.
  std::string_view body = text;
  if (body[0] == '+') body.remove_prefix(1);
  if (body.empty()) return false;
  double d = 0;
  auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), d, std::chars_format::general);
  if (ec != std::errc() || end != body.data() + body.size()) return false;
  value = d;
  return true;
}

}  // namespace Tarvane::Instance
