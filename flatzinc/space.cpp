// FlatZincSpace: variables, aliases, constraint posting, objective and the
// argument conversions.
#include "flatzinc/space.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>
#include <stdexcept>

namespace Tarvane::FlatZinc {

using namespace AST;

namespace {

/// A FlatZinc domain as an IntSet within the kernel's limits.
IntSet to_intset(const SetLit* s) {
  std::vector<int> r;
  for (const auto& [lo, hi] : s->ranges) {
    // Clips each range to the kernel's integer limits, so the casts below cannot overflow: a range
    // of -10^12..5 becomes Int::Limits::min..5, and a range wholly above Int::Limits::max ends
    // with l > h and is dropped.
    long long l = std::max<long long>(lo, Int::Limits::min), h = std::min<long long>(hi, Int::Limits::max);
    if (l > h) continue;
    r.push_back(static_cast<int>(l));
    r.push_back(static_cast<int>(h));
  }
  if (r.empty()) return IntSet();
  // r holds the kept ranges as flattened lo,hi pairs, so r.size() / 2 is their count; each pair is
  // read as one int[2] row.
  return IntSet(reinterpret_cast<const int(*)[2]>(r.data()), static_cast<int>(r.size() / 2));
}

/// A set literal as the bound of a set variable; elements beyond the set
/// limits are an error.
IntSet set_bound(const SetLit* s, const VarDecl& d) {
  // Ranges with lo > hi are empty and are skipped by the check rather than rejected.
  for (const auto& [lo, hi] : s->ranges)
    if (lo <= hi && (lo < Set::Limits::min || hi > Set::Limits::max))
      throw Error("Space", "set '" + d.name + "' has elements beyond the set limits", d.line);
  return to_intset(s);
}

}  // namespace

FlatZincSpace::FlatZincSpace(std::shared_ptr<const Model> m) : model_(std::move(m)) {}

// The update calls tie each variable array to the copy; the build-only caches (intConst_,
// boolConst_, warnings_) are not carried over.
FlatZincSpace::FlatZincSpace(FlatZincSpace& s)
    : Space(s), model_(s.model_), objIndex_(s.objIndex_), floatObjIndex_(s.floatObjIndex_) {
  iv.update(*this, s.iv);
  bv.update(*this, s.bv);
  sv.update(*this, s.sv);
  fv.update(*this, s.fv);
}

Space* FlatZincSpace::copy() { return new FlatZincSpace(*this); }

void FlatZincSpace::constrain(const Space& best0) {
  const auto& best = static_cast<const FlatZincSpace&>(best0);
  if (floatObjIndex_ >= 0) {
    // Strictly better than the best solution's value, whatever interval it left.
    // Better by at least a millionth (relative above 1 in magnitude), so that
    // the search does not step through neighbouring floats one by one.
    FloatVar b = best.fv[floatObjIndex_];
    // The bound comes from the side the objective is pushed away from: the lower end when
    // minimising, the upper end when maximising.
    double v = solveKind() == SolveKind::Minimize ? b.min() : b.max();
    // With best min 250.0 when minimising, step is 2.5e-4 and the new bound is fv <= 249.99975;
    // for |v| <= 1 the step stays at 1e-6.
    double step = 1e-6 * std::max(1.0, std::fabs(v));
    if (solveKind() == SolveKind::Minimize) rel(*this, fv[floatObjIndex_], FRT_LQ, v - step);
    else rel(*this, fv[floatObjIndex_], FRT_GQ, v + step);
    return;
  }
  // No integer objective variable (satisfaction, or a constant objective) means no bound to
  // tighten.
  if (objIndex_ < 0) return;
  int v = best.iv[objIndex_].val();
  // Strict bound on best's value: a minimising solution of 17 allows only iv[objIndex_] < 17 from
  // now on.
  rel(*this, iv[objIndex_], solveKind() == SolveKind::Minimize ? IRT_LE : IRT_GR, v);
}

long long FlatZincSpace::objectiveValue() const {
  if (objIndex_ >= 0) return iv[objIndex_].val();
  // A float objective reports its lower bound rounded to the nearest integer, halves away from
  // zero: 3.5 gives 4.
  if (floatObjIndex_ >= 0) return std::llround(fv[floatObjIndex_].min());
  const Node* o = model_->solve.objective;
  // A constant integer objective returns its literal; anything else without a variable returns 0.
  return o != nullptr && o->isInt() ? o->getLong() : 0;
}

void FlatZincSpace::createVariables() {
  const Model& m = *model_;
  IntVarArgs ia(static_cast<int>(m.intVars.size()));
  for (std::size_t k = 0; k < m.intVars.size(); ++k) {
    const VarDecl& d = m.intVars[k];
    IntSet ds = d.domain != nullptr ? to_intset(d.domain->getSet()) : IntSet(Int::Limits::min, Int::Limits::max);
    if (d.rhs != nullptr && d.rhs->isIntVar()) {
      // An alias shares the variable of its target, which must have a smaller index because later
      // slots of ia are still unset.
      ia[static_cast<int>(k)] = ia[d.rhs->getIntVar()];
      // A declared domain on an alias narrows the shared variable, so it holds for both names.
      if (d.domain != nullptr) dom(*this, ia[static_cast<int>(k)], ds);
      continue;
    }
    if (d.rhs != nullptr) {
      long long v = d.rhs->getLong();
      if (!Int::Limits::valid(v))
        throw Error("Space", "value " + std::to_string(v) + " of '" + d.name + "' out of range", d.line);
      // A constant outside its declared domain fails the space, but the slot still gets a fixed
      // variable.
      if (d.domain != nullptr && !d.domain->getSet()->contains(v)) fail();
      ia[static_cast<int>(k)] = IntVar(*this, static_cast<int>(v), static_cast<int>(v));
      continue;
    }
    // The domain is empty after clipping (for example 5..3, or a range wholly beyond the limits):
    // the space fails and a dummy 0..0 variable fills the slot, so every slot of ia holds a
    // variable.
    if (ds.ranges() == 0) {
      fail();
      ia[static_cast<int>(k)] = IntVar(*this, 0, 0);
      continue;
    }
    ia[static_cast<int>(k)] = IntVar(*this, ds);
  }
  iv = IntVarArray(*this, ia);
  BoolVarArgs ba(static_cast<int>(m.boolVars.size()));
  for (std::size_t k = 0; k < m.boolVars.size(); ++k) {
    const VarDecl& d = m.boolVars[k];
    if (d.rhs != nullptr && d.rhs->isBoolVar()) {
      ba[static_cast<int>(k)] = ba[d.rhs->getBoolVar()];
    } else if (d.rhs != nullptr) {
      int v = d.rhs->getBool() ? 1 : 0;
      ba[static_cast<int>(k)] = BoolVar(*this, v, v);
    } else {
      ba[static_cast<int>(k)] = BoolVar(*this, 0, 1);
    }
  }
  bv = BoolVarArray(*this, ba);
  SetVarArgs sa(static_cast<int>(m.setVars.size()));
  for (std::size_t k = 0; k < m.setVars.size(); ++k) {
    const VarDecl& d = m.setVars[k];
    int i = static_cast<int>(k);
    if (d.rhs != nullptr && d.rhs->isSetVar()) {
      sa[i] = sa[d.rhs->getSetVar()];
      if (d.domain != nullptr) dom(*this, sa[i], SRT_SUB, set_bound(d.domain->getSet(), d));
      continue;
    }
    // Without a domain the upper bound is the whole set universe; set_bound throws on a domain
    // element beyond the limits.
    IntSet lub = d.domain != nullptr ? set_bound(d.domain->getSet(), d) : IntSet(Set::Limits::min, Set::Limits::max);
    if (d.rhs != nullptr) {
      IntSet v = set_bound(d.rhs->getSet(), d);
      sa[i] = SetVar(*this, v, v);
      // A fixed set value that exceeds its declared bound fails through this dom call.
      if (d.domain != nullptr) dom(*this, sa[i], SRT_SUB, lub);
      continue;
    }
    sa[i] = SetVar(*this, IntSet(), lub);
  }
  sv = SetVarArray(*this, sa);
  FloatVarArgs fa(static_cast<int>(m.floatVars.size()));
  const double big = std::numeric_limits<double>::max();
  for (std::size_t k = 0; k < m.floatVars.size(); ++k) {
    const VarDecl& d = m.floatVars[k];
    int i = static_cast<int>(k);
    double lo = -big, hi = big;
    // A float domain keeps only its hull: from the first range's lower end to the last range's
    // upper end.
    if (d.domain != nullptr && !d.domain->getFloatSet()->ranges.empty()) {
      lo = d.domain->getFloatSet()->ranges.front().first;
      hi = d.domain->getFloatSet()->ranges.back().second;
    }
    if (d.rhs != nullptr && d.rhs->isFloatVar()) {
      fa[i] = fa[d.rhs->getFloatVar()];
      if (d.domain != nullptr) dom(*this, fa[i], lo, hi);
      continue;
    }
    if (d.rhs != nullptr) {
      double v = d.rhs->isInt() ? static_cast<double>(d.rhs->getLong()) : d.rhs->getFloat();
      fa[i] = FloatVar(*this, v, v);
      if (d.domain != nullptr && (v < lo || v > hi)) fail();
      continue;
    }
    // A NaN or reversed bound fails the space and fills the slot with a 0..0 variable.
    if (std::isnan(lo) || std::isnan(hi) || lo > hi) {
      fail();
      fa[i] = FloatVar(*this, 0.0, 0.0);
      continue;
    }
    fa[i] = FloatVar(*this, lo, hi);
  }
  fv = FloatVarArray(*this, fa);
}

void FlatZincSpace::build(const Registry& r, bool freeSearch, unsigned int seed) {
  const Model& m = *model_;
  createVariables();
  // Names first, so that an unknown constraint is reported even when an
  // earlier one already failed the space.
  for (const Constraint& c : m.constraints)
    if (r.find(std::string(c.name)) == nullptr)
      throw Error("Registry", "unknown constraint '" + std::string(c.name) + "'", c.line);
  // Constraints are posted in model order, through the same space, so an earlier post can already
  // fail the space for a later one.
  for (const Constraint& c : m.constraints) {
    const std::string name(c.name);
    try {
      r.post(*this, ConExpr(name, c.args, c.ann));
    } catch (Error& e) {
      // Errors thrown without a line get the constraint's line; a TypeError from an argument
      // conversion is rewrapped with the constraint's name.
      if (e.line() == 0) e.line(c.line);
      if (dynamic_cast<TypeError*>(&e) != nullptr)
        throw Error("Registry", "'" + name + "': " + e.message(), c.line);
      throw;
    } catch (const Exception& e) {
      throw Error("Registry", "'" + name + "': " + e.what(), c.line);
    } catch (const std::out_of_range&) {
      throw Error("Registry", "'" + name + "': too few arguments", c.line);
    }
  }
  const Node* o = m.solve.objective;
  // Objective indexes are set after all constraints are posted and before postBranching.
  if (o != nullptr && o->isFloatVar()) floatObjIndex_ = o->getFloatVar();
  if (o != nullptr && o->isIntVar()) objIndex_ = o->getIntVar();
  try {
    postBranching(freeSearch, seed);
  } catch (Error& e) {
    if (e.line() == 0) e.line(m.solve.line);
    if (dynamic_cast<TypeError*>(&e) != nullptr) throw Error("Space", "search annotation: " + e.message(), m.solve.line);
    throw;
  }
  // The literal caches only serve argument conversion while building, so they are emptied once
  // posting is done.
  intConst_.clear();
  haveBoolConst_[0] = haveBoolConst_[1] = false;
}

// ---- conversions

IntVar FlatZincSpace::arg2IntVar(Node* n) {
  // Integer literals become fixed variables shared through intConst_: every later use of literal 5
  // gets the same variable.
  if (n->isIntVar()) return iv[n->getIntVar()];
  if (n->isBoolVar()) throw TypeError("integer variable expected, found a bool variable");
  int v = n->getInt();
  if (!Int::Limits::valid(v)) throw TypeError("integer value " + std::to_string(v) + " out of range");
  auto it = intConst_.find(v);
  if (it != intConst_.end()) return it->second;
  IntVar x(*this, v, v);
  intConst_.emplace(v, x);
  return x;
}

BoolVar FlatZincSpace::arg2BoolVar(Node* n) {
  if (n->isBoolVar()) return bv[n->getBoolVar()];
  if (n->isIntVar()) throw TypeError("bool variable expected, found an integer variable");
  int v = n->getBool() ? 1 : 0;
  // The two Boolean constants are created at most once each, in boolConst_[0] and boolConst_[1].
  if (!haveBoolConst_[v]) {
    boolConst_[v] = BoolVar(*this, v, v);
    haveBoolConst_[v] = true;
  }
  return boolConst_[v];
}

IntSet FlatZincSpace::arg2intset(Node* n) { return to_intset(n->getSet()); }

SetVar FlatZincSpace::arg2SetVar(Node* n) {
  if (n->isSetVar()) return sv[n->getSetVar()];
  if (n->isIntVar() || n->isBoolVar()) throw TypeError("set variable expected");
  // Same limits rule as set_bound, but reported as a TypeError; each call creates a fresh fixed
  // set variable, with no cache.
  const SetLit* l = n->getSet();
  for (const auto& [lo, hi] : l->ranges)
    if (lo <= hi && (lo < Set::Limits::min || hi > Set::Limits::max))
      throw TypeError("set literal beyond the set limits");
  IntSet v = to_intset(l);
  return SetVar(*this, v, v);
}

SetVarArgs FlatZincSpace::arg2setvarargs(Node* n, int offset, int doffs, const IntSet& od) {
  const Array* a = n->getArray();
  SetVarArgs x(a->size() + offset);
  // Example: offset 2, doffs 1, od {1..3} and an array [s, t] give [{1..3}, {}, s, t].
  for (int i = 0; i < offset; ++i) {
    // Padding elements: empty, or od for the first doffs of them.
    IntSet v = i < doffs ? od : IntSet();
    x[i] = SetVar(*this, v, v);
  }
  for (int i = 0; i < a->size(); ++i) x[i + offset] = arg2SetVar((*a)[i]);
  return x;
}

IntVarArgs FlatZincSpace::arg2intvarargs(Node* n, int offset) {
  const Array* a = n->getArray();
  IntVarArgs x(a->size() + offset);
  IntLit z(0);
  // Padding uses the cached constant 0: offset 1 and [a, b] give [0, a, b].
  for (int i = 0; i < offset; ++i) x[i] = arg2IntVar(&z);
  for (int i = 0; i < a->size(); ++i) x[i + offset] = arg2IntVar((*a)[i]);
  return x;
}

IntArgs FlatZincSpace::arg2intargs(Node* n, int offset) {
  const Array* a = n->getArray();
  IntArgs x(a->size() + offset);
  for (int i = 0; i < offset; ++i) x[i] = 0;
  for (int i = 0; i < a->size(); ++i) {
    const Node* e = (*a)[i];
    // Boolean literals count as 0 and 1, so a mixed array converts without error.
    x[i + offset] = e->isBool() ? (e->getBool() ? 1 : 0) : e->getInt();
  }
  return x;
}

IntSetArgs FlatZincSpace::arg2intsetargs(Node* n, int offset) {
  const Array* a = n->getArray();
  IntSetArgs x(a->size() + offset);
  for (int i = 0; i < a->size(); ++i) x[i + offset] = arg2intset((*a)[i]);
  return x;
}

BoolVarArgs FlatZincSpace::arg2boolvarargs(Node* n, int offset, int siv) {
  const Array* a = n->getArray();
  // siv outside 0..size-1 removes nothing; example: four elements, offset 1, siv 2 give [false,
  // a0, a1, a3].
  int left = siv >= 0 && siv < a->size() ? 1 : 0;
  BoolVarArgs x(a->size() + offset - left);
  BoolLit f(false);
  for (int i = 0; i < offset; ++i) x[i] = arg2BoolVar(&f);
  for (int i = 0, j = offset; i < a->size(); ++i)
    if (i != siv) x[j++] = arg2BoolVar((*a)[i]);
  return x;
}

DoubleArgs FlatZincSpace::arg2floatargs(Node* n, int offset) {
  const Array* a = n->getArray();
  DoubleArgs x(a->size() + offset);
  for (int i = 0; i < offset; ++i) x[i] = 0.0;
  for (int i = 0; i < a->size(); ++i) x[i + offset] = (*a)[i]->getFloat();
  return x;
}

bool FlatZincSpace::isBoolArray(const Node* n) {
  // An empty array counts as Boolean.
  for (const Node* e : n->getArray()->elements)
    if (!e->isBool() && !e->isBoolVar()) return false;
  return true;
}

// v is written only when the result is true.
bool FlatZincSpace::isIntValue(const Node* n, int& v) const {
  if (n->isInt()) {
    v = n->getInt();
    return true;
  }
  if (n->isIntVar() && iv[n->getIntVar()].assigned()) {
    v = iv[n->getIntVar()].val();
    return true;
  }
  return false;
}

// ---- output

namespace {

void print_value(std::ostream& os, const FlatZincSpace& s, const Node* n) {
  if (n->isIntVar()) {
    IntVar x = s.iv[n->getIntVar()];
    // An unassigned integer prints its bounds as min..max.
    if (x.assigned()) os << x.val();
    else os << x.min() << ".." << x.max();
  } else if (n->isBoolVar()) {
    BoolVar b = s.bv[n->getBoolVar()];
    os << (b.assigned() ? (b.val() ? "true" : "false") : "_");
  } else if (n->isFloatVar()) {
    // A number, or lo..hi when the search left an interval wider than two floats.
    FloatVar x = s.fv[n->getFloatVar()];
    auto number = [&os](double v) {
      char buf[64];
      auto r = std::to_chars(buf, buf + sizeof buf, v);
      std::string t(buf, r.ptr);
      // to_chars gives the shortest form, which may lack a decimal point: 3 becomes 3.0, while
      // forms with an exponent, nan or inf are left as they are.
      if (t.find_first_of(".eEn") == std::string::npos) t += ".0";
      os << t;
    };
    // Equal bounds print one number; an assigned but wider interval prints its median, anything
    // else min..max.
    if (x.min() == x.max()) {
      number(x.min());
    } else if (x.assigned()) {
      number(x.med());
    } else {
      number(x.min());
      os << "..";
      number(x.max());
    }
  } else if (n->isSetVar()) {
    // {a, b, ...}; an open set prints its lower bound (search assigns every set).
    SetVar x = s.sv[n->getSetVar()];
    os << '{';
    bool first = true;
    for (SetVarGlbRanges r(x); r(); ++r)
      for (int v = r.min();; ++v) {
        os << (first ? "" : ", ") << v;
        first = false;
        // Leaving before the increment means v is never stepped past r.max(), even at the largest
        // int; ranges 1..2 and 5..5 print {1, 2, 5}.
        if (v == r.max()) break;
      }
    os << '}';
  } else {
    os << *n;
  }
}

}  // namespace

void FlatZincSpace::print(std::ostream& os) const {
  for (const OutputItem& o : model_->output) {
    os << o.name << " = ";
    if (!o.isArray) {
      print_value(os, *this, o.value);
    } else {
      // Arrays print as, for example, x = array1d(1..3, [1, 2, 3]); with each dimension followed
      // by a comma.
      os << "array" << o.dims.size() << "d(";
      for (const auto& [lo, hi] : o.dims) os << lo << ".." << hi << ", ";
      os << '[';
      const Array* a = o.value->getArray();
      for (int i = 0; i < a->size(); ++i) {
        if (i) os << ", ";
        print_value(os, *this, (*a)[i]);
      }
      os << "])";
    }
    os << ";\n";
  }
}

}  // namespace Tarvane::FlatZinc
