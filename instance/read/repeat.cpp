// Repeat execution, in two ways that give the same values and the same
// errors.
//
// The general way runs the body's statements in a scope of their own for each
// repetition and hands what the scope holds afterwards to one ValueBuilder per
// name. That is the price of bodies with nested repeats, lists, lines and
// expressions, but for the most common body -- a few numbers per record, as in
// a coordinate section -- scope, values and builders cost many times the
// conversion of the numbers themselves. A body that only reads single numbers
// (Statement::scalarSteps, decided when the spec compiles) is therefore read
// straight into one column per name. When a number of such a body cannot be
// read, the columns are handed to the builders, the scanner goes back to the
// start of the record, and the general way reads that record again: it meets
// the same fault and reports it in its own words, with its own context.
#include "instance/read/repeat.h"

#include <algorithm>
#include <string>
#include <utility>

#include "instance/read/evaluate.h"
#include "instance/read/execute.h"

namespace Tarvane::Instance {

namespace {

std::string q(const std::string& name) { return "'" + name + "'"; }

/// The loop control before repetition k: true when it is to be read. A
/// counted repeat stops after its count, one `until eof` at the end of the
/// input; one with terminators stops on a terminator (consumed, and stored
/// when the repeat says so) and fails at the end of the input.
bool repetition_follows(ReaderState& state, const Statement& st, bool counted, std::int64_t count,
                        std::int64_t k) {
  Scanner& sc = state.scanner;
  if (counted) return k < count;
  if (st.untilEof) {
    sc.skipBlanks();
    return !sc.atEnd();
  }
  std::string_view token = sc.peekToken();
  if (std::find(st.literals.begin(), st.literals.end(), token) != st.literals.end()) {
    sc.skipBlanks();
    sc.readToken();
    if (!st.storeName.empty()) state.define(st.storeName, Value::ofString(std::string(token)));
    return false;
  }
  sc.skipBlanks();
  if (sc.atEnd()) {
    std::string list;
    for (std::size_t i = 0; i < st.literals.size(); ++i) list += (i ? " or " : "") + Scanner::quote(st.literals[i]);
    state.raise("expected " + list + " before end of input");
  }
  return true;
}

/// The values one name of a number-only body received, one per repetition:
/// integers until the first float arrives (from a `num` field), then floats.
struct Column {
  ElementType type = ElementType::Int;
  std::vector<std::int64_t> ints;
  std::vector<double> floats;

  void add(const ScannedValue& v) {
    if (v.type == ElementType::Int) {
      if (type == ElementType::Int)
        ints.push_back(v.i);
      else
        floats.push_back(static_cast<double>(v.i));
      return;
    }
    if (type == ElementType::Int) {
      floats.reserve(ints.capacity());
      floats.assign(ints.begin(), ints.end());
      ints.clear();
      ints.shrink_to_fit();
      type = ElementType::Float;
    }
    floats.push_back(v.f);
  }

  /// The array of `repetitions` values, as the builder of the general way makes it.
  Value finish(std::int64_t repetitions) {
    Value r;
    r.type = type;
    r.depth = 1;
    r.sizes.assign(1, std::vector<int>(1, static_cast<int>(repetitions)));
    r.ints = std::move(ints);
    r.floats = std::move(floats);
    return r;
  }

