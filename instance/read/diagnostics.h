// Read-error composition: turns a message and an input position into the full
// text of an Error -- file, line and column, the input line with a caret under
// the offending byte, the reading context and the spec statement that ran.
//
// It knows nothing about statements; callers pass the context stack and the
// spec line they keep in the reader state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "instance/read/scanner.h"

namespace Tarvane::Instance {

/// One entry of the reading context: what is being read (a field or list name,
/// "repeat", "section ...", "instance"), its 1-based index (0: none) and the
/// count it belongs to (-1: unknown).
struct ContextEntry {
  std::string label;
  std::int64_t index = 0;
  std::int64_t count = -1;
};

/// The complete message of a read error at `pos` of `input` (named `inputName`).
std::string compose_diagnostic(const std::string& message, std::string_view input, const std::string& inputName,
                               const InputPos& pos, const std::vector<ContextEntry>& context,
                               const std::string& specSource, int specLine);

}  // namespace Tarvane::Instance
