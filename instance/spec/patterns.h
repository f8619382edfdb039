// Line-pattern compiler: turns the pattern string of `line`, `find` and
// section cases into literal, blank-run, capture, value-reference and
// rest-of-line items, marks the blank runs that must separate two word-like
// items, and parses each capture's type with the type parser. Matching a
// compiled pattern against input lines is the reading engine's job.
#pragma once

#include "instance/spec/parser.h"

namespace Tarvane::Instance {

/// Compiles `text`, read from a string token on `line`; every error is raised
/// at that line.
LinePattern compilePattern(SpecParser& p, const std::string& text, std::int32_t line);

}  // namespace Tarvane::Instance
