// The state of one read: the scanner over the input, the scopes of defined
// names, the reading context for messages, the repetition bookkeeping, the
// evaluated bounds of named types, the limits that keep a read bounded, and
// the instance state of multi-instance files. A ReaderState is private to the
// read that created it and is discarded when the read ends; only its outermost
// scope survives, moved into the result.
//
// Also declared here: the functions by which the engine's modules call each
// other (execute.cpp runs statements, evaluate.cpp evaluates expressions,
// matrix.cpp reads layouts and alphabet grids, sections.cpp runs `sections`
// and `instances`, line-match.cpp matches line patterns).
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

struct ReaderState {
  ReaderState(const SpecImpl& spec, std::string_view text, const std::string& inputName, const Params& params,
               bool catalog);

  const SpecImpl& spec;
  const Params& params;
  Scanner scanner;
  /// Scopes 0 .. depth-1 are live; index 0 is the outermost and becomes the
  /// result. Popped scopes stay allocated for reuse by later repetitions.
  std::vector<DataImpl> scopes;
  std::size_t depth = 1;
  std::vector<ContextEntry> context;
  std::vector<std::int64_t> repetitions;
  int specLine = 0;
  std::unordered_map<const Statement*, Bounds> typeTable;
  /// The names each repeat body defines, collected once per read.
  std::unordered_map<const Statement*, std::vector<SpecEntry>> repeatEntries;
  std::int64_t work = 0;
  std::int64_t workLimit = 0;
  std::int64_t emptyRepetitions = 0;
  bool ignoreTrailing = false;

  // Instance state.
  bool catalog = false;
  bool instanceGiven = false;
  std::string instanceText;
  std::int64_t wantedNumber = -1;
  std::int64_t currentInstance = 0;
  std::size_t instanceScope = 0;
  std::string firstFailure;
  std::string firstFailureShort;
  std::int64_t instanceCount = -1;
  bool readingStopped = false;
  std::vector<std::string> names;
  std::vector<std::string> failures;

  // Evaluation state.
  std::vector<Binding> bindings;
  std::vector<SlotState> slots;
  bool inCheck = false;
  const Statement* currentCheck = nullptr;
  std::vector<FailureContext> failureContexts;

  /// Looks a name up: comprehension bindings first, then the scopes from the
  /// innermost outwards. Null when the name has no value.
  const Value* lookup(const std::string& name) const;
  /// Defines a name in the innermost scope ("_" defines nothing).
  void define(const std::string& name, Value value);
  DataImpl& scope() { return scopes[depth - 1]; }
  void pushScope();
  void popScope() { --depth; }

  /// Composes a read error at a position, or at the current one.
  std::string compose(const std::string& message, const InputPos& pos) const;
  std::string compose(const std::string& message) const { return compose(message, scanner.position()); }
  [[noreturn]] void raiseAt(const std::string& message, const InputPos& pos) const;
  [[noreturn]] void raise(const std::string& message) const { raiseAt(message, scanner.position()); }
  /// Raises "expected WHAT, found ..." at the position after skipping blanks.
  [[noreturn]] void raiseMismatch(const std::string& what);

  /// Storage of array values of finished repetitions, reused by later lists
  /// so that a repeat over many short lists does not allocate for each.
  std::vector<Value> pool;
  static constexpr std::size_t poolSize = 8;
  /// An empty value, with the capacity of a recycled one when there is one.
  Value pooledValue();
  /// Moves the array values of a finished repetition's scope into the pool.
  void recycle(DataImpl& scope);

  /// Counts one empty repetition or row; raises past the limit.
  void addEmpty(std::int64_t n);
  /// Adds expression work; raises past the limit.
  void charge(std::int64_t units);
};

/// Name of the hidden value that holds the record start positions of repeat N.
inline std::string hidden_count_name(int repeatNumber) {
  std::string name(1, '#');
  name += std::to_string(repeatNumber);
  return name;
}

/// Position of an input offset at or before the scanner's position.
InputPos position_before(const Scanner& scanner, std::size_t offset);

// execute.cpp
void execute(ReaderState& state, const StatementList& statements);
/// Reads one value of a field or list element: the plain-integer fast path
/// when `fast`, else a typed value; mismatches and range failures raise.
ScannedValue read_one(ReaderState& state, const TypeSpec& type, int kind, bool fast, const Bounds& bounds);
/// Reads one element of a field or list and appends it to `out` (int and
/// float merge into float).
void read_element(ReaderState& state, const TypeSpec& type, int kind, bool fast, const Bounds& bounds, Value& out);
/// Reads a field of the given dimensions value by value in row-major order.
void read_array_field(ReaderState& state, const Statement& st, std::int64_t offset, const Bounds& bounds,
                      const std::vector<std::int64_t>& dims);
/// True for a plain `int` type (no range, no name): integers take the fast path.
bool plain_int(const TypeSpec& type);
/// Adds an evaluated offset to every number of a value.
void add_offset(ReaderState& state, std::int64_t offset, Value& value);
/// Evaluates a type's range bounds now (named types through their statement).
Bounds type_bounds(ReaderState& state, const TypeSpec& type);
/// The description of a type used after "expected ".
std::string describe_type(ReaderState& state, const TypeSpec& type, const Bounds& bounds);
/// Counts the rows of a field with zero elements as empty rows.
void count_empty_rows(ReaderState& state, const std::vector<std::int64_t>& dims);

// evaluate.cpp
struct EvalResult {
  const Value* ref = nullptr;
  Value owned;
  const Value& get() const { return ref ? *ref : owned; }
};
EvalResult evaluate(ReaderState& state, const Expr& expr);
bool truth(ReaderState& state, const Expr& expr);
bool truth_of(const Value& value);
std::int64_t evaluate_count(ReaderState& state, const Expr& expr, const std::string& what);
/// Evaluates a check; on failure returns the full "check failed ..." message
/// and sets `pos` to the position to report.
std::optional<std::string> evaluate_check(ReaderState& state, const Statement& check, InputPos& pos);

// matrix.cpp
void read_layout_field(ReaderState& state, const Statement& field, const Bounds& bounds,
                       const std::vector<std::int64_t>& dims, std::int64_t offset);
void read_alphabet_field(ReaderState& state, const Statement& field, const std::vector<std::int64_t>& dims);

// sections.cpp
void fail(ReaderState& state, const std::string& full, const std::string& shortMessage);
void run_sections(ReaderState& state, const Statement& statement);
void run_instances(ReaderState& state, const Statement& statement);

// line-match.cpp
struct Capture {
  const PatternItem* item;
  ScannedValue value;
  std::size_t start;  // offset in the line
  std::size_t end;
};
/// Matches the current line (after skipping blanks) against a pattern.
bool match_line(ReaderState& state, const LinePattern& pattern, std::vector<Capture>& captures);
/// Defines the captures, tests their ranges and consumes the line.
void apply_captures(ReaderState& state, const std::vector<Capture>& captures);
/// The lists a repeated section case builds, one element per matched line.
using CapturedLists = std::vector<std::pair<std::string, Value>>;
/// Tests the ranges of the captures, consumes the line and appends each
/// capture to its list (a repeated section case).
void collect_captures(ReaderState& state, const std::vector<Capture>& captures, CapturedLists& lists);
/// Defines every collected list as a one-dimensional array and empties lists.
void define_captured_lists(ReaderState& state, CapturedLists& lists);
std::string quote_pattern(const LinePattern& pattern);

}  // namespace Tarvane::Instance
