// Error, Params and whole-file reading: the parts of the public interface
// that do not depend on the spec compiler or the reading engine.
#include "instance/instance.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>


namespace Tarvane::Instance {

Error::Error(const std::string& message) : Exception("Instance", message), message_(message) {}

Error::~Error() = default;

const char* Error::what() const noexcept { return message_.c_str(); }

struct ParamsImpl {
  std::vector<std::string> names;
  std::vector<std::string> values;
};

Params::Params() : impl_(std::make_shared<ParamsImpl>()) {}

ParamsImpl& Params::writable() {
  if (impl_.use_count() > 1) impl_ = std::make_shared<ParamsImpl>(*impl_);
  return *impl_;
}

void Params::set(const std::string& name, const std::string& value) {
  ParamsImpl& p = writable();
  for (std::size_t i = 0; i < p.names.size(); ++i) {
    if (p.names[i] == name) {
      p.values[i] = value;
      return;
    }
  }
  p.names.push_back(name);
  p.values.push_back(value);
}

void Params::set(const std::string& assignments) {
  // Every piece is checked before any is applied, so a bad text leaves the
  // bindings as they were.
  std::vector<std::pair<std::string, std::string>> pieces;
  std::size_t begin = 0;
  while (begin <= assignments.size()) {
    std::size_t end = assignments.find(',', begin);
    if (end == std::string::npos) end = assignments.size();
    std::string piece = assignments.substr(begin, end - begin);
    begin = end + 1;
    if (piece.empty()) continue;
    std::size_t eq = piece.find('=');
    if (eq == std::string::npos || eq == 0)
      throw Error("parameter '" + piece + "' must have the form name=value");
    pieces.emplace_back(piece.substr(0, eq), piece.substr(eq + 1));
  }
  for (const auto& [name, value] : pieces) set(name, value);
}

bool Params::get(const std::string& name, std::string& value) const {
  for (std::size_t i = 0; i < impl_->names.size(); ++i) {
    if (impl_->names[i] == name) {
      value = impl_->values[i];
      return true;
    }
  }
  return false;
}

int Params::size() const { return static_cast<int>(impl_->names.size()); }

const std::string& Params::name(int i) const {
  if (i < 0 || i >= size()) throw Error("parameter index out of range");
  return impl_->names[static_cast<std::size_t>(i)];
}

std::string read_file(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw Error(path + ": is a directory");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error(path + ": cannot open file");
  // Sized once from the file so that a large instance is held once, not
  // copied through a doubling buffer; anything beyond the size (a file that
  // grows while it is read, or one whose size is not known) is appended.
  std::string text;
  const auto size = std::filesystem::file_size(path, ec);
  if (!ec && size > 0) {
    text.resize(static_cast<std::size_t>(size));
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
  }
  if (in.good()) {
    char buffer[4096];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
      text.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) throw Error(path + ": cannot read file");
  return text;
}

}  // namespace Tarvane::Instance
