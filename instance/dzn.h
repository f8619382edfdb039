// The MiniZinc data writer: every entry of a read result as one data
// assignment, in entry order. Rectangular arrays of up to six levels use array
// literals and the array1d..array6d coercions; ragged and deeper arrays are
// written as nested one-element tuples after a comment line with their type.
// The leaf and name formatters are exposed for the tool and the tests.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace Tarvane::Instance {

struct DataImpl;
struct Value;

/// Writes all entries of `data`; nothing for a result without entries.
void write_dzn(std::ostream& out, const DataImpl& data);
/// Writes one assignment (with its comment line in the tuple form).
void write_dzn_entry(std::ostream& out, const std::string& name, const Value& value);

/// True for the words that cannot be used as bare identifiers.
bool dzn_keyword(std::string_view word);
/// The name as written: bare when it starts with an ASCII letter and is not a
/// keyword, otherwise between single quotes.
std::string dzn_name(const std::string& name);
/// Shortest text that reads back as `v` (classic locale), always marked as a float.
std::string dzn_float(double v);
/// A double-quoted string literal with control bytes escaped.
std::string dzn_string(std::string_view s);

}  // namespace Tarvane::Instance
