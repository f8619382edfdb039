// Entry point of the spec-language compiler: spec text in, immutable compiled
// spec out. The compiled form (SpecImpl and the statement, type, expression and
// pattern records below it) is defined in spec-impl.h.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace Tarvane::Instance {

struct SpecImpl;

/// Compiles a reader spec; `source` names the spec in messages. Compile errors
/// are thrown as Error "SOURCE:LINE: MESSAGE"; nothing is left behind.
std::shared_ptr<const SpecImpl> compile_spec(std::string_view text, const std::string& source);

/// The source name and the declared format name (empty when none) of a compiled spec.
const std::string& spec_source(const SpecImpl& spec);
const std::string& spec_format(const SpecImpl& spec);

}  // namespace Tarvane::Instance
