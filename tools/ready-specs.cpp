// Ready-spec lookup of tarvane-instance; see ready-specs.h.
#include "tools/ready-specs.h"

#include <algorithm>
#include <system_error>

#include "instance/instance.h"

namespace fs = std::filesystem;

namespace Tarvane::Tool {

namespace {

/// The folder of the running program, or empty when it cannot be told.
fs::path program_folder() {
  std::error_code ec;
  // The Linux /proc link names the running executable; on failure ec is set and an empty path is
  // returned.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

// The error_code overload makes a missing or unreadable path count as not a folder instead of
// throwing.
bool is_folder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

}  // namespace

std::vector<fs::path> ready_spec_folders() {
  std::vector<fs::path> folders;
  const fs::path bin = program_folder();
  if (bin.empty()) return folders;
  // Installed: PREFIX/bin/tarvane-instance and PREFIX/share/tarvane/specs.
  const fs::path installed = bin / TARVANE_SPECS_FROM_BIN;
  // lexically_normal folds any '..' steps, so bin/../share becomes share.
  if (is_folder(installed)) folders.push_back(installed.lexically_normal());
  // The build tree's program reads the specs of the source tree it was built from.
  std::error_code ec;
  // equivalent yields false when either path is missing, so only the program inside the build
  // tools folder adds the source specs, after the installed folder.
  if (fs::equivalent(bin, TARVANE_BUILD_TOOLS_DIR, ec) && is_folder(TARVANE_SOURCE_SPECS_DIR))
    folders.emplace_back(TARVANE_SOURCE_SPECS_DIR);
  return folders;
}

std::vector<std::string> ready_spec_names(const std::vector<fs::path>& folders) {
  for (const fs::path& folder : folders) {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened gives an empty iteration and is passed over.
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
      if (e.path().extension() == ".spec" && e.is_regular_file(ec)) names.push_back(e.path().stem().string());
    // Later folders are only consulted when earlier ones hold no .spec files; names are never
    // merged across folders.
    if (names.empty()) continue;
    std::sort(names.begin(), names.end());
    return names;
  }
  return {};
}

std::string resolve_spec(const std::string& arg, const std::vector<fs::path>& folders) {
  std::error_code ec;
  const bool pathLike = arg.find('/') != std::string::npos || fs::path(arg).extension() == ".spec";
  // An existing file in the working folder wins over a ready spec of the same name.
  if (pathLike || arg.empty() || fs::exists(arg, ec)) return arg;
  for (const fs::path& folder : folders) {
    const fs::path candidate = folder / (arg + ".spec");
    if (fs::is_regular_file(candidate, ec)) return candidate.string();
  }
  const std::vector<std::string> names = ready_spec_names(folders);
  std::string message = "no spec file or ready spec named '" + arg + "' (";
  if (names.empty()) {
    message += "no ready specs are installed";
  } else {
    message += "ready specs: ";
    // Names {a, b} give "ready specs: a, b".
    for (std::size_t i = 0; i < names.size(); ++i) message += (i ? ", " : "") + names[i];
  }
  throw Instance::Error(message + ")");
}

}  // namespace Tarvane::Tool
