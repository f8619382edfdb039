// Name binding and static checks, run once the whole spec is parsed: the
// end-of-spec name conflicts, the record names of repeats, and the resolution
// of every name in every expression to a value, one record or a list of
// records, with the slots by which checks range over records. It writes only
// the binding fields of expressions and the slots of check statements.
#pragma once

#include "instance/spec/parser.h"

namespace Tarvane::Instance {

/// Runs every static check over the parsed statements; the first violation is
/// raised as CompileError.
void checkSpec(const SpecParser& p, StatementList& statements);

}  // namespace Tarvane::Instance
