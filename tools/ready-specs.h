// Finding the reader spec named on the command line: a spec file given by its
// path, or a ready spec given by its short name (`tsplib` for tsplib.spec).
// Ready specs are looked up where they live: in an installed toolkit, in
// share/tarvane/specs beside the program's bin folder; for the program in the
// build tree, in the source tree's specs/ folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Tarvane::Tool {

/// The folders that may hold ready specs for the running program, in the
/// order they are searched (folders that do not exist are left out).
std::vector<std::filesystem::path> ready_spec_folders();

/// The short names of the ready specs in the first folder that has any,
/// sorted; empty when there is none.
std::vector<std::string> ready_spec_names(const std::vector<std::filesystem::path>& folders);

/// The path to load for the spec argument `arg`. An argument that names an
/// existing file, contains a '/' or ends in ".spec" is a path and is returned
/// as is (loading reports a missing file). Any other argument is the short
/// name of a ready spec, looked up in `folders`; when no folder has it, an
/// Instance::Error lists the ready names.
std::string resolve_spec(const std::string& arg, const std::vector<std::filesystem::path>& folders);

}  // namespace Tarvane::Tool
