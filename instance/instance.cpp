// Error, Params and whole-file reading: the parts of the public interface
// that do not depend on the spec compiler or the reading engine.
#include "instance/instance.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "instance/escape.h"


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
      throw Error("parameter " + quote_found(piece) + " must have the form name=value");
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

namespace {

/// Closes a descriptor on every way out of read_file.
struct FileDescriptor {
  int fd;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

/// Refuses what a read cannot end on: only regular files and pipes qualify
/// (a device such as /dev/zero or a terminal would be read until memory runs
/// out or forever).
void check_kind(const std::string& path, mode_t mode) {
  if (S_ISDIR(mode)) throw Error(path + ": is a directory");
  if (!S_ISREG(mode) && !S_ISFIFO(mode)) throw Error(path + ": is not a regular file or a pipe");
}

}  // namespace

std::string read_file(const std::string& path, std::size_t limit) {
  // The kind is tested before opening, so that opening has no effect on a
  // device, and again on the open file, which is what is read.
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) throw Error(path + ": cannot open file");
  check_kind(path, info.st_mode);
  FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) throw Error(path + ": cannot open file");
  if (::fstat(file.fd, &info) != 0) throw Error(path + ": cannot read file");
  check_kind(path, info.st_mode);
  const std::string tooLarge = path + ": is too large (more than " + std::to_string(limit) + " bytes)";
  // Sized once from the file so that a large instance is held once, not
  // copied through a doubling buffer; anything beyond the size (a file that
  // grows while it is read, a pipe, a file whose size is not known) is
  // appended, never past the limit.
  std::string text;
  if (S_ISREG(info.st_mode) && info.st_size > 0) {
    if (static_cast<std::uintmax_t>(info.st_size) > limit) throw Error(tooLarge);
    text.reserve(static_cast<std::size_t>(info.st_size) + 1);
  }
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(file.fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw Error(path + ": cannot read file");
    }
    if (n == 0) break;
    if (static_cast<std::size_t>(n) > limit - text.size()) throw Error(tooLarge);
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

}  // namespace Tarvane::Instance
