// Statement execution: runs compiled statements in order against the input and
// leaves the values read in the scopes of the reader state. Matrices with
// layouts and alphabet grids are in matrix.cpp; `sections` and `instances` in
// sections.cpp; line matching in line-match.cpp.
#include <algorithm>
#include <string>
#include <utility>

#include "instance/read/execute.h"

#include "instance/number.h"
#include "instance/read/checked.h"
#include "instance/read/evaluate.h"
#include "instance/read/line-match.h"
#include "instance/read/matrix.h"
#include "instance/read/repeat.h"
#include "instance/read/sections.h"

namespace Tarvane::Instance {

namespace {

// Wraps a name in single quotes for use inside error messages.
std::string q(const std::string& name) { return "'" + name + "'"; }

/// A scalar from the scanner as a value of its own.
Value scalar_of(const ScannedValue& v) {
  // The String case falls out of the switch to the final return, which copies the scanned text
  // into a string the value owns.
  switch (v.type) {
    case ElementType::Int: return Value::ofInt(v.i);
    case ElementType::Float: return Value::ofFloat(v.f);
    case ElementType::String: break;
  }
  return Value::ofString(std::string(v.s));
}

// Integer literals and negated literals are resolved without going through evaluate. Negating
// INT64_MIN cannot be represented, so it raises. For example, `-5` gives bound_value(5) = 5, which
// returns -5. Any other expression must evaluate to a single integer (depth 0).
std::int64_t bound_value(ReaderState& state, const Expr& e) {
  if (e.kind == ExprKind::IntLiteral) return e.intValue;
  if (e.kind == ExprKind::Prefix && e.op == Op::Neg) {
    std::int64_t v = bound_value(state, *e.children[0]);
    if (v == INT64_MIN) state.raise("integer overflow in '-'");
    return -v;
  }
  EvalResult r = evaluate(state, e);
  const Value& v = r.get();
  if (v.depth != 0 || v.type != ElementType::Int) state.raise("the bounds of a range must be integers");
  return v.ints[0];
}

// A missing offset yields 0, which makes add_offset return without touching the value.
std::int64_t evaluate_offset(ReaderState& state, const Expr* offset) {
  if (!offset) return 0;
  EvalResult r = evaluate(state, *offset);
  const Value& v = r.get();
  if (v.depth != 0 || v.type != ElementType::Int) state.raise("offset must be an integer");
  return v.ints[0];
}

// When the parameter is given, its text is typed by the default. A string default keeps the text
// as a string. An int default, or no default, tries an integer first. A float default, or no
// default, tries a float. With no default, text that is neither number stays a string. With
// default 1 and text "x", both conversions are skipped or fail and the call raises "must be an
// integer". A float default never tries the integer branch, so text "3" becomes the float 3.0.
void run_param(ReaderState& state, const Statement& st) {
  std::optional<Value> def;
  if (st.main) {
    EvalResult r = evaluate(state, *st.main);
    def = r.get();
  }
  std::string text;
  if (state.params.get(st.name, text)) {
    std::int64_t i;
    double f;
    bool defInt = def && def->depth == 0 && def->type == ElementType::Int;
    bool defFloat = def && def->depth == 0 && def->type == ElementType::Float;
    if (def && def->depth == 0 && def->type == ElementType::String)
      state.define(st.name, Value::ofString(text));
    else if ((!def || defInt) && convert_int(text, i))
      state.define(st.name, Value::ofInt(i));
    else if ((!def || defFloat) && convert_float(text, f))
      state.define(st.name, Value::ofFloat(f));
    else if (!def)
      state.define(st.name, Value::ofString(text));
    else
      state.raise("parameter " + q(st.name) + " must be " + (defInt ? "an integer" : "a number") + ", not " +
                  Scanner::quote(text));
    return;
  }
  // A parameter that is not given and has no default is an error.
  if (!def) state.raise("parameter " + q(st.name) + " must be given");
  state.define(st.name, std::move(*def));
}

/// Raises "expected TYPE, found 'TOKEN'" at the token just read when it is an
/// integer outside the type's bounds.
void test_range(ReaderState& state, const TypeSpec& type, const Bounds& bounds, const ScannedValue& v) {
  // Only integer values are tested. The offending token is cut from the input between the token
  // start and the current offset, and the error is placed at the token start.
  if (v.type != ElementType::Int || !bounds.excludes(v.i)) return;
  const Scanner& sc = state.scanner;
  std::string_view token = sc.input().substr(sc.tokenStart().offset, sc.offset() - sc.tokenStart().offset);
  state.raiseAt("expected " + describe_type(type, bounds) + ", found " + Scanner::quote(token), sc.tokenStart());
}

/// Reads a field without dimensions.
void read_scalar_field(ReaderState& state, const Statement& st, std::int64_t offset, const Bounds& bounds) {
  Scanner& sc = state.scanner;
  ScannedValue v;
  if (!sc.readValue(st.type.kind, v)) state.raiseMismatch(describe_type(st.type, bounds));
  test_range(state, st.type, bounds, v);
  Value value = scalar_of(v);
  add_offset(state, offset, value);
  state.define(st.name, std::move(value));
}

void run_field(ReaderState& state, const Statement& st) {
  // The context entry brackets the whole read, including the offset and bounds evaluation, and is
  // popped once the value is read.
  state.context.push_back({st.name, 0, -1});
  std::int64_t offset = evaluate_offset(state, st.offset.get());
  Bounds bounds = type_bounds(state, st.type);
  if (st.dims.empty()) {
    read_scalar_field(state, st, offset, bounds);
  } else {
    std::vector<std::int64_t> dims;
    // Each dimension is evaluated in order as a count, so it is limited to 0 .. 2^31 - 1.
    for (const ExprPtr& d : st.dims) dims.push_back(evaluate_count(state, *d, "array size"));
    // Alphabet types read a grid. A field with a main expression reads a layout. Any other field
    // reads a plain array in row-major order.
    if (st.type.kind == BaseKind::Alphabet)
      read_alphabet_field(state, st, dims);
    else if (st.main)
      read_layout_field(state, st, bounds, dims, offset);
    else
      read_array_field(state, st, offset, bounds, dims);
  }
  state.context.pop_back();
}

void run_list(ReaderState& state, const Statement& st) {
  Scanner& sc = state.scanner;
  state.context.push_back({st.name, 0, -1});
  Bounds bounds = type_bounds(state, st.type);
  const BaseKind kind = st.type.kind;
  // The element type starts from the declared kind: Float gives floats, Word gives strings, and
  // every other kind starts as Int, which can be promoted to Float below.
  Value list = state.pooledValue();
  list.depth = 1;
  list.type = kind == BaseKind::Float  ? ElementType::Float
              : kind == BaseKind::Word ? ElementType::String
                                       : ElementType::Int;
  // A plain int list takes the fast path in read_element, with no range test.
  const bool plain = plain_int(st.type);
  if (st.untilEol) {
    // Reading starts on the current line when it still holds something.
    sc.skipLineSeparators();
    // When the current line has nothing left, reading moves on to the next input with content.
    // Reaching the end of input there is an error, because the list needs a line.
    if (sc.atLineEnd()) {
      sc.skipBlanks();
      if (sc.atEnd()) state.raise("expected a line of values, found end of input");
    }
    // Elements are read until the line ends. A line holding only separators gives an empty list.
    for (;;) {
      sc.skipLineSeparators();
      if (sc.atLineEnd()) break;
      read_element(state, st.type, plain, bounds, list);
    }
  } else {
    // The terminator is copied rather than referenced, because a word list may replace it with its
    // text.
    EvalResult r = evaluate(state, *st.until);
    Value term = r.get();
    if (term.depth != 0) state.raise("list terminator must be a single value");
    // Word lists compare tokens as text, so an integer terminator such as 0 becomes "0". A float
    // terminator has no single spelling and is rejected.
    if (kind == BaseKind::Word) {
      if (term.type == ElementType::Int)
        term = Value::ofString(std::to_string(term.ints[0]));
      else if (term.type == ElementType::Float)
        state.raise("a list of words needs a string or integer terminator");
    }
    if (term.type == ElementType::String) {
      const std::string& t = term.strings[0];
      for (;;) {
        sc.skipBlanks();
        if (sc.atEnd()) state.raise("expected " + Scanner::quote(t) + ", found end of input");
        // The terminator is peeked before any element is read. It is consumed when it matches but
        // is never added to the list.
        if (sc.peekToken() == t) {
          sc.readToken();
          break;
        }
        read_element(state, st.type, plain, bounds, list);
      }
    } else {
      // The fast path reads raw integers only when the type is plain int and the terminator is a
      // literal.
      const bool fast = plain && st.until->kind == ExprKind::IntLiteral;
      for (;;) {
        ScannedValue v;
        if (fast) {
          if (!sc.readInteger(v.i)) state.raiseMismatch(describe_type(st.type, bounds));
          v.type = ElementType::Int;
        } else if (!sc.readValue(kind, v)) {
          state.raiseMismatch(describe_type(st.type, bounds));
        }
        bool equal;
        // Two integers compare exactly. Any other pair is compared as doubles, so a read 0.0 ends
        // a list whose terminator is 0.
        if (v.type == ElementType::Int && term.type == ElementType::Int)
          equal = v.i == term.ints[0];
        else
          equal = (v.type == ElementType::Int ? static_cast<double>(v.i) : v.f) ==
                  (term.type == ElementType::Int ? static_cast<double>(term.ints[0]) : term.floats[0]);
        // The terminator is matched before the range test, so it may lie outside the type's
        // bounds. For example, 0 ends a 1..9 list without an error.
        if (equal) break;
        test_range(state, st.type, bounds, v);
        // The first float turns the whole list into floats, and later integers are stored as
        // doubles.
        if (v.type == ElementType::Float && list.type == ElementType::Int) promote_to_float(list);
        if (list.type == ElementType::Float)
          list.floats.push_back(v.type == ElementType::Int ? static_cast<double>(v.i) : v.f);
        else
          list.ints.push_back(v.i);
      }
    }
  }
  // A list has one level holding one size, its length. For example, three elements give sizes
  // {{3}}.
  list.sizes.assign(1, std::vector<int>(1, list.leafCount()));
  // The offset is evaluated only after the elements are read, and it is applied to every element.
  add_offset(state, evaluate_offset(state, st.offset.get()), list);
  state.context.pop_back();
  state.define(st.name, std::move(list));
}

// The current line gets a single match attempt. On failure the message also says when the input
// has already ended.
void run_line(ReaderState& state, const Statement& st) {
  std::vector<Capture> captures;
  if (match_line(state, st.pattern, captures)) {
    apply_captures(state, captures);
    return;
  }
  std::string message = "expected a line matching " + quote_pattern(st.pattern);
  if (state.scanner.atEnd()) message += ", found end of input";
  state.raise(message);
}

// Lines that fail to match are consumed one at a time until a match or the end of input.
void run_find(ReaderState& state, const Statement& st) {
  std::vector<Capture> captures;
  for (;;) {
    if (match_line(state, st.pattern, captures)) {
      apply_captures(state, captures);
      return;
    }
    state.scanner.skipBlanks();
    if (state.scanner.atEnd()) state.raise("no line matching " + quote_pattern(st.pattern) + " found");
    state.scanner.consumeLine();
  }
}

// The count is evaluated once. The loop raises as soon as the input runs out before n lines are
// consumed.
void run_skip(ReaderState& state, const Statement& st) {
  std::int64_t n = evaluate_count(state, *st.main, "number of lines");
  for (std::int64_t i = 0; i < n; ++i) {
    state.scanner.skipBlanks();
    if (state.scanner.atEnd()) state.raise("cannot skip a line at end of input");
    state.scanner.consumeLine();
  }
}

// The literals must appear as consecutive tokens in order. On a mismatch the scanner is moved back
// to the token start, so the error points at the wrong token.
void run_expect(ReaderState& state, const Statement& st) {
  Scanner& sc = state.scanner;
  for (const std::string& t : st.literals) {
    sc.skipBlanks();
    if (sc.atEnd()) state.raise("expected " + Scanner::quote(t) + ", found end of input");
    std::string_view token = sc.readToken();
    if (token != t) {
      sc.setPosition(sc.tokenStart());
      state.raise("expected " + Scanner::quote(t) + ", found " + Scanner::quote(token));
    }
  }
}

// The expected index is the innermost repetition counter plus the base. For example, counter 2
// with base 1 expects 3.
void run_index(ReaderState& state, const Statement& st) {
  if (state.repetitions.empty()) state.raise("'index' must be inside a repeat");
  std::int64_t base = evaluate_count(state, *st.main, "index base");
  std::int64_t expected = state.repetitions.back() + base;
  ScannedValue v;
  if (!state.scanner.readValue(BaseKind::Int, v)) state.raiseMismatch("int");
  if (v.i != expected) {
    state.scanner.setPosition(state.scanner.tokenStart());
    state.raise("expected index " + std::to_string(expected) + ", found " + std::to_string(v.i));
  }
}

// Without a custom message, the short message names the spec line of the check.
void run_check(ReaderState& state, const Statement& st) {
  InputPos pos;
  std::optional<std::string> failure = evaluate_check(state, st, pos);
  if (!failure) return;
  std::string shortMessage =
      st.message.empty() ? "check on line " + std::to_string(st.line) + " of the spec" : st.message;
  fail(state, state.compose(*failure, pos), shortMessage);
}

void run_statement(ReaderState& state, const Statement& st) {
  // The spec line is set first, so any error raised while running the statement refers to it.
  state.specLine = st.line;
  Scanner& sc = state.scanner;
  switch (st.kind) {
    // The Comment, Stop, Tokens and Separators statements only reconfigure the scanner. They
    // affect reads by the statements that run after them.
    case StatementKind::Comment:
      for (const std::string& p : st.literals) sc.addComment(p);
      break;
    case StatementKind::Stop:
      for (const std::string& p : st.literals) sc.addStop(p);
      break;
    case StatementKind::Tokens: sc.addTokens(st.chars); break;
    case StatementKind::Separators: sc.addSeparators(st.chars); break;
    case StatementKind::Ignore: state.ignoreTrailing = true; break;
    case StatementKind::Param: run_param(state, st); break;
    case StatementKind::Field: run_field(state, st); break;
    case StatementKind::List: run_list(state, st); break;
    case StatementKind::Line: run_line(state, st); break;
    case StatementKind::Find: run_find(state, st); break;
    case StatementKind::Skip: run_skip(state, st); break;
    case StatementKind::Expect: run_expect(state, st); break;
    case StatementKind::Index: run_index(state, st); break;
    case StatementKind::Repeat: run_repeat(state, st); break;
    case StatementKind::Sections: run_sections(state, st); break;
    case StatementKind::If: {
      bool cond = truth(state, *st.main);
      execute(state, cond ? st.body : st.elseBody);
      break;
    }
    case StatementKind::Let: {
      EvalResult r = evaluate(state, *st.main);
      // A referenced value is copied into the scope, while an owned value is moved.
      state.define(st.name, r.ref ? *r.ref : std::move(r.owned));
      break;
    }
    case StatementKind::Check: run_check(state, st); break;
    // Bounds are stored under the statement's address. type_bounds looks them up through
    // type.definition, so a field that uses the type before this statement runs raises "not
    // defined yet".
    case StatementKind::Type: state.typeTable[&st] = type_bounds(state, st.type); break;
    case StatementKind::Instances: run_instances(state, st); break;
    // Each statements do nothing when reached in sequence.
    case StatementKind::Each: break;
  }
}

}  // namespace

// Integers are shifted with an overflow check, and floats are shifted directly. For example,
// offset -1 turns [1,2,3] into [0,1,2].
void add_offset(ReaderState& state, std::int64_t offset, Value& value) {
  if (offset == 0) return;
  for (std::int64_t& x : value.ints)
    if (!checked_add(x, offset, x)) state.raise("integer overflow when applying offset");
  for (double& x : value.floats) x += static_cast<double>(offset);
}

// Plain means an int with no named type and no range, so no bounds test is needed.
bool plain_int(const TypeSpec& type) {
  return type.kind == BaseKind::Int && !type.definition && !type.isRange();
}

void read_array_field(ReaderState& state, const Statement& st, std::int64_t offset, const Bounds& bounds,
                      const std::vector<std::int64_t>& dims) {
  // The running product is compared with maxCount after each dimension. For example, dims 1000 and
  // 1000 reach 10^6 before the comparison.
  std::int64_t product = 1;
  for (std::int64_t d : dims) {
    product *= d;
    if (product > maxCount) state.raise("array is too large");
  }
  // A zero-sized array still records its empty rows.
  if (product == 0) count_empty_rows(state, dims);
  Value value;
  value.type = declared_value_type(st.type.kind);
  value.depth = static_cast<int>(dims.size());
  // Every value takes at least one input byte, so a count beyond the input
  // does not reserve memory that the read could never fill.
  std::size_t remaining = state.scanner.input().size() - state.scanner.offset() + 1;
  std::size_t reserve = std::min<std::size_t>(static_cast<std::size_t>(product), remaining);
  if (value.type == ElementType::Int) value.ints.reserve(reserve);
  const bool fast = plain_int(st.type);
  // This loop reads integers with no type dispatch and no range test.
  if (fast && value.type == ElementType::Int) {
    Scanner& sc = state.scanner;
    for (std::int64_t n = 0; n < product; ++n) {
      std::int64_t x;
      if (!sc.readInteger(x)) state.raiseMismatch(describe_type(st.type, bounds));
      value.ints.push_back(x);
    }
  } else {
    for (std::int64_t n = 0; n < product; ++n) read_element(state, st.type, fast, bounds, value);
  }
  // Sizes are built after the values so that a huge count with little input
  // fails on the input before any large allocation.
  std::int64_t copies = 1;
  // Level k holds one size entry per element of the levels above it. For example, dims {2,3} give
  // sizes {{2},{3,3}}.
  for (std::int64_t d : dims) {
    value.sizes.emplace_back(static_cast<std::size_t>(copies), static_cast<int>(d));
    copies *= d;
  }
  add_offset(state, offset, value);
  state.define(st.name, std::move(value));
}

// Shape errors from element reads are reported with the statement's name in front, for example
// "'a': strings and numbers are mixed".
void execute(ReaderState& state, const StatementList& statements) {
  for (const StatementPtr& st : statements) {
    try {
      run_statement(state, *st);
    } catch (const ShapeError& e) {
      state.raise(q(st->name) + ": " + e.message());
    }
  }
}

// The fast path returns the integer without a range test. Otherwise the value is read by kind and
// checked against the bounds.
ScannedValue read_one(ReaderState& state, const TypeSpec& type, bool fast, const Bounds& bounds) {
  Scanner& sc = state.scanner;
  ScannedValue v;
  if (fast) {
    if (!sc.readInteger(v.i)) state.raiseMismatch(describe_type(type, bounds));
    return v;
  }
  if (!sc.readValue(type.kind, v)) state.raiseMismatch(describe_type(type, bounds));
  test_range(state, type, bounds, v);
  return v;
}

// The container's type follows its elements. A string goes into an empty container or a string
// container. A number resets a still-empty string container to Int. A float promotes an int
// container to floats. Mixing strings and numbers throws ShapeError.
void read_element(ReaderState& state, const TypeSpec& type, bool fast, const Bounds& bounds, Value& out) {
  ScannedValue v = read_one(state, type, fast, bounds);
  if (v.type == ElementType::String) {
    if (out.type != ElementType::String && out.leafCount() > 0) throw ShapeError("strings and numbers are mixed");
    out.type = ElementType::String;
    out.strings.emplace_back(v.s);
    return;
  }
  if (out.type == ElementType::String) {
    if (!out.strings.empty()) throw ShapeError("strings and numbers are mixed");
    out.type = ElementType::Int;
  }
  if (v.type == ElementType::Float && out.type == ElementType::Int) promote_to_float(out);
  if (out.type == ElementType::Float)
    out.floats.push_back(v.type == ElementType::Int ? static_cast<double>(v.i) : v.f);
  else
    out.ints.push_back(v.i);
}

// A named type returns the bounds stored when its Type statement ran. An unnamed range evaluates
// its ends now. An exclusive upper bound is lowered by one, so 10 becomes 9, and INT64_MIN raises
// instead of wrapping.
Bounds type_bounds(ReaderState& state, const TypeSpec& type) {
  if (type.definition) {
    auto it = state.typeTable.find(type.definition);
    if (it == state.typeTable.end()) state.raise("the type " + q(type.typeName) + " is not defined yet");
    return it->second;
  }
  Bounds b;
  if (!type.isRange()) return b;
  b.range = true;
  if (type.lower) b.lower = bound_value(state, *type.lower);
  if (type.upper) {
    std::int64_t u = bound_value(state, *type.upper);
    if (type.exclusive) {
      if (u == INT64_MIN) state.raise("integer overflow in the upper bound of a range");
      --u;
    }
    b.upper = u;
  }
  return b;
}

// For example, a type named digit with bounds 1..9 is described as "digit (an int in 1..9)". A
// missing end is left blank, as in "an int in 0..".
std::string describe_type(const TypeSpec& type, const Bounds& bounds) {
  std::string d;
  if (bounds.range) {
    d = "an int in " + (bounds.lower ? std::to_string(*bounds.lower) : std::string()) + ".." +
        (bounds.upper ? std::to_string(*bounds.upper) : std::string());
  } else {
    switch (type.kind) {
      case BaseKind::Int: d = "int"; break;
      case BaseKind::Float: d = "float"; break;
      case BaseKind::Num: d = "a number"; break;
      case BaseKind::Word: d = "a word"; break;
      case BaseKind::Rest: d = "the rest of the line"; break;
      case BaseKind::Alphabet: d = "a symbol"; break;
    }
  }
  if (!type.typeName.empty()) return type.typeName + " (" + d + ")";
  return d;
}

// Records the running product of the leading non-zero dimensions, stopping at the first zero. For
// example, dims {3,0,5} record 3 only, and {0,4} record nothing.
void count_empty_rows(ReaderState& state, const std::vector<std::int64_t>& dims) {
  std::int64_t running = 1;
  for (std::int64_t d : dims) {
    if (d <= 0) break;
    running *= d;
    state.addEmpty(running);
  }
}

}  // namespace Tarvane::Instance
