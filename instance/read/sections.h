// `sections` (lines dispatched to the case whose pattern they match),
// `instances` (several instances in one file, one kept) and the failure rule
// by which a failed check either ends the read or is recorded against the
// instance that contains it.
#pragma once

#include <string>

#include "instance/read/state.h"

namespace Tarvane::Instance {

/// Raises the full message, or records it against the current instance.
void fail(ReaderState& state, const std::string& full, const std::string& shortMessage);
void run_sections(ReaderState& state, const Statement& statement);
void run_instances(ReaderState& state, const Statement& statement);

}  // namespace Tarvane::Instance
