// Shared parser state: nesting limit, declaration test, keyword table.
#include "instance/spec/parser.h"

namespace Tarvane::Instance {

void SpecParser::enterNesting(int& counter, const char* what) {
  if (counter >= nestingLimit) cursor.fail(std::string(what) + " are nested too deeply");
  ++counter;
}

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
  return it == visibleByName.end() || it->second.empty() ? nullptr : it->second.back();
}

void SpecParser::pushVisibleType(const std::string& name, const Statement* definition) {
  visibleTypes.emplace_back(name, definition);
  visibleByName[name].push_back(definition);
}

void SpecParser::popVisibleTypes(std::size_t count) {
  while (visibleTypes.size() > count) {
    visibleByName[visibleTypes.back().first].pop_back();
    visibleTypes.pop_back();
  }
}

bool is_statement_keyword(std::string_view word) {
  static constexpr std::string_view keywords[] = {
      "comment", "stop", "tokens", "separators", "ignore", "param", "list", "line", "find", "skip",
      "expect", "index", "repeat", "sections", "if", "let", "check", "type", "instances", "each"};
  for (std::string_view k : keywords)
    if (k == word) return true;
  return false;
}

void check_defined_name(const SpecParser& p, const std::string& name) {
  static constexpr std::string_view prefix = "tarvane.";
  if (name.compare(0, prefix.size(), prefix) == 0)
    p.cursor.fail("'" + name + "' cannot be defined: names starting with '" + std::string(prefix) +
                  "' are Tarvane constants");
}

}  // namespace Tarvane::Instance
