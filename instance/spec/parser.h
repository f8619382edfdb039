// SpecParser: the state of one compilation, shared by the statement, type,
// expression and pattern parsers. It owns the token vector and the cursor and
// keeps the counters and name stacks that the grammar needs across layers
// (block and expression depth, the `each` flags, repeat numbering, visible
// types, comprehension variables). It is discarded when compilation ends.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <string_view>
#include <utility>
#include <vector>

#include "instance/spec/lexer.h"
#include "instance/spec/spec-impl.h"

namespace Tarvane::Instance {

/// Deeper nesting than this (blocks, or expression levels) is a compile error;
/// it also bounds the recursion of every later pass over the compiled tree.
constexpr int nestingLimit = 256;

struct SpecParser {
  explicit SpecParser(std::vector<Token> toks) : tokens(std::move(toks)), cursor(tokens) {}
  SpecParser(const SpecParser&) = delete;
  SpecParser& operator=(const SpecParser&) = delete;

  std::vector<Token> tokens;
  TokenCursor cursor;
  int blockDepth = 0;
  int exprDepth = 0;
  bool eachAllowed = false;
  bool eachAllowedNow = false;
  int repeatCounter = 0;
  /// (name, defining statement) in definition order, popped at block end;
  /// visibleByName indexes the same entries by name, newest last.
  std::vector<std::pair<std::string, const Statement*>> visibleTypes;
  std::unordered_map<std::string, std::vector<const Statement*>> visibleByName;
  /// Every type statement of the spec, never popped.
  std::vector<std::pair<std::string, const Statement*>> allTypes;
  /// Variables of the comprehensions enclosing the expression being parsed.
  std::vector<std::string> boundNames;
  /// Every (variable, line) bound by a comprehension anywhere in the spec.
  std::vector<std::pair<std::string, std::int32_t>> comprehensionNames;

  /// Raises `counter`; fails with WHAT " are nested too deeply" when it was
  /// already at the limit. The caller lowers it when its construct is done.
  void enterNesting(int& counter, const char* what);

  /// The declaration test at the cursor: a name, bracket groups, then ':'.
  bool atDeclarationStart() const;

  /// The newest visible `type` statement named `name`, or null.
  const Statement* visibleType(const std::string& name) const;
  /// Makes a type visible until the enclosing block closes.
  void pushVisibleType(const std::string& name, const Statement* definition);
  /// Forgets the types made visible after the first `count`.
  void popVisibleTypes(std::size_t count);
};

/// A statement keyword: the word, the statement it opens, and whether it is a
/// setting (allowed at the top level only).
struct Keyword {
  std::string_view word;
  StatementKind kind;
  bool setting;
};

/// The keyword entry for `word` (every kind but the field declaration has
/// one), or null.
const Keyword* find_keyword(std::string_view word);

inline bool is_statement_keyword(std::string_view word) { return find_keyword(word) != nullptr; }

/// The checks made whenever the spec defines a name: no `tarvane.` prefix.
void check_defined_name(const std::string& name, std::int32_t line);

}  // namespace Tarvane::Instance
