// The state of one read: the scanner over the input, the scopes of defined
// names, the reading context for messages, the evaluated bounds of named
// types, the limits that keep a read bounded, the instance state of
// multi-instance files and the evaluation state of expressions. A ReaderState
// is private to the read that created it and is discarded when the read ends;
// only its outermost scope survives, moved into the result.
//
// The modules that work on it declare their functions in execute.h,
// evaluate.h, matrix.h, sections.h and line-match.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "instance/instance.h"
#include "instance/read/diagnostics.h"
#include "instance/read/scanner.h"
#include "instance/spec/spec-impl.h"
#include "instance/value.h"

namespace Tarvane::Instance {

/// Hard limits of one read.
inline constexpr std::int64_t maxEmptyRepetitions = 1048576;
inline constexpr std::int64_t maxCount = 2147483647;

/// Evaluated bounds of a range type, inclusive.
struct Bounds {
  bool range = false;  // the type is a range (directly or through its name)
  std::optional<std::int64_t> lower;
  std::optional<std::int64_t> upper;

  /// The integer lies outside the bounds.
  bool excludes(std::int64_t v) const { return (lower && v < *lower) || (upper && v > *upper); }
};

/// A repeat together with a record path: the 0-based record indexes of that
/// repeat and of the repeats enclosing it that are not current repetitions.
struct RecordRef {
  const Statement* repeat = nullptr;
  std::vector<std::int64_t> path;
};

/// A name bound by a comprehension while its body is evaluated.
struct Binding {
  const std::string* name;
  const Value* value;  // null when the binding is a record
  RecordRef record;
};

/// A failing `all` comprehension: its description and, for records, the
/// record's input position.
struct FailureContext {
  std::string text;
  std::optional<std::int64_t> offset;
};

/// One slot of the check being evaluated: the value currently bound, and the
/// record indexes it was reached by.
struct SlotState {
  const Value* value = nullptr;
  std::vector<std::int64_t> indices;
};

/// What a read may spend: expression work and input-free repetitions.
struct ReadLimits {
  std::int64_t work = 0;
  std::int64_t workLimit = 0;  // 16 x input length + 1048576
  std::int64_t emptyRepetitions = 0;
};

/// The state of `instances` and of catalog reads.
struct InstanceState {
  bool catalog = false;
  bool given = false;          // Params binds "instance"
  std::string text;            // its value
  std::int64_t wantedNumber = -1;  // the value as a number, -1 for a name
  std::int64_t current = 0;    // 1-based number of the instance being read, 0 outside
  std::size_t scope = 0;       // the scope of the instance being read
  std::string firstFailure;    // full message of its first recorded failure
  std::string firstFailureShort;
  std::int64_t count = -1;     // instances found; -1 when no `instances` ran
  bool readingStopped = false; // a selected instance ended the read
  std::vector<std::string> names;     // catalog: one per instance
  std::vector<std::string> failures;  // catalog: one per instance
};

/// The state of the expression being evaluated.
struct EvaluationState {
  std::vector<Binding> bindings;  // comprehension variables, innermost last
  std::vector<SlotState> slots;   // slots of the check being evaluated
  bool inCheck = false;
  const Statement* currentCheck = nullptr;
  std::vector<FailureContext> failureContexts;
};

struct ReaderState {
  ReaderState(const SpecImpl& spec, std::string_view text, const std::string& inputName, const Params& params,
               bool catalog);

  const SpecImpl& spec;
  const Params& params;
  Scanner scanner;

  // Names and their values.
  /// Scopes 0 .. depth-1 are live; index 0 is the outermost and becomes the
  /// result. Popped scopes stay allocated for reuse by later repetitions.
  std::vector<DataImpl> scopes;
  std::size_t depth = 1;
  /// Evaluated bounds of the `type` statements executed so far.
  std::unordered_map<const Statement*, Bounds> typeTable;
  /// Storage of array values of finished repetitions, reused by later lists
  /// so that a repeat over many short lists does not allocate for each.
  std::vector<Value> pool;
  static constexpr std::size_t poolSize = 8;

  // Where the read stands, for messages and `index`.
  std::vector<ContextEntry> context;
  std::vector<std::int64_t> repetitions;  // current repetition of each enclosing repeat
  int specLine = 0;                       // line of the statement being executed

  ReadLimits limits;
  bool ignoreTrailing = false;
  InstanceState instances;
  EvaluationState eval;

  /// Looks a name up: comprehension bindings first, then the scopes from the
  /// innermost outwards. Null when the name has no value.
  const Value* lookup(const std::string& name) const;
  /// Defines a name in the innermost scope ("_" defines nothing).
  void define(const std::string& name, Value value);
  DataImpl& scope() { return scopes[depth - 1]; }
  void pushScope();
  void popScope() { --depth; }
  /// An empty value, with the capacity of a recycled one when there is one.
  Value pooledValue();
  /// Moves the array values of a finished repetition's scope into the pool.
  void recycle(DataImpl& scope);

  /// Composes a read error at a position, or at the current one.
  std::string compose(const std::string& message, const InputPos& pos) const;
  std::string compose(const std::string& message) const { return compose(message, scanner.position()); }
  [[noreturn]] void raiseAt(const std::string& message, const InputPos& pos) const;
  [[noreturn]] void raise(const std::string& message) const { raiseAt(message, scanner.position()); }
  /// Raises "expected WHAT, found ..." at the position after skipping blanks.
  [[noreturn]] void raiseMismatch(const std::string& what);

  /// Counts one empty repetition or row; raises past the limit.
  void addEmpty(std::int64_t n);
  /// Adds expression work; raises past the limit.
  void charge(std::int64_t units);
};

}  // namespace Tarvane::Instance
