// The registry, the propagation-level annotations and the branching set up
// from the solve item's search annotations.
#include "flatzinc/registry.h"

#include <cmath>

#include "flatzinc/space.h"

namespace Tarvane::FlatZinc {

using namespace AST;

void Registry::add(const std::string& name, PostFn p) { map_[name] = p; }

PostFn Registry::find(const std::string& name) const {
  auto it = map_.find(name);
  return it == map_.end() ? nullptr : it->second;
}

// Looks the name up by `ce.id` and throws before anything is posted, so an unknown constraint
// leaves the space untouched. The posting function gets `ce.ann` as its annotation node, which may
// be null.
void Registry::post(FlatZincSpace& s, const ConExpr& ce) const {
  PostFn p = find(ce.id);
  if (p == nullptr) throw Error("Registry", "unknown constraint '" + ce.id + "'");
  p(s, ce, ce.ann);
}

// The function-local static is built once, by the lambda, on the first call, and every later call
// returns that same object. `add` replaces earlier bindings, so a module registered later
// overrides any name an earlier one bound. The three cumulative names are added last and win over
// any earlier binding.
const Registry& registry() {
  static const Registry r = [] {
    Registry g;
    RegistryDetail::register_int(g);
    RegistryDetail::register_bool(g);
    RegistryDetail::register_globals(g);
    // A weak function that no linked object defines has a null address, so its registration is
    // skipped and the constraint names it would have added stay unknown to `post`.
    if (&RegistryDetail::register_set != nullptr) RegistryDetail::register_set(g);
    if (&RegistryDetail::register_float != nullptr) RegistryDetail::register_float(g);
    if (&RegistryDetail::post_cumulatives != nullptr) {
      g.add("fzn_cumulative", RegistryDetail::post_cumulatives);
      g.add("fzn_cumulatives", RegistryDetail::post_cumulatives);
      g.add("tarvane_cumulatives", RegistryDetail::post_cumulatives);
    }
    return g;
  }();
  return r;
}

// Domain annotations are tested first, then bounds, then value. A list carrying both `domain` and
// `bounds` therefore gives `IPL_DOM`. A null list gives `IPL_DEF`.
IntPropLevel ann2ipl(const Node* ann) {
  if (ann == nullptr) return IPL_DEF;
  if (ann->findAnnotation("domain_propagation") != nullptr || ann->findAnnotation("domain") != nullptr)
    return IPL_DOM;
  for (const char* b : {"bounds_propagation", "bounds", "boundsZ", "boundsR", "boundsD"})
    if (ann->findAnnotation(b) != nullptr) return IPL_BND;
  if (ann->findAnnotation("value_propagation") != nullptr) return IPL_VAL;
  return IPL_DEF;
}

// Example: a constraint with 2 arguments checked against n = 3 throws "'NAME' needs 3 arguments,
// found 2".
void RegistryDetail::arity(const ConExpr& ce, int n) {
  if (ce.size() != n)
    throw Error("Registry", "'" + ce.id + "' needs " + std::to_string(n) + " arguments, found " +
                                std::to_string(ce.size()));
}

// ---- branching

namespace {

// Maps a FlatZinc variable-selection atom to a kernel brancher choice; `first_fail` and
// `most_constrained` both give `INT_VAR_SIZE_MIN`. An unknown name does not throw: it adds a
// warning and falls back to `INT_VAR_SIZE_MIN`.
IntVarBranch var_selection(const Node* n, std::vector<std::string>& warnings) {
  const std::string& s = n->getName();
  if (s == "input_order") return INT_VAR_NONE();
  if (s == "first_fail") return INT_VAR_SIZE_MIN();
  if (s == "anti_first_fail") return INT_VAR_SIZE_MAX();
  if (s == "smallest") return INT_VAR_MIN_MIN();
  if (s == "largest") return INT_VAR_MAX_MAX();
  if (s == "occurrence") return INT_VAR_DEGREE_MAX();
  if (s == "most_constrained") return INT_VAR_SIZE_MIN();
  if (s == "dom_w_deg") return INT_VAR_AFC_SIZE_MAX();
  if (s == "max_regret") return INT_VAR_REGRET_MIN_MAX();
  warnings.push_back("variable selection '" + s + "' is not supported, using first_fail");
  return INT_VAR_SIZE_MIN();
}

// The seed reaches only the two random choices, so the same seed reproduces the same random
// branching. An unknown name warns and falls back to `INT_VAL_MIN`.
IntValBranch val_selection(const Node* n, unsigned int seed, std::vector<std::string>& warnings) {
  const std::string& s = n->getName();
  if (s == "indomain_min" || s == "indomain") return INT_VAL_MIN();
  if (s == "indomain_max") return INT_VAL_MAX();
  if (s == "indomain_median" || s == "indomain_middle") return INT_VAL_MED();
  if (s == "indomain_random") return INT_VAL_RND(seed);
  if (s == "indomain_split" || s == "indomain_interval") return INT_VAL_SPLIT_MIN();
  if (s == "indomain_reverse_split") return INT_VAL_SPLIT_MAX();
  if (s == "outdomain_min") return INT_VAL_MIN_OUT();
  if (s == "outdomain_max") return INT_VAL_MAX_OUT();
  if (s == "outdomain_median") return INT_VAL_MED_OUT();
  if (s == "outdomain_random") return INT_VAL_RND_OUT(seed);
  warnings.push_back("value selection '" + s + "' is not supported, using indomain_min");
  return INT_VAL_MIN();
}

}  // namespace

/// The restart annotations: the node limit of each run (see
/// kernel/search/restart.h); the last one given counts.
void FlatZincSpace::restartOn(const Call* c) {
  // Rejects non-integers and values below 1: a scale of 0 or -5 throws, while 100 becomes 100UL.
  auto scale = [&](const Node* n) {
    if (!n->isInt() || n->getLong() < 1) throw TypeError(c->name + " needs a positive integer scale");
    return static_cast<unsigned long>(n->getLong());
  };
  using Search::Cutoff;
  if (c->name == "restart_geometric") {
    if (c->arity() != 2) throw TypeError("restart_geometric needs a base and a scale");
    const Node* b = c->arg(0);
    // An integer base is widened to double. The test below is written as `!(base >= 1.0)` so that
    // a NaN base, for which every comparison is false, is rejected too.
    double base = b->isInt() ? static_cast<double>(b->getLong()) : b->getFloat();
    // A base below 1 would shrink the runs to nothing and never end.
    if (!(base >= 1.0) || !std::isfinite(base)) throw TypeError("restart_geometric needs a base of at least 1");
    restarts_ = Cutoff(Cutoff::GEOMETRIC, scale(c->arg(1)), base);
    return;
  }
  // The arity is checked before the name, so an unknown `restart_` call with the wrong arity
  // throws instead of only being warned about.
  if (c->arity() != 1) throw TypeError(c->name + " needs one argument");
  if (c->name == "restart_constant") restarts_ = Cutoff(Cutoff::CONSTANT, scale(c->arg(0)));
  else if (c->name == "restart_linear") restarts_ = Cutoff(Cutoff::LINEAR, scale(c->arg(0)));
  else if (c->name == "restart_luby") restarts_ = Cutoff(Cutoff::LUBY, scale(c->arg(0)));
  else warnings_.push_back("annotation '" + c->name + "' ignored");
}

// Handles one search annotation and posts branchings through `branch` in the order the annotations
// appear; `seq_search` recurses over its elements in order. Unsupported choices are collected in
// `warnings_` rather than thrown, while malformed arguments throw `TypeError`.
void FlatZincSpace::branchOn(const Node* ann, unsigned int seed, IntVarArgs& bi, BoolVarArgs& bb) {
  if (!ann->isCall()) {
    // A non-call annotation only matters as an atom: `restart_none` clears any restart setting,
    // and other atoms are warned about. A non-atom, non-call node is ignored silently.
    if (ann->isAtom() && ann->getName() == "restart_none") restarts_.reset();
    else if (ann->isAtom()) warnings_.push_back("search annotation '" + ann->getName() + "' ignored");
    return;
  }
  const Call* c = ann->getCall();
  // `rfind` with start 0 only matches at position 0, so this is a prefix test for `restart_`.
  if (c->name.rfind("restart_", 0) == 0) {
    restartOn(c);
    return;
  }
  // `warm_start_array` gets the same argument check as `seq_search` before it is ignored, so a
  // malformed one still throws.
  if (c->name == "seq_search" || c->name == "warm_start_array") {
    if (c->arity() != 1 || !c->arg(0)->isArray()) throw TypeError(c->name + " needs an array of annotations");
    if (c->name == "warm_start_array") {
      warnings_.push_back("annotation 'warm_start_array' ignored");
      return;
    }
    for (const Node* e : c->arg(0)->getArray()->elements) branchOn(e, seed, bi, bb);
    return;
  }
  if (c->name == "int_search" || c->name == "bool_search") {
    if (c->arity() < 3 || c->arity() > 4) throw TypeError(c->name + " needs 3 or 4 arguments");
    const Array* vars = c->arg(0)->getArray();
    IntVarBranch vs = var_selection(c->arg(1), warnings_);
    IntValBranch vl = val_selection(c->arg(2), seed, warnings_);
    if (c->arity() == 4 && c->arg(3)->getName() != "complete")
      warnings_.push_back("exploration '" + c->arg(3)->getName() + "' ignored, searching completely");
    if (c->name == "int_search") {
      IntVarArgs x;
      for (Node* e : vars->elements) {
        // Fixed integers in the array are skipped and only variables are collected. If the array
        // holds only constants, nothing is posted.
        if (e->isInt()) continue;
        if (!e->isIntVar()) throw TypeError("int_search needs integer variables");
        x << iv[e->getIntVar()];
      }
      if (x.size() > 0) branch(*this, x, vs, vl);

    } else {
      BoolVarArgs x;
      for (Node* e : vars->elements) {
        if (e->isBool()) continue;
        if (!e->isBoolVar()) throw TypeError("bool_search needs bool variables");
        x << bv[e->getBoolVar()];
      }
      if (x.size() > 0) branch(*this, x, vs, vl);

    }
    return;
  }
  if (c->name == "float_search") {
    if (c->arity() < 4 || c->arity() > 5) throw TypeError("float_search needs 4 or 5 arguments");
    FloatVarArgs x;
    for (Node* e : c->arg(0)->getArray()->elements) {
      if (e->isFloat() || e->isInt()) continue;
      if (!e->isFloatVar()) throw TypeError("float_search needs float variables");
      x << fv[e->getFloatVar()];
    }
    // The precision may be an integer or a float literal. A positive precision marks each listed
    // float variable in `floatSearched_`, so `postBranching` does not branch on it again.
    double p = c->arg(1)->isInt() ? static_cast<double>(c->arg(1)->getLong()) : c->arg(1)->getFloat();
    if (p > 0) {
      // `resize` keeps existing entries, so marks from an earlier `float_search` survive, and it
      // makes every index of `fv` addressable.
      floatSearched_.resize(static_cast<std::size_t>(fv.size()), 0);
      for (Node* e : c->arg(0)->getArray()->elements)
        if (e->isFloatVar()) floatSearched_[static_cast<std::size_t>(e->getFloatVar())] = 1;
    }
    const std::string& vn = c->arg(2)->getName();
    FloatVarBranch vs = vn == "input_order"       ? FLOAT_VAR_NONE()
                        : vn == "first_fail"      ? FLOAT_VAR_SIZE_MIN()
                        : vn == "anti_first_fail" ? FLOAT_VAR_SIZE_MAX()
                        : vn == "occurrence"      ? FLOAT_VAR_DEGREE_MAX()
                        : vn == "dom_w_deg"       ? FLOAT_VAR_AFC_SIZE_MAX()
                                                  : FLOAT_VAR_NONE();
    // Unknown names also produce `FLOAT_VAR_NONE`, so they are detected as `SEL_NONE` under any
    // name other than `input_order`.
    if (vs.select() == FloatVarBranch::SEL_NONE && vn != "input_order")
      warnings_.push_back("variable selection '" + vn + "' is not supported, using input_order");
    const std::string& ln = c->arg(3)->getName();
    // Only `indomain_reverse_split` and `indomain_max` split towards the upper half; every other
    // name, known or not, splits towards the lower half.
    FloatValBranch vl = ln == "indomain_reverse_split" || ln == "indomain_max" ? FLOAT_VAL_SPLIT_MAX()
                                                                               : FLOAT_VAL_SPLIT_MIN();
    if (ln != "indomain_split" && ln != "indomain_reverse_split" && ln != "indomain_min" && ln != "indomain_max" &&
        ln != "indomain")
      warnings_.push_back("value selection '" + ln + "' is not supported, using indomain_split");
    // A precision that is not positive is passed as 0.0.
    if (x.size() > 0) branch(*this, x, vs, vl, p > 0 && !std::isnan(p) ? p : 0.0);
    return;
  }
  if (c->name == "set_search") {
    if (c->arity() < 3 || c->arity() > 4) throw TypeError("set_search needs 3 or 4 arguments");
    SetVarArgs x;
    for (Node* e : c->arg(0)->getArray()->elements) {
      if (e->isSet()) continue;
      if (!e->isSetVar()) throw TypeError("set_search needs set variables");
      x << sv[e->getSetVar()];
    }
    const std::string& vn = c->arg(1)->getName();
    SetVarBranch vs = vn == "input_order"      ? SET_VAR_NONE()
                      : vn == "first_fail"     ? SET_VAR_SIZE_MIN()
                      : vn == "anti_first_fail" ? SET_VAR_SIZE_MAX()
                      : vn == "occurrence"     ? SET_VAR_DEGREE_MAX()
                      : vn == "dom_w_deg"      ? SET_VAR_AFC_SIZE_MAX()
                                               : SET_VAR_NONE();
    // As with floats, an unknown name yields `SET_VAR_NONE` and is detected here by its selection.
    if (vs.select() == SetVarBranch::SEL_NONE && vn != "input_order")
      warnings_.push_back("variable selection '" + vn + "' is not supported, using input_order");
    const std::string& ln = c->arg(2)->getName();
    SetValBranch vl = ln == "indomain_min" || ln == "indomain" ? SET_VAL_MIN_INC()
                      : ln == "indomain_max"                   ? SET_VAL_MAX_INC()
                      : ln == "outdomain_min"                  ? SET_VAL_MIN_EXC()
                      : ln == "outdomain_max"                  ? SET_VAL_MAX_EXC()
                                                               : SET_VAL_MIN_INC();
    if (ln != "indomain_min" && ln != "indomain" && ln != "indomain_max" && ln != "outdomain_min" &&
        ln != "outdomain_max")
      warnings_.push_back("value selection '" + ln + "' is not supported, using indomain_min");
    if (x.size() > 0) branch(*this, x, vs, vl);
    return;
  }
  // Any other call, such as an unknown search kind, is warned about and skipped.
  warnings_.push_back("annotation '" + c->name + "' ignored");
}

// Posts the annotated branchings first, unless `freeSearch` is set, and then covers every variable
// still unassigned. The order is: the model's integers, then the introduced integers, then
// Booleans, then sets, then the float objective, then the remaining floats.
void FlatZincSpace::postBranching(bool freeSearch, unsigned int seed) {
  const Model& m = *model_;
  IntVarArgs bi;
  BoolVarArgs bb;
  if (!freeSearch && m.solve.ann != nullptr)
    for (const Node* a : m.solve.ann->elements) branchOn(a, seed, bi, bb);
  // Whatever the annotations leave open: the model's own variables first,
  // then the introduced ones, so that every solution assigns everything.
  IntVarBranch vs = freeSearch ? INT_VAR_AFC_SIZE_MAX() : INT_VAR_SIZE_MIN();
  IntVarArgs own, introduced;
  // Only variables not yet assigned are gathered; those fixed by propagation or by earlier posting
  // are skipped.
  for (std::size_t k = 0; k < m.intVars.size(); ++k)
    if (!iv[static_cast<int>(k)].assigned())
      (m.intVars[k].introduced ? introduced : own) << iv[static_cast<int>(k)];
  BoolVarArgs bools;
  for (int k = 0; k < bv.size(); ++k)
    if (!bv[k].assigned()) bools << bv[k];
  if (own.size() > 0) branch(*this, own, vs, INT_VAL_MIN());
  if (introduced.size() > 0) branch(*this, introduced, vs, INT_VAL_MIN());
  if (bools.size() > 0) branch(*this, bools, INT_VAR_NONE(), INT_VAL_MIN());
  SetVarArgs sets;
  // Sets are branched in input order by including their minimum element.
  for (int k = 0; k < sv.size(); ++k)
    if (!sv[k].assigned()) sets << sv[k];
  if (sets.size() > 0) branch(*this, sets, SET_VAR_NONE(), SET_VAL_MIN_INC());
  // A float objective first, split towards better values, so that branch
  // and bound starts near the optimum rather than creeping up to it.
  if (floatObjIndex_ >= 0 && !fv[floatObjIndex_].assigned())
    branch(*this, fv[floatObjIndex_], m.solve.kind == SolveKind::Maximize ? FLOAT_VAL_SPLIT_MAX() : FLOAT_VAL_SPLIT_MIN());
  FloatVarArgs floats;
  // Resized again because `float_search` may never have run. An entry of 0 means the float was not
  // covered by a `float_search` with positive precision.
  floatSearched_.resize(static_cast<std::size_t>(fv.size()), 0);
  // The float objective is collected here as well when it is still unassigned and unmarked.
  for (int k = 0; k < fv.size(); ++k)
    if (!fv[k].assigned() && !floatSearched_[static_cast<std::size_t>(k)]) floats << fv[k];
  if (floats.size() > 0) branch(*this, floats, FLOAT_VAR_NONE(), FLOAT_VAL_SPLIT_MIN());
}

}  // namespace Tarvane::FlatZinc