  /// Gives the values read so far to the builder of the general way.
  void handTo(ValueBuilder& builder) const {
    for (std::int64_t x : ints) builder.row(Value::ofInt(x));
    for (double x : floats) builder.row(Value::ofFloat(x));
  }
};

/// Reads one number of a number-only body, or the tokens of an `expect`;
/// false when the input does not hold what the step reads (the caller then
/// goes back to the start of the record). `first` becomes the offset of the
/// step's first token.
bool read_step(Scanner& sc, const ScalarStep& step, ScannedValue& v, std::size_t& first) {
  if (step.expected) {
    for (const std::string& t : *step.expected) {
      sc.skipBlanks();
      if (sc.atEnd() || sc.readToken() != t) return false;
      if (&t == step.expected->data()) first = sc.tokenStart().offset;
    }
    return true;
  }
  bool ok;
  if (step.kind == BaseKind::Int) {
    v.type = ElementType::Int;
    ok = sc.readInteger(v.i);
  } else {
    ok = sc.readValue(step.kind, v);
  }
  first = sc.tokenStart().offset;
  return ok;
}

/// Reads repetitions from k on into the columns. True when the repeat ended;
/// false when repetition k could not be read this way, with the scanner back
/// where that repetition's loop control began, k its number, and the work
/// counter as the general way expects it there.
bool read_columns(ReaderState& state, const Statement& st, bool counted, std::int64_t count, std::int64_t& k,
                  std::vector<Column>& columns, Value& starts) {
  Scanner& sc = state.scanner;
  const std::vector<ScalarStep>& steps = st.scalarSteps;
  const int lastLine = st.body.back()->line;
  // The bounds of ranges and named types are the same in every repetition:
  // they are evaluated once, and what that costs is charged for every
  // repetition, as if each evaluated them again. A fault in them is left to
  // the general way, which meets it where it lies.
  std::vector<Bounds> bounds(steps.size());
  std::int64_t workPerRepetition = 0;
  {
    const std::int64_t work = state.limits.work;
    try {
      for (std::size_t j = 0; j < steps.size(); ++j)
        if (steps[j].bounded) bounds[j] = type_bounds(state, *steps[j].bounded);
    } catch (const Error&) {
      state.limits.work = work;
      return false;
    }
    workPerRepetition = state.limits.work - work;
    state.limits.work = work;
  }
  if (counted) {
    // A number takes at least one byte and a separator: no more repetitions
    // than that can be read, whatever the count says.
    std::size_t fit = (sc.input().size() - sc.offset()) / (2 * steps.size()) + 1;
    std::size_t reserve = std::min(static_cast<std::size_t>(count), fit);
    for (Column& c : columns) {
      if (c.type == ElementType::Float)
        c.floats.reserve(reserve);
      else
        c.ints.reserve(reserve);
    }
    starts.ints.reserve(reserve);
  }
  for (;; ++k) {
    const InputPos before = sc.position();
    if (!repetition_follows(state, st, counted, count, k)) return true;
    if (workPerRepetition > 0) {
      if (state.limits.work > state.limits.workLimit - workPerRepetition) {
        sc.setPosition(before);
        return false;
      }
      state.limits.work += workPerRepetition;
    }
    for (std::size_t j = 0; j < steps.size(); ++j) {
      const ScalarStep& step = steps[j];
      ScannedValue v;
      std::size_t first = 0;
      if (!read_step(sc, step, v, first) || (step.index && v.i != k + step.base) ||
          (step.bounded && v.type == ElementType::Int && bounds[j].excludes(v.i))) {
        starts.ints.resize(static_cast<std::size_t>(k));
        state.limits.work -= workPerRepetition;
        sc.setPosition(before);
        return false;
      }
      // Every step begins by skipping blanks, so the record starts where the
      // first step's first token does.
      if (j == 0) starts.ints.push_back(static_cast<std::int64_t>(first));
      if (step.column >= 0) columns[static_cast<std::size_t>(step.column)].add(v);
    }
    // Where the general way would stand after a repetition: at the body's
    // last statement (messages about what follows name that spec line).
    state.specLine = lastLine;
  }
}

}  // namespace

void run_repeat(ReaderState& state, const Statement& st) {
  Scanner& sc = state.scanner;
  const std::vector<SpecEntry>& entries = st.bodyEntries;
  const bool counted = !st.untilEof && !st.hasTerminators;
  const std::int64_t count = counted ? evaluate_count(state, *st.main, "repeat count") : -1;
  Value starts;
  starts.type = ElementType::Int;
  starts.depth = 1;
  std::int64_t k = 0;
  std::vector<Column> columns;
  if (!st.scalarSteps.empty()) {
    columns.resize(entries.size());
    for (std::size_t b = 0; b < entries.size(); ++b) columns[b].type = entries[b].valueType;
    if (read_columns(state, st, counted, count, k, columns, starts)) {
      for (std::size_t b = 0; b < entries.size(); ++b) state.define(entries[b].name, columns[b].finish(k));
      starts.sizes.assign(1, std::vector<int>(1, static_cast<int>(starts.ints.size())));
      state.define(repeat_count_name(st), std::move(starts));
      return;
    }
  }

  std::vector<ValueBuilder> builders;
  builders.reserve(entries.size());
  for (const SpecEntry& e : entries) builders.emplace_back(e.valueType, e.depth);
  // Repetitions read column by column before a fault are handed over.
  for (std::size_t b = 0; b < columns.size(); ++b) columns[b].handTo(builders[b]);

  std::string currentName;
  try {
    for (; repetition_follows(state, st, counted, count, k); ++k) {
      state.context.push_back({"repeat", k + 1, count});
      state.pushScope();
      state.repetitions.push_back(k);
      std::size_t before = sc.offset();
      starts.ints.push_back(static_cast<std::int64_t>(sc.peekBlanks().offset));
      execute(state, st.body);
      if (sc.offset() == before) {
        if (!counted) state.raise("the body of a repeat until read no input");
        state.addEmpty(1);
      }
      state.repetitions.pop_back();
      DataImpl& scope = state.scope();
      for (std::size_t b = 0; b < builders.size(); ++b) {
        currentName = entries[b].name;
        if (const Entry* e = scope.find(entries[b].name))
          builders[b].row(e->value);
        else
          builders[b].missing();
      }
      state.recycle(scope);
      state.popScope();
      state.context.pop_back();
    }
    for (std::size_t b = 0; b < builders.size(); ++b) {
      currentName = entries[b].name;
      state.define(entries[b].name, builders[b].finish());
    }
  } catch (const ShapeError& e) {
    state.raise(q(currentName) + ": " + e.message());
  }
  starts.sizes.assign(1, std::vector<int>(1, static_cast<int>(starts.ints.size())));
  state.define(repeat_count_name(st), std::move(starts));
}

}  // namespace Tarvane::Instance
