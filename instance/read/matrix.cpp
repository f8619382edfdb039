// Square matrices stored as one triangle (or whole) in the input, and grids of
// alphabet symbols translated to numbers.
//
// Every triangular layout is one of two reading orders -- row j holding the
// columns after j (the upper-by-rows order) or the columns before j (the
// lower-by-rows order) -- with or without the diagonal; each value read lands
// at (j, k), and the other triangle is mirrored from it once all are read.
#include "instance/read/matrix.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "instance/read/checked.h"
#include "instance/read/evaluate.h"
#include "instance/read/execute.h"

namespace Tarvane::Instance {

namespace {

struct Layout {
  const char* name;
  bool upperOrder;  // row j reads columns j+1.. (or j.. with the diagonal)
  bool diagonal;
};

constexpr Layout layouts[] = {
    {"UPPER_ROW", true, false},      {"LOWER_COL", true, false},      {"UPPER_DIAG_ROW", true, true},
    {"LOWER_DIAG_COL", true, true},  {"LOWER_ROW", false, false},     {"UPPER_COL", false, false},
    {"LOWER_DIAG_ROW", false, true}, {"UPPER_DIAG_COL", false, true},
};

/// Columns that row j of a K by K matrix reads: [first, last).
void row_columns(const Layout& l, std::int64_t j, std::int64_t k, std::int64_t& first, std::int64_t& last) {
  if (l.upperOrder) {
    first = l.diagonal ? j : j + 1;
    last = k;
  } else {
    first = 0;
    last = l.diagonal ? j + 1 : j;
  }
}

/// Stores one value at (row, col) only; the other triangle is mirrored after
/// reading, so the reading loop writes memory in order.
void store(Value& m, std::int64_t k, std::int64_t row, std::int64_t col, const ScannedValue& v) {
  std::size_t a = static_cast<std::size_t>(row * k + col);
  if (m.type == ElementType::Int)
    m.ints[a] = v.i;
  else
    m.floats[a] = v.type == ElementType::Int ? static_cast<double>(v.i) : v.f;
}

/// Copies the triangle that was read onto the other one, tile by tile so that
/// the strided side stays in cache.
template <class T>
void mirror(std::vector<T>& cells, std::int64_t k, bool upperRead) {
  constexpr std::int64_t tile = 64;
  for (std::int64_t r0 = 0; r0 < k; r0 += tile) {
    for (std::int64_t c0 = 0; c0 <= r0; c0 += tile) {
      std::int64_t r1 = std::min(r0 + tile, k), c1 = std::min(c0 + tile, k);
      for (std::int64_t r = r0; r < r1; ++r) {
        for (std::int64_t c = c0; c < c1 && c < r; ++c) {
          // (r, c) is below the diagonal, (c, r) above it.
          std::size_t lower = static_cast<std::size_t>(r * k + c), upper = static_cast<std::size_t>(c * k + r);
          if (upperRead)
            cells[lower] = cells[upper];
          else
            cells[upper] = cells[lower];
        }
      }
    }
  }
}

}  // namespace

void read_layout_field(ReaderState& state, const Statement& st, const Bounds& bounds,
                       const std::vector<std::int64_t>& dims, std::int64_t offset) {
  EvalResult r = evaluate(state, *st.main);
  const Value& lv = r.get();
  if (lv.depth != 0 || lv.type != ElementType::String) state.raise("matrix layout must be a string");
  const std::string layoutName = lv.strings[0];
  if (layoutName == "FULL_MATRIX") {
    read_array_field(state, st, offset, bounds, dims);
    return;
  }
  if (dims[0] != dims[1]) state.raise("layout " + layoutName + " needs a square matrix");
  const Layout* layout = nullptr;
  for (const Layout& l : layouts)
    if (layoutName == l.name) layout = &l;
  if (!layout) state.raise("unknown matrix layout " + Scanner::quote(layoutName));
  const std::int64_t k = dims[0];
  if (k * k > maxCount) state.raise("matrix is too large");

  const bool fast = plain_int(st.type);
  const std::int64_t values = layout->diagonal ? k * (k + 1) / 2 : k * (k - 1) / 2;
  Scanner& sc = state.scanner;
  std::size_t remaining = sc.input().size() - sc.offset();

  Value m;
  m.type = st.type.kind == BaseKind::Float ? ElementType::Float : ElementType::Int;
  m.depth = 2;
  if (static_cast<std::size_t>(values) > remaining) {
    // Each value takes at least one input byte, so this input ends before the
    // triangle does: read value by value (bounded by the input) until it fails,
    // without allocating the whole matrix first.
    for (std::int64_t n = 0; n < values; ++n) read_one(state, st.type, fast, bounds);
    state.raise("expected " + describe_type(st.type, bounds) + ", found end of input");
  }
  // Values go straight into the matrix; the uncovered diagonal stays 0.
  if (m.type == ElementType::Int)
    m.ints.assign(static_cast<std::size_t>(k * k), 0);
  else
    m.floats.assign(static_cast<std::size_t>(k * k), 0.0);
  bool overflow = false;
  for (std::int64_t j = 0; j < k; ++j) {
    std::int64_t first, last;
    row_columns(*layout, j, k, first, last);
    for (std::int64_t c = first; c < last; ++c) {
      ScannedValue v;
      if (fast) {
        if (!sc.readInteger(v.i)) state.raiseMismatch(describe_type(st.type, bounds));
      } else {
        v = read_one(state, st.type, fast, bounds);
      }
      // The offset applies to the values read only; the diagonal that a
      // layout leaves out stays 0.
      if (v.type == ElementType::Int)
        overflow = overflow || !checked_add(v.i, offset, v.i);
      else
        v.f += static_cast<double>(offset);
      if (v.type == ElementType::Float && m.type == ElementType::Int) promote_to_float(m);
      store(m, k, j, c, v);
    }
  }
  if (m.type == ElementType::Int)
    mirror(m.ints, k, layout->upperOrder);
  else
    mirror(m.floats, k, layout->upperOrder);
  if (overflow) state.raise("integer overflow when applying offset");
  m.sizes.push_back({static_cast<int>(k)});
  m.sizes.emplace_back(static_cast<std::size_t>(k), static_cast<int>(k));
  state.define(st.name, std::move(m));
}

void read_alphabet_field(ReaderState& state, const Statement& st, const std::vector<std::int64_t>& dims) {
  const std::int64_t rows = dims[0], width = dims[1];
  if (rows * width > maxCount) state.raise("array is too large");
  if (width == 0) state.addEmpty(rows);
  const TypeSpec& type = st.type;
  Scanner& sc = state.scanner;
  Value grid;
  grid.type = ElementType::Int;
  grid.depth = 2;
  std::size_t remaining = sc.input().size() - sc.offset() + 1;
  grid.ints.reserve(std::min<std::size_t>(static_cast<std::size_t>(rows * width), remaining));
  for (std::int64_t r = 1; r <= rows; ++r) {
    for (std::int64_t taken = 0; taken < width;) {
      sc.skipBlanks();
      if (sc.atEnd())
        state.raise("expected a symbol for row " + std::to_string(r) + ", column " + std::to_string(taken + 1) +
                    ", found end of input");
      InputPos at = sc.position();
      char c = static_cast<char>(sc.current());
      sc.advance(1);
      if (type.stripSymbols.find(c) != std::string::npos) continue;
      std::int64_t value = 0;
      if (type.blankSymbols.find(c) == std::string::npos) {
        std::size_t index = type.symbols.find(c);
        if (index == std::string::npos)
          state.raiseAt("unexpected symbol " + Scanner::quote(std::string(1, c)) + ", expected one of " +
                            Scanner::quote(type.symbols + type.blankSymbols),
                        at);
        if (!checked_add(type.base, static_cast<std::int64_t>(index), value))
          state.raiseAt("integer overflow in the value of a symbol", at);
      }
      grid.ints.push_back(value);
      ++taken;
    }
  }
  grid.sizes.push_back({static_cast<int>(rows)});
  grid.sizes.emplace_back(static_cast<std::size_t>(rows), static_cast<int>(width));
  state.define(st.name, std::move(grid));
}

}  // namespace Tarvane::Instance
