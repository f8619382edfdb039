// Shared parser state: nesting limit, declaration test, keyword table.
#include "instance/spec/parser.h"

namespace Tarvane::Instance {

// The test comes before the increment, so the counter may reach nestingLimit itself; one more
// entry at 256 fails.
void SpecParser::enterNesting(int& counter, const char* what) {
  if (counter >= nestingLimit) cursor.fail(std::string(what) + " are nested too deeply");
  ++counter;
}

// Accepts "x:" and "x[...]...[...]:", that is, a name, any number of bracket groups, then ':'. Any
// other token after the name, or after a group, means this is not a declaration.
bool SpecParser::atDeclarationStart() const {
  if (cursor.current().kind != TokenKind::Name) return false;
  std::size_t i = 1;
  for (;;) {
    const Token& t = cursor.peek(i);
    if (t.kind != TokenKind::Symbol) return false;
    if (t.text == ":") return true;
    if (t.text != "[") return false;
    // A bracket group: count brackets over the symbols up to the matching ']'.
    int count = 0;
    for (;;) {
      const Token& u = cursor.peek(i);
      if (u.kind == TokenKind::End) return false;
      if (u.kind == TokenKind::Symbol) {
        if (u.text == "[") ++count;
        else if (u.text == "]") --count;
      }
      ++i;
      if (count == 0) break;
    }
  }
}

const Statement* SpecParser::visibleType(const std::string& name) const {
  auto it = visibleByName.find(name);
  // Entries for a name can be emptied by popVisibleTypes, which leaves an empty vector in the map,
  // so an empty vector is treated as not found. The newest entry is last, so an inner block's type
  // shadows an outer one.
  return it == visibleByName.end() || it->second.empty() ? nullptr : it->second.back();
}

void SpecParser::pushVisibleType(const std::string& name, const Statement* definition) {
  visibleTypes.emplace_back(name, definition);
  visibleByName[name].push_back(definition);
}

// count is an earlier size of visibleTypes. Entries are popped newest first from both structures,
// which keeps them in step.
void SpecParser::popVisibleTypes(std::size_t count) {
  while (visibleTypes.size() > count) {
    visibleByName[visibleTypes.back().first].pop_back();
    visibleTypes.pop_back();
  }
}

const Keyword* find_keyword(std::string_view word) {
  // Only the first five entries are settings. Lookup is a linear scan by exact word.
  static constexpr Keyword keywords[] = {
      {"comment", StatementKind::Comment, true},      {"stop", StatementKind::Stop, true},
      {"tokens", StatementKind::Tokens, true},        {"separators", StatementKind::Separators, true},
      {"ignore", StatementKind::Ignore, true},        {"param", StatementKind::Param, false},
      {"list", StatementKind::List, false},           {"line", StatementKind::Line, false},
      {"find", StatementKind::Find, false},           {"skip", StatementKind::Skip, false},
      {"expect", StatementKind::Expect, false},       {"index", StatementKind::Index, false},
      {"repeat", StatementKind::Repeat, false},       {"sections", StatementKind::Sections, false},
      {"if", StatementKind::If, false},               {"let", StatementKind::Let, false},
      {"check", StatementKind::Check, false},         {"type", StatementKind::Type, false},
      {"instances", StatementKind::Instances, false}, {"each", StatementKind::Each, false},
  };
  for (const Keyword& k : keywords)
    if (k.word == word) return &k;
  return nullptr;
}

void check_defined_name(const std::string& name, std::int32_t line) {
  static constexpr std::string_view prefix = "tarvane.";
  // compare also works for names shorter than the prefix, since they simply compare unequal.
  if (name.compare(0, prefix.size(), prefix) == 0)
    compile_error(line, "'" + name + "' cannot be defined: names starting with '" + std::string(prefix) +
                            "' are Tarvane constants");
}

}  // namespace Tarvane::Instance
