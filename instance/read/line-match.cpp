// Line patterns: matching the current line and applying the captures.
#include "instance/read/line-match.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "instance/number.h"
#include "instance/read/execute.h"

namespace Tarvane::Instance {

namespace {


/// Length of a numeric capture's text at the start of `rest`.
std::size_t numeric_length(std::string_view rest, bool floating) {
  // Returns 0 when `rest` is empty or does not start with a sign or digit (or, for floats, '.',
  // 'e' or 'E'). The text is not validated here; `convert` rejects malformed text. A sign after
  // the first character is taken only right after an exponent letter. For example, with floating
  // set, "12.5e-3 x" gives 7, while an int capture over "12.5" gives 2.
  if (rest.empty()) return 0;
  auto starts = [&](char c) {
    return c == '+' || c == '-' || is_digit(c) || (floating && (c == '.' || c == 'e' || c == 'E'));
  };
  if (!starts(rest[0])) return 0;
  std::size_t i = 1;
  while (i < rest.size()) {
    char c = rest[i];
    if (is_digit(c) || (floating && (c == '.' || c == 'e' || c == 'E'))) {
      ++i;
    } else if (floating && (c == '+' || c == '-') && (rest[i - 1] == 'e' || rest[i - 1] == 'E')) {
      ++i;
    } else {
      break;
    }
  }
  return i;
}

// Sets `v.type` before converting, so the type is set even when conversion fails. Kinds other than
// Int, Float and Num keep the text as a string, and only Rest may capture an empty one.
bool convert(BaseKind kind, std::string_view text, ScannedValue& v) {
  switch (kind) {
    case BaseKind::Int:
      v.type = ElementType::Int;
      return convert_int(text, v.i);
    case BaseKind::Float:
      v.type = ElementType::Float;
      return convert_float(text, v.f);
    case BaseKind::Num: {
      bool isInt = false;
      bool ok = convert_num(text, v.i, v.f, isInt);
      v.type = isInt ? ElementType::Int : ElementType::Float;
      return ok;
    }
    default:
      v.type = ElementType::String;
      v.s = text;
      return kind == BaseKind::Rest || !text.empty();
  }
}

}  // namespace

std::string quote_pattern(const LinePattern& pattern) { return "\"" + pattern.text + "\""; }

// `at` is the offset within the line that the items have matched so far. Each item either advances
// it or makes the match fail. When false is returned, `captures` may still hold the captures of
// items that matched before the failing one.
bool match_line(ReaderState& state, const LinePattern& pattern, std::vector<Capture>& captures) {
  captures.clear();
  Scanner& sc = state.scanner;
  sc.skipBlanks();
  if (sc.atEnd()) return false;
  std::string_view line = sc.restOfLine();
  std::size_t at = 0;
  const std::vector<PatternItem>& items = pattern.items;
  for (std::size_t k = 0; k < items.size(); ++k) {
    const PatternItem& item = items[k];
    std::string_view rest = line.substr(at);
    switch (item.kind) {
      case PatternItemKind::Literal:
        // `substr` clamps to the end, so a line shorter than the literal simply fails the
        // comparison.
        if (rest.substr(0, item.text.size()) != item.text) return false;
        at += item.text.size();
        break;
      case PatternItemKind::Blank: {
        std::size_t moved = 0;
        while (moved < rest.size() && is_line_blank(rest[moved])) ++moved;
        // A required blank is still satisfied at the end of the line, where there is nothing left
        // to separate.
        if (moved == 0 && item.required && !rest.empty()) return false;
        at += moved;
        break;
      }
      case PatternItemKind::RestOfLine:
        at = line.size();
        break;
      case PatternItemKind::ValueRef: {
        const Value* v = state.lookup(item.text);
        if (!v) state.raise("'" + item.text + "' is not defined yet");
        // A reference that is unknown, non-scalar or float raises an error instead of failing the
        // match. An empty string never matches.
        if (v->depth != 0 || v->type == ElementType::Float)
          state.raise("'" + item.text + "' must be a string or an integer");
        std::string text = v->type == ElementType::Int ? std::to_string(v->ints[0]) : v->strings[0];
        if (text.empty() || rest.substr(0, text.size()) != text) return false;
        at += text.size();
        break;
      }
      case PatternItemKind::Capture: {
        const BaseKind kind = item.type.kind;
        std::size_t len;
        // Rest takes the whole remainder. Word stops at a blank or at the first character of a
        // following literal, so "{name:word}:" over "abc: x" captures "abc".
        if (kind == BaseKind::Rest) {
          len = rest.size();
        } else if (kind == BaseKind::Word) {
          len = 0;
          char stop = 0;
          if (k + 1 < items.size() && items[k + 1].kind == PatternItemKind::Literal && !items[k + 1].text.empty())
            stop = items[k + 1].text[0];
          while (len < rest.size() && !is_line_blank(rest[len]) && !(stop && rest[len] == stop)) ++len;
        } else {
          len = numeric_length(rest, kind != BaseKind::Int);
        }
        std::string_view text = rest.substr(0, len);
        while (!text.empty() && is_line_blank(text.back())) text.remove_suffix(1);
        // `start` and `end` are offsets from the position where the line's content begins, which
        // `check_captures` uses to point an error at the token.
        Capture c{&item, {}, at, at + len};
        if (!convert(kind, text, c.value)) return false;
        captures.push_back(c);
        at += len;
        break;
      }
    }
  }
  while (at < line.size() && is_line_blank(line[at])) ++at;
  return at == line.size();
}

namespace {

Value capture_value(const Capture& c) {
  switch (c.value.type) {
    case ElementType::Int: return Value::ofInt(c.value.i);
    case ElementType::Float: return Value::ofFloat(c.value.f);
    case ElementType::String: break;
  }
  return Value::ofString(std::string(c.value.s));
}

/// Tests the ranges of the captures and consumes the line.
void check_captures(ReaderState& state, const std::vector<Capture>& captures);

}  // namespace

// Captures named empty or "_" are matched but not stored. Values are defined before their ranges
// are tested, so bounds evaluated by `check_captures` can already see this line's captures.
void apply_captures(ReaderState& state, const std::vector<Capture>& captures) {
  for (const Capture& c : captures) {
    const std::string& name = c.item->text;
    if (name.empty() || name == "_") continue;
    state.define(name, capture_value(c));
  }
  check_captures(state, captures);
}

// Unlike `apply_captures`, this tests ranges first, so a failing line adds nothing to the lists.
// Each list is found by a linear search on its name, and the first capture creates it with its
// element type and depth 1.
void collect_captures(ReaderState& state, const std::vector<Capture>& captures, CapturedLists& lists) {
  check_captures(state, captures);
  for (const Capture& c : captures) {
    const std::string& name = c.item->text;
    if (name.empty() || name == "_") continue;
    auto it = std::find_if(lists.begin(), lists.end(), [&](const auto& l) { return l.first == name; });
    if (it == lists.end()) {
      lists.emplace_back(name, Value{});
      it = std::prev(lists.end());
      it->second.type = c.value.type;
      it->second.depth = 1;
    }
    Value& list = it->second;
    Value item = capture_value(c);
    // A num capture may give integers on some lines and decimals on others:
    // the whole list becomes float as soon as one element is.
    if (list.type == ElementType::Int && item.type == ElementType::Float) promote_to_float(list);
    // Int list [1, 2] meeting 2.5 becomes [1.0, 2.0, 2.5]; a later 3 is stored as 3.0.
    if (list.type == ElementType::Float && item.type == ElementType::Int) promote_to_float(item);
    if (list.type == ElementType::Int) list.ints.push_back(item.ints[0]);
    else if (list.type == ElementType::Float) list.floats.push_back(item.floats[0]);
    else list.strings.push_back(std::move(item.strings[0]));
  }
}

void define_captured_lists(ReaderState& state, CapturedLists& lists) {
  for (auto& [name, value] : lists) {
    // Each list becomes a single row whose size is its element count. Its value is moved into the
    // scope, and clearing `lists` lets the next repeated case start empty.
    value.sizes = {{value.leafCount()}};
    finish_value(value);
    state.define(name, std::move(value));
  }
  lists.clear();
}

namespace {

void check_captures(ReaderState& state, const std::vector<Capture>& captures) {
  // Taken before `consumeLine`, so the offsets of the captures within the line map back into the
  // input.
  InputPos lineAt = state.scanner.position();
  for (const Capture& c : captures) {
    const TypeSpec& type = c.item->type;
    // Bounds are evaluated for every ranged or named capture, but only integer values are tested
    // against them. The line is consumed only when all of them pass.
    if (!type.isRange() && !type.definition) continue;
    Bounds b = type_bounds(state, type);
    if (c.value.type != ElementType::Int) continue;
    if (b.excludes(c.value.i)) {
      InputPos p = lineAt;
      p.offset += c.start;
      std::string_view token = state.scanner.input().substr(p.offset, c.end - c.start);
      while (!token.empty() && is_line_blank(token.back())) token.remove_suffix(1);
      state.raiseAt("expected " + describe_type(type, b) + ", found " + Scanner::quote(token), p);
    }
  }
  state.scanner.consumeLine();
}

}  // namespace

}  // namespace Tarvane::Instance
