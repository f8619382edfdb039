// MiniZinc data output of read results.
#include "instance/dzn.h"

#include <charconv>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include "instance/value.h"

namespace Tarvane::Instance {

bool dzn_keyword(std::string_view word) {
  // Built once under the thread-safe initialisation of local statics and only
  // read afterwards, so concurrent writers need no lock.
  static const std::unordered_set<std::string_view> keywords = {
      "ann",       "annotation", "any",      "array",   "bool",      "case",     "constraint",
      "default",   "diff",       "div",      "else",    "elseif",    "endif",    "enum",
      "false",     "float",      "function", "if",      "in",        "include",  "int",
      "intersect", "let",        "list",     "maximize", "minimize", "mod",      "not",
      "of",        "op",         "opt",      "output",  "par",       "predicate", "record",
      "satisfy",   "set",        "solve",    "string",  "subset",    "superset", "symdiff",
      "test",      "then",       "true",     "tuple",   "type",      "union",    "var",
      "where",     "xor"};
  return keywords.count(word) > 0;
}

std::string dzn_name(const std::string& name) {
  // Only the first character is tested. "x1" stays bare, while "1x" and "int" are quoted.
  const bool bare = !name.empty() &&
                    ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z')) &&
                    !dzn_keyword(name);
  return bare ? name : "'" + name + "'";
}

std::string dzn_float(double v) {
  // Infinities and NaN have no float literal; the identifiers below at least
  // make a model reject them by name instead of reading a mangled number.
  if (std::isinf(v)) return v > 0 ? "infinity" : "-infinity";
  if (std::isnan(v)) return "nan";
  const double a = std::fabs(v);
  int p = 1;
  // Starts at the number of integer digits, skipping precisions that cannot round-trip. Example:
  // 123.5 starts at p = 3, giving "124", which does not read back; p = 4 gives "123.5", which
  // does. Values below 1 start at 1.
  if (a >= 1 && a < 1e17) p = static_cast<int>(std::floor(std::log10(a))) + 1;
  char buf[64];
  std::string text;
  for (;; ++p) {
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, p);
    text.assign(buf, res.ptr);
    double back = 0;
    std::from_chars(buf, res.ptr, back);
    // Seventeen significant digits round-trip any double, which bounds the loop.
    if (back == v || p >= 17) break;
  }
  // "3" becomes "3.0" so it stays a float literal; "1e+20" already carries an exponent.
  if (text.find('.') == std::string::npos && text.find('e') == std::string::npos) text += ".0";
  return text;
}

std::string dzn_string(std::string_view s) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  for (char ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        // Other bytes below 32 become \xHH; DEL and bytes of 128 and above are copied as they are.
        if (c < 32) {
          out += "\\x";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

namespace {

// Any type other than Int or Float is written as a string.
void write_leaf(std::ostream& out, const Value& v, int i) {
  switch (v.type) {
    case ElementType::Int: out << v.ints[i]; break;
    case ElementType::Float: out << dzn_float(v.floats[i]); break;
    default: out << dzn_string(v.strings[i]); break;
  }
}

/// All sub-arrays of every level below the top have the same length.
bool rectangular(const Value& v) {
  // Level 0 has a single array, so comparison starts at level 1; an empty level passes.
  for (int k = 1; k < v.depth; ++k)
    for (int len : v.sizes[k])
      if (len != v.sizes[k][0]) return false;
  return true;
}

/// Sub-array j of level k as nested brackets, inner arrays wrapped in
/// one-element tuples.
void write_nested(std::ostream& out, const Value& v, int k, int j) {
  // Example: the ragged int array [[1],[2,3]] is written [([1],), ([2, 3],)].
  const int first = v.starts[k][j];
  const int count = v.sizes[k][j];
  out << '[';
  for (int i = 0; i < count; ++i) {
    if (i > 0) out << ", ";
    if (k == v.depth - 1) {
      write_leaf(out, v, first + i);
    } else {
      out << '(';
      write_nested(out, v, k + 1, first + i);
      out << ",)";
    }
  }
  out << ']';
}

const char* type_word(ElementType type) {
  return type == ElementType::Int ? "int" : type == ElementType::Float ? "float" : "string";
}

}  // namespace

void write_dzn_entry(std::ostream& out, const std::string& name, const Value& v) {
  const int n = v.depth;
  if (n == 0) {
    out << dzn_name(name) << " = ";
    write_leaf(out, v, 0);
    out << ";\n";
    return;
  }
  const int leaves = v.leafCount();
  // The comment line wraps the element type once per extra level; depth 2 int gives "array[int] of
  // tuple(array[int] of int)". It uses the raw name, not dzn_name.
  if (n > 6 || !rectangular(v)) {
    std::string type = std::string("array[int] of ") + type_word(v.type);
    for (int k = 1; k < n; ++k) type = "array[int] of tuple(" + type + ")";
    out << "% " << name << ": " << type << '\n';
    out << dzn_name(name) << " = ";
    write_nested(out, v, 0, 0);
    out << ";\n";
    return;
  }
  out << dzn_name(name) << " = ";
  // A non-empty two-level array becomes a matrix literal with a row break every rowLength leaves.
  // Two rows of three give [| 1, 2, 3 then a new line with | 4, 5, 6 |]. Empty ones fall through
  // to array2d.
  if (n == 2 && v.sizes[0][0] > 0 && v.sizes[1][0] > 0) {
    const int rowLength = v.sizes[1][0];
    out << "[|";
    for (int i = 0; i < leaves; ++i) {
      out << (i == 0 ? " " : i % rowLength == 0 ? "\n  | " : ", ");
      write_leaf(out, v, i);
    }
    out << " |];\n";
    return;
  }
  // Levels of 2 or more are coerced with 1..size per level, each size taken from the level's first
  // sub-array, which rectangular made representative; one level is a plain list.
  const bool coerce = n >= 2;
  if (coerce) {
    out << "array" << n << "d(";
    for (int k = 0; k < n; ++k) out << "1.." << (v.sizes[k].empty() ? 0 : v.sizes[k][0]) << ", ";
  }
  out << '[';
  for (int i = 0; i < leaves; ++i) {
    if (i > 0) out << ", ";
    write_leaf(out, v, i);
  }
  out << ']';
  if (coerce) out << ')';
  out << ";\n";
}

void write_dzn(std::ostream& out, const DataImpl& data) {
  // Entries appear in stored order, one assignment each.
  for (const Entry& e : data.entries) write_dzn_entry(out, e.name, e.value);
}

}  // namespace Tarvane::Instance
