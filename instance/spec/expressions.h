// Expression parser: precedence climbing over the infix operators, unary
// operators, postfix index and field parts, right-associative power, literals,
// the `tarvane.` constants, built-in function calls with their arity rules and
// comprehensions. Every level of nesting is counted against the shared limit,
// so deep input is an error, never a stack overflow.
#pragma once

#include "instance/spec/parser.h"

namespace Tarvane::Instance {

/// Parses an expression whose infix operators have at least precedence
/// `minPrecedence` (callers outside this module pass 0).
ExprPtr parseExpression(SpecParser& p, int minPrecedence = 0);

/// Parses a unary expression (prefix operators, a primary, its postfix parts
/// and a power).
ExprPtr parseUnary(SpecParser& p);

}  // namespace Tarvane::Instance
