// Matrices with a layout (full or triangular, read in one of two orders and
// mirrored) and grids of alphabet symbols.
#pragma once

#include <cstdint>
#include <vector>

#include "instance/read/state.h"

namespace Tarvane::Instance {

void read_layout_field(ReaderState& state, const Statement& field, const Bounds& bounds,
                       const std::vector<std::int64_t>& dims, std::int64_t offset);
void read_alphabet_field(ReaderState& state, const Statement& field, const std::vector<std::int64_t>& dims);

}  // namespace Tarvane::Instance
