// The compiled form of a reader spec: the records that the spec compiler builds
// and the reading engine executes. Everything here is immutable once
// compile_spec has returned; one SpecImpl may serve any number of reads at once.
//
// Ownership: a SpecImpl owns its top-level statements; a statement owns its
// expressions, types, patterns, nested statements and section cases. The only
// non-owning pointers (TypeSpec::definition, Expr::records,
// Expr::collectionRecords, CheckSlot::path) point at statements of the same
// SpecImpl, which outlive every use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "instance/value.h"

namespace Tarvane::Instance {

struct Statement;
struct Expr;
using ExprPtr = std::unique_ptr<Expr>;
using StatementPtr = std::unique_ptr<Statement>;
using StatementList = std::vector<StatementPtr>;

// ---------------------------------------------------------------------------
// Types

/// Base kind of a type. A range is always Int; a named type has the kind of
/// its definition.
enum class BaseKind : std::int32_t {
  Int = 0,       ///< `int`: a complete base-10 64-bit integer
  Float = 1,     ///< `float`: a complete number (an integer text too)
  Num = 2,       ///< `num`: an int when the text is an integer, else a float
  Word = 3,      ///< `word`: any non-empty text
  Rest = 4,      ///< `rest`: the rest of the line, trailing blanks removed
  Alphabet = 5,  ///< `alphabet "..."`: one symbol character, read as an int
};

/// True for the kinds that layout and offset clauses accept (int, float, num).
inline bool is_numeric(BaseKind k) { return k == BaseKind::Int || k == BaseKind::Float || k == BaseKind::Num; }

/// Element type a name declared with this kind has before any value was read:
/// int for int, num and alphabet, float, string for word and rest.
inline ElementType declared_value_type(BaseKind k) {
  switch (k) {
    case BaseKind::Float: return ElementType::Float;
    case BaseKind::Word:
    case BaseKind::Rest: return ElementType::String;
    default: return ElementType::Int;
  }
}

/// A compiled type. For a named type the kind and alphabet fields are copies of
/// the definition's, the bounds stay empty and `definition` points at the
/// `type` statement: a named range is evaluated through that statement.
struct TypeSpec {
  BaseKind kind = BaseKind::Int;
  ExprPtr lower;               ///< range lower bound, or empty
  ExprPtr upper;               ///< range upper bound, or empty
  bool exclusive = false;      ///< written with `..<`
  const Statement* definition = nullptr;  ///< defining `type` statement of a named type
  std::string typeName;        ///< name of the named type used here, else empty
  std::string symbols;         ///< alphabet symbols
  std::string blankSymbols;    ///< alphabet characters that stand for 0
  std::string stripSymbols;    ///< alphabet characters skipped in the input
  std::int64_t base = 1;       ///< value of the alphabet's first symbol

