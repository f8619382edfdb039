// Data: queries by name and index path over the entries of one read result.
// Every failure names the entry with the indices given, as in 'dist[2][0]'.
#include <climits>

#include "instance/dzn.h"
#include "instance/instance.h"
#include "instance/value.h"

namespace Tarvane::Instance {

namespace {

/// The entry name followed by the first `count` indices, in single quotes.
std::string quoted_path(const std::string& name, const IntArgs& index, int count) {
  // Example: name dist, index {2,0}, count 1 gives 'dist[2]'. walk passes t + 1 so a report stops
  // at the offending index.
  std::string s = "'" + name;
  for (int t = 0; t < count; ++t) s += "[" + std::to_string(index[t]) + "]";
  return s + "'";
}

std::string quoted_path(const std::string& name, const IntArgs& index) {
  return quoted_path(name, index, index.size());
}

/// Where a walk along an index path ends: sub-array j of level k (leaf j when
/// k equals the depth).
struct Place {
  int k = 0;
  int j = 0;
};

// Values are stored level by level: sizes[k][j] is the length of sub-array j of level k, and
// starts[k][j] is where its elements begin in level k + 1, or among the leaves at the last level.
// For index {2,0}, j becomes starts[0][0] + 2 and then starts[1][that j] + 0. An empty index
// returns {0,0}, the whole top array.
Place walk(const Entry& e, const IntArgs& index) {
  const Value& v = e.value;
  Place p;
  for (int t = 0; t < index.size(); ++t, ++p.k) {
    const int s = v.sizes[p.k][p.j];
    const int i = index[t];
    // Each index is range-checked against its own sub-array before moving down, so ragged arrays
    // are checked correctly.
    if (i < 0 || i >= s)
      throw Error("index out of range in " + quoted_path(e.name, index, t + 1) + " (size " +
                  std::to_string(s) + ")");
    p.j = v.starts[p.k][p.j] + i;
  }
  return p;
}

/// Walks to a single value: exactly as many indices as the depth.
int leaf_at(const Entry& e, const IntArgs& index) {
  // With exactly depth indices, the j from walk is a leaf index into ints, floats or strings.
  if (index.size() != e.value.depth)
    throw Error(quoted_path(e.name, index) + " is not a single value");
  return walk(e, index).j;
}

/// Walks to a sub-array: fewer indices than the depth.
Place array_at(const Entry& e, const IntArgs& index) {
  // A scalar (depth 0) is rejected for any index, the empty one included.
  if (index.size() >= e.value.depth) throw Error(quoted_path(e.name, index) + " is not an array");
  return walk(e, index);
}

const Entry& entry(const DataImpl& d, const std::string& name) {
  const Entry* e = d.find(name);
  if (e == nullptr) throw Error("no value named '" + name + "'");
  return *e;
}

}  // namespace

Data::Data() : impl_(std::make_shared<DataImpl>()) {}

// A null impl is replaced by empty data, so impl_ is never null for the methods below.
Data::Data(std::shared_ptr<const DataImpl> impl)
    : impl_(impl ? std::move(impl) : std::make_shared<DataImpl>()) {}

int Data::entries() const { return static_cast<int>(impl_->entries.size()); }

const std::string& Data::name(int i) const {
  if (i < 0 || i >= entries()) throw Error("entry index out of range");
  return impl_->entries[static_cast<std::size_t>(i)].name;
}

bool Data::has(const std::string& name) const { return impl_->find(name) != nullptr; }

int Data::type(const std::string& name) const { return static_cast<int>(entry(*impl_, name).value.type); }

int Data::depth(const std::string& name) const { return entry(*impl_, name).value.depth; }

int Data::size(const std::string& name, const IntArgs& index) const {
  const Entry& e = entry(*impl_, name);
  Place p = array_at(e, index);
  return e.value.sizes[p.k][p.j];
}

std::int64_t Data::integer(const std::string& name, const IntArgs& index) const {
  const Entry& e = entry(*impl_, name);
  // The path is checked before the type, so a bad index is reported ahead of a wrong type.
  int leaf = leaf_at(e, index);
  if (e.value.type != ElementType::Int) throw Error(quoted_path(name, index) + " is not an integer");
  return e.value.ints[leaf];
}

double Data::number(const std::string& name, const IntArgs& index) const {
  const Entry& e = entry(*impl_, name);
  int leaf = leaf_at(e, index);
  switch (e.value.type) {
    // Integers beyond 2^53 in magnitude may be rounded in this conversion.
    case ElementType::Int: return static_cast<double>(e.value.ints[leaf]);
    case ElementType::Float: return e.value.floats[leaf];
    default: throw Error(quoted_path(name, index) + " is not a number");
  }
}

const std::string& Data::text(const std::string& name, const IntArgs& index) const {
  const Entry& e = entry(*impl_, name);
  int leaf = leaf_at(e, index);
  if (e.value.type != ElementType::String) throw Error(quoted_path(name, index) + " is not a string");
  return e.value.strings[leaf];
}

IntArgs Data::ints(const std::string& name, const IntArgs& index) const {
  const Entry& e = entry(*impl_, name);
  Place p = array_at(e, index);
  const Value& v = e.value;
  if (v.type != ElementType::Int) {
    // An entry of another type with no leaves at all reads as an empty list; leafCount counts the
    // whole entry, not the sub-array.
    if (v.leafCount() > 0) throw Error(quoted_path(name, index) + " does not contain integers");
    return IntArgs();
  }
  // leaf_range gives the half-open range of leaves under sub-array j of level k.
  auto [first, last] = leaf_range(v, p.k, p.j);
  IntArgs r;
  r.reserve(last - first);
  for (int i = first; i < last; ++i) {
    const std::int64_t x = v.ints[i];
    // Each value is range-checked separately; the message names only the entry, not the index
    // path.
    if (x < INT_MIN || x > INT_MAX)
      throw Error("value " + std::to_string(x) + " in '" + name + "' does not fit into an int");
    r.push_back(static_cast<int>(x));
  }
  return r;
}

DoubleArgs Data::numbers(const std::string& name, const IntArgs& index) const {
  const Entry& e = entry(*impl_, name);
  Place p = array_at(e, index);
  const Value& v = e.value;
  // Int and Float entries are both accepted here, Int converted to double.
  if (v.type == ElementType::String) {
    if (v.leafCount() > 0) throw Error(quoted_path(name, index) + " does not contain numbers");
    return DoubleArgs();
  }
  auto [first, last] = leaf_range(v, p.k, p.j);
  DoubleArgs r;
  r.reserve(last - first);
  for (int i = first; i < last; ++i)
    r.push_back(v.type == ElementType::Int ? static_cast<double>(v.ints[i]) : v.floats[i]);
  return r;
}

void Data::dzn(std::ostream& out) const { write_dzn(out, *impl_); }

}  // namespace Tarvane::Instance
