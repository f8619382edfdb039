// Statement execution: runs compiled statements against the input and leaves
// the values read in the scopes of the reader state. Also the reading of one
// field or list element, the range bounds of types and their descriptions,
// which the matrix, line-pattern and section modules share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "instance/read/state.h"

namespace Tarvane::Instance {

void execute(ReaderState& state, const StatementList& statements);
/// Reads one value of a field or list element: the plain-integer fast path
/// when `fast`, else a typed value; mismatches and range failures raise.
ScannedValue read_one(ReaderState& state, const TypeSpec& type, bool fast, const Bounds& bounds);
/// Reads one element of a field or list and appends it to `out` (int and
/// float merge into float).
void read_element(ReaderState& state, const TypeSpec& type, bool fast, const Bounds& bounds, Value& out);
/// Reads a field of the given dimensions value by value in row-major order.
void read_array_field(ReaderState& state, const Statement& st, std::int64_t offset, const Bounds& bounds,
                      const std::vector<std::int64_t>& dims);
/// True for a plain `int` type (no range, no name): integers take the fast path.
bool plain_int(const TypeSpec& type);
/// Adds an evaluated offset to every number of a value.
void add_offset(ReaderState& state, std::int64_t offset, Value& value);
/// Evaluates a type's range bounds now (named types through their statement).
Bounds type_bounds(ReaderState& state, const TypeSpec& type);
/// The description of a type used after "expected ".
std::string describe_type(const TypeSpec& type, const Bounds& bounds);
/// Counts the rows of a field with zero elements as empty rows.
void count_empty_rows(ReaderState& state, const std::vector<std::int64_t>& dims);

}  // namespace Tarvane::Instance
