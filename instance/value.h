// The value model of the instance library: every value the reader reads or a
// spec expression computes is a Value -- a single integer, float or string, or
// a nested array of one element type whose rows may differ in length. Leaves
// are stored flat in row-major order; per-level size lists describe the shape
// and, once the value is finished, per-level start lists make index walks O(depth).
//
// Also here: the ordered entry list behind Data (DataImpl), the builder that
// turns the values a name received over the repetitions of a loop into one
// array (ValueBuilder), and the shape failure it raises (ShapeError).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Tarvane::Instance {

/// Element type of a Value: the leaves of one value are all integers
/// (64-bit), all floats (double) or all strings. Used by the data model, the
/// reading engine and the spec compiler's declared entry types alike.
enum class ElementType : std::int32_t { Int = 0, Float = 1, String = 2 };

struct Value {
  ElementType type = ElementType::Int;
  int depth = 0;
  /// sizes[k] holds the length of every level-k sub-array in row-major order;
  /// sizes[0] has exactly one element, the length of the whole array.
  std::vector<std::vector<int>> sizes;
  /// Filled by finish_value: starts[k][j] is the position in level k+1 (or
  /// among the leaves for the last level) of the first element of sub-array j
  /// of level k; each list ends with the total.
  std::vector<std::vector<int>> starts;
  std::vector<std::int64_t> ints;
  std::vector<double> floats;
  std::vector<std::string> strings;

  static Value ofInt(std::int64_t v);
  static Value ofFloat(double v);
  static Value ofString(std::string v);

  /// Number of leaves in the list that matches `type`.
  int leafCount() const;
};

/// Rebuilds every start list as the running sum of the matching size list
/// followed by the total. Must run before a value is stored or walked.
void finish_value(Value& v);

/// The half-open leaf range below sub-array j of level k of a finished value
/// (k == depth names leaf j itself).
std::pair<int, int> leaf_range(const Value& v, int k, int j);

/// Sub-array j of level k as a finished value of its own (depth - k levels;
/// k == depth gives leaf j as a single value).
Value sub_value(const Value& v, int k, int j);

/// Turns an integer value into a float value, converting its leaves.
void promote_to_float(Value& v);

/// A named value.
struct Entry {
  std::string name;
  Value value;
};

/// The ordered entries of one read result (and of every scope of a read).
/// Names are unique; define() replaces or appends.
struct DataImpl {
  std::vector<Entry> entries;

  /// Finishes `value` and stores it under `name`: replaces the value of an
  /// existing entry of that name, else appends a new entry.
  void define(const std::string& name, Value value);
  /// The entry of that name, or null.
  const Entry* find(const std::string& name) const;
  Entry* find(const std::string& name);
  void clear();

private:
  std::unordered_map<std::string, int> index_;
};

/// Raised by ValueBuilder when the rows of a loop do not form one array; the
/// reader turns it into Error "'NAME': MESSAGE" with its reading context.
class ShapeError {
public:
  explicit ShapeError(std::string message) : message_(std::move(message)) {}
  const std::string& message() const { return message_; }

private:
  std::string message_;
};

/// Assembles one array from the values a name received in successive
/// repetitions: row(v) when the name was defined, missing() when it was not,
/// then finish() for the array of depth row depth + 1.
class ValueBuilder {
public:
  /// `type` and `rowDepth` are what the spec's analysis expects; they apply
  /// when no row is ever seen.
  ValueBuilder(ElementType type, int rowDepth);

  void row(const Value& value);
  void missing();
  Value finish();

  int repetitions() const { return repetitions_; }

private:
  void appendLeaves(const Value& value);
  bool holdsLeaves() const;

  bool started_ = false;
  int repetitions_ = 0;
  int missingBefore_ = 0;
  int rowDepth_;
  ElementType type_;
  /// levels_[k] becomes sizes[k + 1] of the result (row depth lists).
  std::vector<std::vector<int>> levels_;
  std::vector<std::int64_t> ints_;
  std::vector<double> floats_;
  std::vector<std::string> strings_;
};

}  // namespace Tarvane::Instance
