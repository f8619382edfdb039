// Statement parser: the top-level loop with its `format` lines, every
// statement form with its clauses and options, the placement rules (settings
// and `instances` at the top level only, `each` first in a repeat body),
// blocks with their type scopes and the numbering of repeats.
#pragma once

#include "instance/spec/parser.h"

namespace Tarvane::Instance {

/// Parses one statement at the cursor.
StatementPtr parseStatement(SpecParser& p);

/// Parses a brace-delimited statement list.
StatementList parseBlock(SpecParser& p);

/// Runs the top-level loop over the whole token vector; returns the top-level
/// statements and sets `format` to the last format name declared (or empty).
StatementList parseTopLevel(SpecParser& p, std::string& format);

}  // namespace Tarvane::Instance
