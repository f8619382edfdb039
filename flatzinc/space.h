// FlatZincSpace: the kernel space of a FlatZinc model, with its variables,
// aliases, objective and output, and the conversions posting functions use
// to turn constraint arguments into kernel variables and argument arrays.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "flatzinc/model.h"
#include "flatzinc/registry.h"
#include "kernel/kernel.h"
#include "kernel/search/restart.h"
#include "kernel/set.h"

namespace Tarvane {
}  // namespace Tarvane

namespace Tarvane::FlatZinc {

class FlatZincSpace : public Space {
public:
  /// An empty space for model m (variables and constraints come with build).
  explicit FlatZincSpace(std::shared_ptr<const Model> m);
  FlatZincSpace(FlatZincSpace& s);
  Space* copy() override;
  /// Branch and bound: the objective must be strictly better than best's.
  void constrain(const Space& best) override;

  /// Creates the variables, posts every constraint through r and sets up
  /// the branching (the solve item's search annotations unless freeSearch).
  /// Raises Error with the line of the faulty item.
  void build(const Registry& r, bool freeSearch = false, unsigned int seed = 1);

  // ---- conversions (a literal gives a fixed variable; a wrong kind raises AST::TypeError)

  IntVar arg2IntVar(AST::Node* n);
  BoolVar arg2BoolVar(AST::Node* n);
  SetVar arg2SetVar(AST::Node* n);
  FloatVar arg2FloatVar(AST::Node* n);
  IntSet arg2intset(AST::Node* n);
  /// The array with offset extra elements in front (fixed to 0), so that
  /// offset-based FlatZinc indexes address the result directly.
  IntVarArgs arg2intvarargs(AST::Node* n, int offset = 0);
  IntArgs arg2intargs(AST::Node* n, int offset = 0);
  IntSetArgs arg2intsetargs(AST::Node* n, int offset = 0);
  /// As arg2intvarargs; element siv (0-based, -1 for none) is left out.
  BoolVarArgs arg2boolvarargs(AST::Node* n, int offset = 0, int siv = -1);
  DoubleArgs arg2floatargs(AST::Node* n, int offset = 0);
  FloatVarArgs arg2floatvarargs(AST::Node* n, int offset = 0);
  SetVarArgs arg2setvarargs(AST::Node* n, int offset = 0, int doffs = 0, const IntSet& od = IntSet());

  /// Whether every element of an array argument is a Boolean variable or literal.
  static bool isBoolArray(const AST::Node* n);
  /// An integer literal or an assigned variable: its value in v.
  bool isIntValue(const AST::Node* n, int& v) const;
  IntPropLevel ann2ipl(const AST::Node* ann) const { return FlatZinc::ann2ipl(ann); }

  /// Prints the output items of a solution.
  void print(std::ostream& os) const;

  const Model& model() const noexcept { return *model_; }
  SolveKind solveKind() const noexcept { return model_->solve.kind; }
  /// The objective's value in a solution (also for a constant objective).
  long long objectiveValue() const;
  bool hasObjectiveVar() const noexcept { return objIndex_ >= 0 || floatObjIndex_ >= 0; }
  /// Warnings met while building (unknown search annotations and the like).
  const std::vector<std::string>& warnings() const noexcept { return warnings_; }
  /// The node limits of a restart annotation on the solve item (none
  /// without one, with restart_none or with free search).
  const std::optional<Search::Cutoff>& restarts() const noexcept { return restarts_; }

  IntVarArray iv;  ///< the integer variables, by declaration index (aliases share)
  BoolVarArray bv; ///< the Boolean variables
  SetVarArray sv;  ///< the set variables
  FloatVarArray fv;  ///< the float variables

private:
  void createVariables();
  void branchOn(const AST::Node* ann, unsigned int seed, IntVarArgs& branchedInt, BoolVarArgs& branchedBool);
  void restartOn(const AST::Call* c);
  void postBranching(bool freeSearch, unsigned int seed);

  std::shared_ptr<const Model> model_;
  int objIndex_ = -1;
  int floatObjIndex_ = -1;  ///< a float objective variable
  // Used while building only (not copied).
  std::unordered_map<int, IntVar> intConst_;
  BoolVar boolConst_[2];
  bool haveBoolConst_[2] = {false, false};
  std::vector<std::string> warnings_;
  std::optional<Search::Cutoff> restarts_;
  /// Float variables searched by a float_search with a precision: left as
  /// intervals of that width by the default branching.
  std::vector<char> floatSearched_;
};

}  // namespace Tarvane::FlatZinc
