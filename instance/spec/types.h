// Type parser: base types, alphabets with their options, integer ranges with
// optional bounds, and names of types defined by earlier `type` statements.
// Where each kind of type may stand (arrays, lists, layouts, captures) is
// checked by the statement and pattern parsers, which know the context.
#pragma once

#include "instance/spec/parser.h"

namespace Tarvane::Instance {

/// True for `int`, `float`, `num`, `word` and `rest`; sets `kind`.
bool base_kind_of(std::string_view name, BaseKind& kind);

/// Parses one type at the cursor.
TypeSpec parseType(SpecParser& p);

}  // namespace Tarvane::Instance
