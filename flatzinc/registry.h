// The registry that maps FlatZinc constraint names to posting functions.
//
// The integer and Boolean builtins and the global constraints are ours
// (register_int, register_bool, register_globals). The set and float
// registrations and the cumulative posting are separate modules: they are
// declared here as weak symbols, and the registry calls them when a library
// linked into the program defines them; until then their names are unknown
// constraints.
#pragma once

#include <string>
#include <unordered_map>

#include "flatzinc/ast.h"
#include "kernel/int/limits.h"

namespace Tarvane::FlatZinc {

class FlatZincSpace;

/// A constraint item: its name, its arguments (addressed from 0) and its annotations.
class ConExpr {
public:
  ConExpr(std::string id0, AST::Array* args0, AST::Array* ann0 = nullptr)
      : id(std::move(id0)), args(args0), ann(ann0) {}
  /// Argument i; a missing one raises std::out_of_range.
  AST::Node* operator[](int i) const { return args->elements.at(static_cast<std::size_t>(i)); }
  int size() const noexcept { return args->size(); }
  std::string id;
  AST::Array* args;
  AST::Array* ann;
};

/// A posting function: posts constraint ce into the space; ann holds the constraint's annotations.
using PostFn = void (*)(FlatZincSpace& s, const ConExpr& ce, AST::Node* ann);

class Registry {
public:
  /// Binds name to p (a later binding of the same name replaces the earlier).
  void add(const std::string& name, PostFn p);
  /// The posting function of name, or null.
  PostFn find(const std::string& name) const;
  /// Posts ce; an unknown name raises Error "unknown constraint 'NAME'".
  void post(FlatZincSpace& s, const ConExpr& ce) const;
  std::size_t size() const noexcept { return map_.size(); }

private:
  std::unordered_map<std::string, PostFn> map_;
};

/// The registry with every registration this program has.
const Registry& registry();

/// The propagation level an annotation list asks for: domain_propagation
/// (or domain) IPL_DOM, bounds_propagation (bounds, boundsZ, boundsR,
/// boundsD) IPL_BND, value_propagation IPL_VAL, else IPL_DEF.
IntPropLevel ann2ipl(const AST::Node* ann);

namespace RegistryDetail {

void register_int(Registry& r);
void register_bool(Registry& r);
void register_globals(Registry& r);

/// Raises Error "'NAME' needs N arguments, found M" unless ce has n arguments.
void arity(const ConExpr& ce, int n);

/// x in S (S a constant set) reified with r: arguments x, S, r.
void post_int_in_reif(FlatZincSpace& s, const ConExpr& ce, AST::Node* ann);
/// r -> x in S.
void post_int_in_imp(FlatZincSpace& s, const ConExpr& ce, AST::Node* ann);

// Defined by the set, float and scheduling modules when they are linked in.
[[gnu::weak]] void register_set(Registry& r);
[[gnu::weak]] void register_float(Registry& r);
[[gnu::weak]] void post_cumulatives(FlatZincSpace& s, const ConExpr& ce, AST::Node* ann);

}  // namespace RegistryDetail

}  // namespace Tarvane::FlatZinc
