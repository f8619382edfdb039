// A parsed FlatZinc model: declarations, constraints, the solve item and
// what to print, with every identifier already resolved to its node.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "flatzinc/ast.h"

namespace Tarvane::FlatZinc {

/// A declared scalar variable of one kind.
struct VarDecl {
  std::string name;
  int line = 0;
  /// Int: a SetLit or null (unbounded); Float: a FloatSetLit with one range
  /// or null; Set: the SetLit of the upper bound or null; Bool: null.
  AST::Node* domain = nullptr;
  /// Null, a literal (the variable is fixed) or a reference to an earlier
  /// variable of the same kind (an alias).
  AST::Node* rhs = nullptr;
  AST::Array* ann = nullptr;
  bool introduced = false;  ///< var_is_introduced
};

/// One printed item: a scalar variable or an array with its index ranges.
struct OutputItem {
  std::string name;
  AST::Node* value = nullptr;                       ///< a VarRef, a literal or an Array
  std::vector<std::pair<long long, long long>> dims;  ///< empty for a scalar
  bool isArray = false;
};

struct Constraint {
  std::string_view name;  ///< interned in the model
  AST::Array* args = nullptr;
  AST::Array* ann = nullptr;
  int line = 0;
};

enum class SolveKind { Satisfy, Minimize, Maximize };

struct SolveItem {
  SolveKind kind = SolveKind::Satisfy;
  AST::Node* objective = nullptr;  ///< a VarRef or a literal
  AST::Array* ann = nullptr;
  int line = 0;
};

struct PredicateDecl {
  std::string name;
  int arity = 0;
  int line = 0;
};

class Model {
public:
  std::string file;  ///< the name used in messages
  AST::NodePool pool;
  std::vector<VarDecl> intVars, boolVars, floatVars, setVars;
  std::vector<Constraint> constraints;
  std::vector<OutputItem> output;
  std::vector<PredicateDecl> predicates;
  SolveItem solve;
  bool hasSolve = false;

  /// The one stored copy of a constraint name.
  std::string_view intern(std::string_view name) { return *names_.emplace(name).first; }

  std::vector<VarDecl>& vars(AST::Kind k);
  const std::vector<VarDecl>& vars(AST::Kind k) const;

private:
  std::unordered_set<std::string> names_;
};

/// Parses FlatZinc text; raises Error (where "Parser") with the line of the
/// first fault. Time and memory are linear in the size of the text.
void parse(std::string_view text, Model& m);
/// Reads and parses a file; a file that cannot be read raises Error with line 0.
void parse_file(const std::string& path, Model& m);

}  // namespace Tarvane::FlatZinc
