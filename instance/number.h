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
  // Below (2^63 - 1) / 10 no digit can pass either limit: the division is
  // left to the last digits of very long texts.
  if (magnitude >= 922337203685477580u && magnitude > (limit - d) / 10) return false;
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

/// The double nearest to mantissa / 10^fractionDigits when that is a
/// single correctly rounded division: the mantissa at most 2^53 and
/// 10^fractionDigits at most 10^22, both exact doubles, so the quotient is
/// the value from_chars gives for the same decimal text. False otherwise.
inline bool exact_decimal(std::uint64_t mantissa, std::size_t fractionDigits, double& value) {
  static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (mantissa > (std::uint64_t{1} << 53) || fractionDigits > 22) return false;
  value = static_cast<double>(mantissa) / powers[fractionDigits];
  return true;
}

/// Number text of a `num`: an integer text gives an integer (`isInt` set),
/// any other float text a double, exactly as convert_int followed by
/// convert_float would decide, but with one pass over the text to tell the two
/// apart (an integer text out of the 64-bit range is a float text).
inline bool convert_num(std::string_view text, std::int64_t& i, double& f, bool& isInt) {
  const std::size_t n = text.size();
  if (n == 0) return false;
  std::size_t k = 0;
  bool negative = false;
  if (text[0] == '+' || text[0] == '-') {
    negative = text[0] == '-';
    k = 1;
  }
  bool integer = k < n;
  const std::uint64_t limit = magnitude_limit(negative);
  std::uint64_t magnitude = 0;
  for (; k < n; ++k) {
    unsigned char c = static_cast<unsigned char>(text[k]);
    if (is_digit(c)) {
      if (integer && !append_digit(magnitude, c - '0', limit)) integer = false;
      continue;
    }
    integer = false;
    if (c == '.' || c == 'e' || c == 'E') continue;
    if ((c == '+' || c == '-') && (text[k - 1] == 'e' || text[k - 1] == 'E')) continue;
    return false;
  }
  if (integer) {
    i = signed_value(magnitude, negative);
    isInt = true;
    return true;
  }
  std::string_view body = text;
  if (body[0] == '+') body.remove_prefix(1);
  if (body.empty()) return false;
  double d = 0;
  auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), d, std::chars_format::general);
  if (ec != std::errc() || end != body.data() + body.size()) return false;
  f = d;
  isInt = false;
  return true;
}

}  // namespace Tarvane::Instance
