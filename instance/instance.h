// Public interface of the instance library: a compiled reader spec (Spec), the
// bindings for its parameters (Params), the values read from one instance
// (Data) and the one exception type callers catch (Error).
//
// Spec, Params and Data are handles on shared implementation objects. Spec and
// Data share immutable objects freely; Params copies its bindings on the first
// write after a copy. The reading itself lives in read/, the spec compiler in
// spec/, the value model behind Data in value.h and the MiniZinc writer in dzn.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "kernel/exception.h"
#include "kernel/support/args.h"

namespace Tarvane::Instance {

struct SpecImpl;
struct DataImpl;
struct ParamsImpl;

/// The one exception type of the instance library. Its message is complete
/// (file, line and context included where they apply); what() returns it as is.
class Error : public Tarvane::Exception {
public:
  explicit Error(const std::string& message);
  ~Error() override;
  const char* what() const noexcept override;

private:
  std::string message_;
};

/// Name=value bindings for a spec's parameters, in insertion order, without
/// duplicate names. Copy on write: copies never see each other's later changes.
class Params {
public:
  Params();

  /// Replaces the value of the binding `name`, or appends a new binding.
  void set(const std::string& name, const std::string& value);
  /// Applies comma-separated "name=value" pieces left to right; empty pieces
  /// are skipped. Throws Error for a piece without "=" after its first character.
  void set(const std::string& assignments);

  /// True (and `value` assigned) when `name` is bound; otherwise false.
  bool get(const std::string& name, std::string& value) const;
  int size() const;
  /// Name of binding i in insertion order.
  const std::string& name(int i) const;

private:
  ParamsImpl& writable();

  std::shared_ptr<ParamsImpl> impl_;
};

/// The values read from one instance, queried by name and index path (an
/// IntArgs of 0-based indices, outermost level first).
class Data {
public:
  Data();
  explicit Data(std::shared_ptr<const DataImpl> impl);

  int entries() const;
  const std::string& name(int i) const;
  bool has(const std::string& name) const;
  /// Element type: 0 integer, 1 float, 2 string.
  int type(const std::string& name) const;
  /// Number of array levels, 0 for a single value.
  int depth(const std::string& name) const;
  /// Length of the sub-array at `index` (fewer indices than the depth).
  int size(const std::string& name, const IntArgs& index = IntArgs()) const;
  /// The single value at `index` (exactly as many indices as the depth).
  std::int64_t integer(const std::string& name, const IntArgs& index = IntArgs()) const;
  double number(const std::string& name, const IntArgs& index = IntArgs()) const;
  const std::string& text(const std::string& name, const IntArgs& index = IntArgs()) const;
  /// All single values below `index`, flattened in row-major order.
  IntArgs ints(const std::string& name, const IntArgs& index = IntArgs()) const;
  DoubleArgs numbers(const std::string& name, const IntArgs& index = IntArgs()) const;
  /// Writes every entry as a MiniZinc data assignment.
  void dzn(std::ostream& out) const;

private:
  std::shared_ptr<const DataImpl> impl_;
};

/// A compiled reader spec. Immutable; copies share it, and one Spec may serve
/// reads in several threads at once.
class Spec {
public:
  /// The empty spec (an empty text compiled under the source name "<empty>").
  Spec();
  explicit Spec(std::shared_ptr<const SpecImpl> impl);

  /// Compiles spec text; `name` names the spec in messages.
  static Spec parse(const std::string& text, const std::string& name);
  /// Reads the whole file and compiles it under its path.
  static Spec load(const std::string& path);

  /// The format name declared by the spec's `format` statement, or empty.
  const std::string& name() const;

  Data read(const std::string& path, const Params& params = Params()) const;
  Data read_text(const std::string& text, const std::string& name,
                 const Params& params = Params()) const;
  /// The catalog of the instances in a file: "instances", and where collected
  /// "name" and "failed".
  Data catalog(const std::string& path, const Params& params = Params()) const;
  Data catalog_text(const std::string& text, const std::string& name,
                    const Params& params = Params()) const;

private:
  std::shared_ptr<const SpecImpl> impl_;
};

/// The most bytes one file read may hold (1 GiB).
inline constexpr std::size_t maxFileBytes = std::size_t{1} << 30;

/// Reads a whole regular file or pipe byte for byte. Errors: PATH ": is a
/// directory", PATH ": is not a regular file or a pipe" (a device such as
/// /dev/zero would never end), PATH ": cannot open file", PATH ": cannot read
/// file", and PATH ": is too large (more than LIMIT bytes)" once more than
/// `limit` bytes arrive.
std::string read_file(const std::string& path, std::size_t limit = maxFileBytes);

}  // namespace Tarvane::Instance
