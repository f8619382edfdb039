// Small constructors for hand-made values used by the instance model tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "instance/value.h"

namespace TestModel {

using Tarvane::Instance::Value;

/// An array value from its per-level size lists and integer leaves, finished.
inline Value int_array(std::vector<std::vector<int>> sizes, std::vector<std::int64_t> leaves) {
  Value v;
  v.type = Tarvane::Instance::ElementType::Int;
  v.depth = static_cast<int>(sizes.size());
  v.sizes = std::move(sizes);
  v.ints = std::move(leaves);
  Tarvane::Instance::finish_value(v);
  return v;
}

inline Value float_array(std::vector<std::vector<int>> sizes, std::vector<double> leaves) {
  Value v;
  v.type = Tarvane::Instance::ElementType::Float;
  v.depth = static_cast<int>(sizes.size());
  v.sizes = std::move(sizes);
  v.floats = std::move(leaves);
  Tarvane::Instance::finish_value(v);
  return v;
}

inline Value string_array(std::vector<std::vector<int>> sizes, std::vector<std::string> leaves) {
  Value v;
  v.type = Tarvane::Instance::ElementType::String;
  v.depth = static_cast<int>(sizes.size());
  v.sizes = std::move(sizes);
  v.strings = std::move(leaves);
  Tarvane::Instance::finish_value(v);
  return v;
}

}  // namespace TestModel
