// Entry point of the reading engine: runs a compiled spec over one input text.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace Tarvane::Instance {

struct SpecImpl;
struct DataImpl;
class Params;

/// Reads one instance (or, with `catalog`, the catalog of all instances) from
/// `text`, named `inputName` in messages. Read errors are thrown as Error.
std::shared_ptr<const DataImpl> read_instance(const SpecImpl& spec, std::string_view text,
                                              const std::string& inputName, const Params& params,
                                              bool catalog);

}  // namespace Tarvane::Instance