  /// True when the type is a range (bounds written here, not through a name).
  bool isRange() const { return lower != nullptr || upper != nullptr; }
};

// ---------------------------------------------------------------------------
// Expressions

enum class ExprKind : std::int32_t {
  IntLiteral = 0,     ///< intValue
  NumberLiteral = 1,  ///< numberValue
  StringLiteral = 2,  ///< text
  Name = 3,           ///< text = the name
  Infix = 4,          ///< children: left, right; op; text = operator as written
  Prefix = 5,         ///< children: operand; op; text
  Call = 6,           ///< children: arguments; text = function name
  Index = 7,          ///< children: array, index
  Field = 8,          ///< children: record; text = field name
  Comprehension = 9,  ///< children: collection, body; text = function; variable
};

/// Operators. Or..Mod are the left-associative infix operators by
/// precedence level; Pow is right-associative and binds tighter than unary.
enum class Op : std::int32_t {
  Or = 0, And = 1, Eq = 2, Ne = 3, Lt = 4, Gt = 5, Le = 6, Ge = 7,
  Add = 8, Sub = 9, Mul = 10, Div = 11, Mod = 12, Pow = 13,
  Neg = 14, Not = 15,
};

struct Expr {
  ExprKind kind = ExprKind::IntLiteral;
  Op op = Op::Or;                 ///< operators only
  std::int64_t intValue = 0;      ///< integer literal
  double numberValue = 0.0;       ///< number literal
  std::string text;               ///< see ExprKind
  std::string variable;           ///< variable bound by a comprehension
  std::int32_t line = 0;          ///< spec line of the node's first token
  std::int32_t height = 1;        ///< levels of the tree from this node down (at most 1,024)
  // Binding, set by the static checks:
  std::int32_t slot = -1;         ///< index into the check's slots for a name a check ranges over
  const Statement* records = nullptr;  ///< repeat whose records this expression denotes
  std::int32_t allRecords = 0;    ///< 1: the whole list of records of `records`; 0: one record
  const Statement* collectionRecords = nullptr;  ///< comprehension: repeat whose records the elements belong to
  std::vector<ExprPtr> children;
};

// ---------------------------------------------------------------------------
// Line patterns

enum class PatternItemKind : std::int32_t {
  Literal = 0,     ///< text = the literal characters
  Blank = 1,       ///< a run of blanks; `required` set between word-like neighbours
  Capture = 2,     ///< text = capture name (may be empty or "_"); type
  RestOfLine = 3,  ///< `...`, always the last item
  ValueRef = 4,    ///< `{$name}`; text = the referenced name
};

struct PatternItem {
  PatternItemKind kind = PatternItemKind::Literal;
  std::string text;
  TypeSpec type;          ///< captures only
  bool required = false;  ///< blank runs only
};

struct LinePattern {
  std::string text;  ///< the pattern as written (after string escapes)
  std::vector<PatternItem> items;
};

// ---------------------------------------------------------------------------
// Statements

enum class StatementKind : std::int32_t {
  Comment = 0, Stop = 1, Tokens = 2, Separators = 3, Ignore = 4,  // settings (top level only)
  Param = 5, Field = 6, List = 7, Line = 8, Find = 9, Skip = 10, Expect = 11, Index = 12,
  Repeat = 13, Sections = 14, If = 15, Let = 16, Check = 17, Type = 18, Instances = 19, Each = 20,
};

/// One range a check iterates over. Slots are created in order of first use;
/// Expr::slot indexes this vector of the enclosing check statement.
struct CheckSlot {
  std::string lookupName;   ///< value name, or "#" N (hidden count of repeat N) for a record
  std::string displayName;  ///< the name as written in the check
  std::vector<const Statement*> path;  ///< repeats ranged over, outermost first
  std::string countName;    ///< "#" N of the innermost repeat of `path`
};

struct SectionCase {
  LinePattern pattern;
  StatementList body;
  bool optional = false;
  bool repeated = false;  ///< may match any number of lines; its captures become arrays
  bool last = false;
};

/// A name the spec can give a value, with its declared element type and array
/// depth; see collect_entries.
struct SpecEntry {
  std::string name;
  ElementType valueType = ElementType::Int;
  int depth = 0;
};

/// One statement of a repeat body that reads a single number (or expects
/// fixed tokens), for the column-wise reading of such bodies (see
/// Statement::scalarSteps).
struct ScalarStep {
  BaseKind kind = BaseKind::Int;  ///< int, float or num; int for an index
  bool index = false;             ///< an `index`: the value must be the repetition + base
  std::int64_t base = 0;          ///< index base (a literal below 2^31)
  std::int32_t column = -1;       ///< field: position of its name in bodyEntries; -1 for "_" and index
  /// field of a range or named type: the type, whose bounds are the same in
  /// every repetition (they name nothing the body defines); else null
  const TypeSpec* bounded = nullptr;
  /// an `expect`: the tokens that must follow, in order (no number is read); else null
  const std::vector<std::string>* expected = nullptr;
};

/// One record for every statement kind; the fields a kind does not use stay empty.
struct Statement {
  StatementKind kind = StatementKind::Comment;
  std::int32_t line = 0;        ///< line of the keyword (or of a field's name)
  TypeSpec type;                ///< field, list, type
  std::string name;             ///< field, list, param, let, type, each
  std::string chars;            ///< tokens, separators
  std::string message;          ///< check (optional message)
  std::string storeName;        ///< repeat, sections: name after `store`
  std::string recordsName;      ///< repeat: name after `as`
  std::string eachName;         ///< repeat: name of the `each` opening its body
  std::vector<ExprPtr> dims;    ///< field: one per bracket, outermost first
  /// field: layout; param: default; skip: line count; index: base;
  /// repeat: count; if: condition; let: value; check: condition.
  ExprPtr main;
  ExprPtr until;                ///< list: terminator expression
  ExprPtr offset;               ///< field, list: `offset`
  std::vector<std::string> literals;  ///< comment/stop prefixes, expect tokens, repeat/sections terminators
  bool untilEol = false;        ///< list ending at the end of the line
  bool untilEof = false;        ///< repeat running to the end of the input
  bool hasTerminators = false;  ///< repeat/sections with `until` terminating tokens
  bool skipOther = false;       ///< sections with `skip other`
  LinePattern pattern;          ///< line, find
  StatementList body;           ///< repeat, if (then-branch), instances
  StatementList elseBody;       ///< if
  std::vector<SectionCase> cases;  ///< sections
  std::int32_t repeatNumber = -1;  ///< repeat: 0-based number in text order; hidden count "#" N
  /// repeat: the names its body defines (collect_entries of the body), computed
  /// once when the spec compiles; each repetition's values are gathered per name.
  std::vector<SpecEntry> bodyEntries;
  /// repeat: one step per reading statement when the body only reads single
  /// numbers -- fields of type int, float or num, or of a range or named type
  /// whose bounds name nothing the body defines, without dimensions or
  /// offset, each name once, `index` statements with a literal base and
  /// `expect` statements, after an optional `each` -- so that each repetition
  /// can append its values straight to one column per name; empty for every
  /// other body.
  std::vector<ScalarStep> scalarSteps;
  std::vector<CheckSlot> slots; ///< check: the record ranges it iterates over
};

/// Name of the hidden value that holds the record start positions of a repeat
/// (its per-record count): "#" and its repeat number. Names beginning with "#"
/// never reach the read result.
inline std::string repeat_count_name(const Statement& repeat) {
  std::string name(1, '#');
  name += std::to_string(repeat.repeatNumber);
  return name;
}

/// The compiled spec shared by every copy of a Spec.
struct SpecImpl {
  std::string source;       ///< source name used in messages
  std::string format;       ///< declared format name, empty when none
  StatementList statements; ///< top-level statements in order
};

/// The names the statements can give a value, in statement order, the first
/// occurrence of each name winning: params and lets (int, depth 0), fields
/// (by type, depth = dims), lists (depth 1), pattern captures (depth 0), and
/// for a repeat its store name, its hidden count "#" N (int, depth 1) and the
/// entries of its body one level deeper; sections contribute their store name
/// and each case's captures and body; if both branches; instances its body.
/// Empty names and "_" are skipped.
std::vector<SpecEntry> collect_entries(const StatementList& statements);

}  // namespace Tarvane::Instance
