// Matching one input line against a compiled line pattern (literals, blank
// runs, typed captures, rest of line, references to values read earlier) and
// storing the captured values. Used by `line`, `find` and `sections`.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "instance/read/state.h"

namespace Tarvane::Instance {

struct Capture {
  const PatternItem* item;
  ScannedValue value;
  std::size_t start;  // offset in the line
  std::size_t end;
};

/// Matches the current line (after skipping blanks) against a pattern
/// without moving the position.
bool match_line(ReaderState& state, const LinePattern& pattern, std::vector<Capture>& captures);
/// Defines the captures, tests their ranges and consumes the line.
void apply_captures(ReaderState& state, const std::vector<Capture>& captures);
/// The lists a repeated section case builds, one element per matched line.
using CapturedLists = std::vector<std::pair<std::string, Value>>;
/// Tests the ranges of the captures, consumes the line and appends each
/// capture to its list (a repeated section case).
void collect_captures(ReaderState& state, const std::vector<Capture>& captures, CapturedLists& lists);
/// Defines every collected list as a one-dimensional array and empties lists.
void define_captured_lists(ReaderState& state, CapturedLists& lists);
/// The pattern text between double quotes, as messages show it.
std::string quote_pattern(const LinePattern& pattern);

}  // namespace Tarvane::Instance
