// Value finishing, sub-array walks, the entry list behind Data and the
// repetition builder.
#include "instance/value.h"

#include <utility>

namespace Tarvane::Instance {

Value Value::ofInt(std::int64_t v) {
  Value r;
  r.type = ElementType::Int;
  r.ints.push_back(v);
  return r;
}

Value Value::ofFloat(double v) {
  Value r;
  r.type = ElementType::Float;
  r.floats.push_back(v);
  return r;
}

Value Value::ofString(std::string v) {
  Value r;
  r.type = ElementType::String;
  r.strings.push_back(std::move(v));
  return r;
}

// Only the vector matching the type is counted; every non-numeric type counts strings.
int Value::leafCount() const {
  switch (type) {
    case ElementType::Int: return static_cast<int>(ints.size());
    case ElementType::Float: return static_cast<int>(floats.size());
    default: return static_cast<int>(strings.size());
  }
}

// starts[k] holds the prefix sums of sizes[k] plus one entry for the total: sizes {2,0,3} gives
// starts {0,2,2,5}. Element j of level k owns the items from starts[k][j] up to starts[k][j+1] at
// the next level.
void finish_value(Value& v) {
  v.starts.resize(v.sizes.size());
  for (std::size_t k = 0; k < v.sizes.size(); ++k) {
    const std::vector<int>& sizes = v.sizes[k];
    std::vector<int>& starts = v.starts[k];
    starts.resize(sizes.size() + 1);
    int sum = 0;
    for (std::size_t j = 0; j < sizes.size(); ++j) {
      starts[j] = sum;
      sum += sizes[j];
    }
    starts[sizes.size()] = sum;
  }
}

// Maps the half-open range [j, j+1) one level down at each step. Example: sizes {{2},{3,1}} gives
// starts {{0,2},{0,3,4}}, and leaf_range(v,1,1) returns leaves [3,4).
std::pair<int, int> leaf_range(const Value& v, int k, int j) {
  int first = j;
  int last = j + 1;
  for (; k < v.depth; ++k) {
    first = v.starts[k][first];
    last = v.starts[k][last];
  }
  return {first, last};
}

// Needs `v` already finished. The size slices and the leaf slice are copied, then starts is
// rebuilt relative to the copy.
Value sub_value(const Value& v, int k, int j) {
  Value r;
  r.type = v.type;
  r.depth = v.depth - k;
  // The sub-array's elements at each level below it form one contiguous run.
  int first = j;
  int last = j + 1;
  for (int level = k; level < v.depth; ++level) {
    r.sizes.emplace_back(v.sizes[level].begin() + first, v.sizes[level].begin() + last);
    first = v.starts[level][first];
    last = v.starts[level][last];
  }
  switch (v.type) {
    case ElementType::Int: r.ints.assign(v.ints.begin() + first, v.ints.begin() + last); break;
    case ElementType::Float: r.floats.assign(v.floats.begin() + first, v.floats.begin() + last); break;
    default: r.strings.assign(v.strings.begin() + first, v.strings.begin() + last); break;
  }
  finish_value(r);
  return r;
}

// Existing ints are converted first and any existing floats follow them. Float and string values
// are left unchanged.
void promote_to_float(Value& v) {
  if (v.type != ElementType::Int) return;
  std::vector<double> converted(v.ints.begin(), v.ints.end());
  converted.insert(converted.end(), v.floats.begin(), v.floats.end());
  v.floats = std::move(converted);
  v.ints.clear();
  v.type = ElementType::Float;
}

// Scopes of records hold a handful of names and are filled and cleared once
// per record: a linear scan over them costs less than hashing and allocating
// map nodes. The index is built only once a scope grows past that size.
namespace {
constexpr std::size_t kLinearScopeSize = 8;
}

// The value is finished before it is stored. Redefining a name replaces its value in place and
// keeps its position. The index is built in full when the count first passes 8, and after that
// gains one entry per new name.
void DataImpl::define(const std::string& name, Value value) {
  finish_value(value);
  if (Entry* e = find(name)) {
    e->value = std::move(value);
    return;
  }
  entries.push_back(Entry{name, std::move(value)});
  if (entries.size() > kLinearScopeSize) {
    if (index_.empty())
      for (std::size_t i = 0; i < entries.size(); ++i) index_.emplace(entries[i].name, static_cast<int>(i));
    else
      index_.emplace(name, static_cast<int>(entries.size() - 1));
  }
}

// Up to 8 entries are searched linearly; beyond that only index_ is consulted.
const Entry* DataImpl::find(const std::string& name) const {
  if (entries.size() <= kLinearScopeSize) {
    for (const Entry& e : entries)
      if (e.name == name) return &e;
    return nullptr;
  }
  auto it = index_.find(name);
  return it == index_.end() ? nullptr : &entries[it->second];
}

Entry* DataImpl::find(const std::string& name) {
  return const_cast<Entry*>(static_cast<const DataImpl&>(*this).find(name));
}

// Both are cleared, so the next scope starts again with linear search.
void DataImpl::clear() {
  entries.clear();
  index_.clear();
}

ValueBuilder::ValueBuilder(ElementType type, int rowDepth) : rowDepth_(rowDepth), type_(type) {}

bool ValueBuilder::holdsLeaves() const {
  return !ints_.empty() || !floats_.empty() || !strings_.empty();
}

// Missing repetitions before the first row are only counted, because the row depth is not yet
// known. After that, a missing scalar is an error and a missing array row becomes an empty row of
// size 0.
void ValueBuilder::missing() {
  ++repetitions_;
  if (!started_) {
    ++missingBefore_;
    return;
  }
  if (rowDepth_ == 0) throw ShapeError("is defined in only some repetitions");
  levels_[0].push_back(0);
}

// The first row fixes the depth and the type. Repetitions missing before it get empty rows, but if
// the row is a scalar they are an error.
void ValueBuilder::row(const Value& value) {
  ++repetitions_;
  if (!started_) {
    if (missingBefore_ > 0 && value.depth == 0)
      throw ShapeError("is defined in only some repetitions");
    started_ = true;
    rowDepth_ = value.depth;
    type_ = value.type;
    levels_.assign(static_cast<std::size_t>(rowDepth_), {});
    if (rowDepth_ > 0) levels_[0].assign(static_cast<std::size_t>(missingBefore_), 0);
  } else if (value.depth != rowDepth_) {
    throw ShapeError("has rows of different depths");
  }
  // Only rows that carry leaves affect the type. The first such row sets it. An int builder widens
  // to float at the first float row, and mixing strings with numbers throws.
  if (!value.ints.empty() || !value.floats.empty() || !value.strings.empty()) {
    if (!holdsLeaves()) {
      type_ = value.type;
    } else {
      if ((type_ == ElementType::String) != (value.type == ElementType::String))
        throw ShapeError("mixes strings and numbers");
      if (value.type == ElementType::Float && type_ == ElementType::Int) {
        floats_.assign(ints_.begin(), ints_.end());
        ints_.clear();
        type_ = ElementType::Float;
      }
    }
  }
  for (int k = 0; k < rowDepth_; ++k) {
    const std::vector<int>& src = value.sizes[k];
    levels_[k].insert(levels_[k].end(), src.begin(), src.end());
  }
  appendLeaves(value);
}

// In float mode an int row's ints are converted and placed before that row's floats.
void ValueBuilder::appendLeaves(const Value& value) {
  switch (type_) {
    case ElementType::Int:
      ints_.insert(ints_.end(), value.ints.begin(), value.ints.end());
      break;
    case ElementType::Float:
      floats_.insert(floats_.end(), value.ints.begin(), value.ints.end());
      floats_.insert(floats_.end(), value.floats.begin(), value.floats.end());
      break;
    default:
      strings_.insert(strings_.end(), value.strings.begin(), value.strings.end());
      break;
  }
}

// The result is one level deeper than a row, with sizes[0] = {repetitions}.
Value ValueBuilder::finish() {
  Value r;
  r.type = type_;
  r.depth = rowDepth_ + 1;
  // When no row was ever given, 3 missing repetitions of depth-1 rows give sizes {{3},{0,0,0}}.
  // Zero repetitions of a scalar give sizes {{0}}.
  if (!started_) {
    if (rowDepth_ == 0 && repetitions_ > 0) throw ShapeError("is defined in no repetition");
    r.sizes.assign(static_cast<std::size_t>(r.depth), {});
    r.sizes[0].push_back(repetitions_);
    if (r.depth > 1) r.sizes[1].assign(static_cast<std::size_t>(repetitions_), 0);
    finish_value(r);
    return r;
  }
  r.sizes.reserve(static_cast<std::size_t>(r.depth));
  r.sizes.push_back({repetitions_});
  for (auto& level : levels_) r.sizes.push_back(std::move(level));
  r.ints = std::move(ints_);
  r.floats = std::move(floats_);
  r.strings = std::move(strings_);
  finish_value(r);
  return r;
}

}  // namespace Tarvane::Instance
