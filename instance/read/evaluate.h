// Expression evaluation at read time: values of expressions, truth of
// conditions, counts, and checks that range over records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "instance/read/state.h"

namespace Tarvane::Instance {

/// The value of an expression: a reference to a stored value when the
/// expression names one (no copy), else a value of its own.
struct EvalResult {
  const Value* ref = nullptr;
  Value owned;
  const Value& get() const { return ref ? *ref : owned; }
};

EvalResult evaluate(ReaderState& state, const Expr& expr);
bool truth(ReaderState& state, const Expr& expr);
bool truth_of(const Value& value);
/// A count from an expression: a single integer from 0 to 2^31 - 1, else the
/// error "WHAT must be an integer", "... is negative" or "... is too large".
std::int64_t evaluate_count(ReaderState& state, const Expr& expr, const std::string& what);
/// Evaluates a check; on failure returns the full "check failed ..." message
/// and sets `pos` to the position to report.
std::optional<std::string> evaluate_check(ReaderState& state, const Statement& check, InputPos& pos);

}  // namespace Tarvane::Instance
