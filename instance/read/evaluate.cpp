// Expression evaluation at read time: literals and names, checked 64-bit
// arithmetic, comparisons, indexing, records and their fields, the built-in
// functions and comprehensions, checks that range over records, counts, and
// the work budget that keeps evaluation linear in the size of the input.
#include <algorithm>
#include <string>
#include <utility>

#include "instance/read/evaluate.h"

#include "instance/read/checked.h"

namespace Tarvane::Instance {

namespace {

std::string q(const std::string& name) { return "'" + name + "'"; }

// Results built here own their value, while name lookups and whole-record fields instead point ref
// at a value already stored in the reader state.
EvalResult owned(Value v) {
  EvalResult r;
  r.owned = std::move(v);
  return r;
}

// Also carries every truth value the evaluator produces: comparisons, not, and, or, defined,
// distinct, any and all all yield 1 or 0 as integers.
EvalResult int_result(std::int64_t v) { return owned(Value::ofInt(v)); }

/// Element i of the top level of a finished array (a sub-array, or a leaf when
/// the array has depth 1).
Value element(const Value& v, int i) { return sub_value(v, 1, v.starts[0][0] + i); }

/// Walks a finished value along a path of indices from its top; false when an
/// index is outside the stored rows or the value has too few levels.
bool descend(const Value& v, const std::vector<std::int64_t>& path, int& level, int& sub) {
  // Starts at the top level and, for each index, moves to that row of the next level. For example
  // path {2,1} on a depth-2 value checks 2 < sizes[0][0], sets sub = starts[0][0] + 2, then checks
  // 1 < sizes[1][sub] and sets sub = starts[1][sub] + 1, ending at level 2. A path shorter than
  // the depth stops on a sub-array, so callers that need a single value test level == depth
  // themselves.
  level = 0;
  sub = 0;
  for (std::int64_t i : path) {
    if (level >= v.depth) return false;
    if (i < 0 || i >= v.sizes[level][sub]) return false;
    sub = v.starts[level][sub] + static_cast<int>(i);
    ++level;
  }
  return true;
}

const std::string& records_name(const Statement* repeat) { return repeat->recordsName; }

/// Name or field name under a chain of index expressions, for messages.
const Expr* indexed_base(const Expr& e) {
  // For a[i][j] this follows children[0] twice and returns the node of a.
  const Expr* p = &e;
  while (p->kind == ExprKind::Index) p = p->children[0].get();
  return p;
}

// Holds nothing but the reader state, so every evaluator built on the same state sees the same
// bindings, slots, failure contexts and work budget.
class Evaluator {
public:
  explicit Evaluator(ReaderState& s) : s_(s) {}

  EvalResult eval(const Expr& e) {
    EvalResult r = evalNode(e);
    // Failure contexts recorded by a failing 'all' must survive until the check reports them, so
    // they pass upward only through names, fields, 'all' and and/or. Any other node (a comparison,
    // not, a call) clears them once it has its result.
    bool keeps = e.kind == ExprKind::Name || e.kind == ExprKind::Field ||
                 (e.kind == ExprKind::Comprehension && e.text == "all") ||
                 (e.kind == ExprKind::Infix && (e.op == Op::And || e.op == Op::Or));
    if (!keeps) s_.eval.failureContexts.clear();
    return r;
  }

  bool truthOf(const Expr& e) { return truth_of(eval(e).get()); }

  RecordRef record(const Expr& e);
  std::int64_t recordCount(const RecordRef& r);

private:
  EvalResult evalNode(const Expr& e);
  EvalResult name(const Expr& e);
  EvalResult infix(const Expr& e);
  EvalResult prefix(const Expr& e);
  EvalResult call(const Expr& e);
  EvalResult index(const Expr& e);
  EvalResult field(const Expr& e);
  EvalResult comprehension(const Expr& e);
  EvalResult fieldOf(const RecordRef& r, const std::string& fieldName);
  std::string describe(const Expr& e);
  std::string collectionDesc(const Expr& a);

  ReaderState& s_;
};

EvalResult Evaluator::evalNode(const Expr& e) {
  switch (e.kind) {
    case ExprKind::IntLiteral: return int_result(e.intValue);
    case ExprKind::NumberLiteral: return owned(Value::ofFloat(e.numberValue));
    case ExprKind::StringLiteral: return owned(Value::ofString(e.text));
    case ExprKind::Name: return name(e);
    case ExprKind::Infix: return infix(e);
    case ExprKind::Prefix: return prefix(e);
    case ExprKind::Call: return call(e);
    case ExprKind::Index: return index(e);
    case ExprKind::Field: return field(e);
    case ExprKind::Comprehension: return comprehension(e);
  }
  // Reached only for a kind that none of the cases returns for.
  s_.raise("unknown expression");
}

EvalResult Evaluator::name(const Expr& e) {
  EvalResult r;
  // Inside a check, a name compiled to a slot stands for the element the CheckRunner currently
  // binds, one record at a time, not for the whole stored array.
  if (e.slot >= 0 && static_cast<std::size_t>(e.slot) < s_.eval.slots.size() && s_.eval.inCheck) {
    const SlotState& slot = s_.eval.slots[e.slot];
    r.ref = slot.value ? slot.value : nullptr;
    if (!r.ref) s_.raise(q(e.text) + " is not defined yet");
    return r;
  }
  // Outside checks the stored value is referenced without copying and without charging the work
  // budget.
  r.ref = s_.lookup(e.text);
  if (!r.ref) s_.raise(q(e.text) + " is not defined yet");
  return r;
}

EvalResult Evaluator::prefix(const Expr& e) {
  if (e.op == Op::Not) {
    bool t = truthOf(*e.children[0]);
    return int_result(t ? 0 : 1);
  }
  // Integer negation goes through checked_sub because the negative of -2^63 does not fit:
  // -(-9223372036854775808) raises an overflow rather than wrapping.
  EvalResult a = eval(*e.children[0]);
  const Value& v = a.get();
  if (v.depth == 0 && v.type == ElementType::Float) return owned(Value::ofFloat(-v.floats[0]));
  if (v.depth != 0 || v.type != ElementType::Int) s_.raise("'" + e.text + "' needs integers");
  std::int64_t r;
  if (!checked_sub(0, v.ints[0], r)) s_.raise("integer overflow in '-'");
  return int_result(r);
}

EvalResult Evaluator::infix(const Expr& e) {
  // Short-circuits: the right side is evaluated only when the left does not decide, so it may use
  // names that only exist when the left holds. Contexts are cleared before each side so those left
  // behind belong to the side that decided the result.
  if (e.op == Op::And || e.op == Op::Or) {
    s_.eval.failureContexts.clear();
    bool left = truthOf(*e.children[0]);
    if (e.op == Op::And ? !left : left) return int_result(left ? 1 : 0);
    s_.eval.failureContexts.clear();
    bool right = truthOf(*e.children[1]);
    return int_result(right ? 1 : 0);
  }
  EvalResult ra = eval(*e.children[0]);
  EvalResult rb = eval(*e.children[1]);
  const Value& a = ra.get();
  const Value& b = rb.get();
  const std::string& op = e.text;
  // The test relies on Eq through Ge lying contiguously in the Op enumeration.
  if (e.op >= Op::Eq && e.op <= Op::Ge) {
    if (a.depth != 0 || b.depth != 0) s_.raise("'" + op + "' compares single values, not arrays");
    int cmp;
    // Strings allow only == and !=, and a string compared with a number is simply unequal: "a" ==
    // 1 gives 0, "a" != 1 gives 1.
    if (a.type == ElementType::String || b.type == ElementType::String) {
      if (e.op != Op::Eq && e.op != Op::Ne) s_.raise("'" + op + "' compares numbers");
      bool equal = a.type == ElementType::String && b.type == ElementType::String && a.strings[0] == b.strings[0];
      return int_result((e.op == Op::Eq) == equal ? 1 : 0);
    }
    // When either side is a float both are compared as doubles, so 2 == 2.0 gives 1.
    if (a.type == ElementType::Float || b.type == ElementType::Float) {
      double x = a.type == ElementType::Float ? a.floats[0] : static_cast<double>(a.ints[0]);
      double y = b.type == ElementType::Float ? b.floats[0] : static_cast<double>(b.ints[0]);
      cmp = x < y ? -1 : (x > y ? 1 : 0);
    } else {
      cmp = a.ints[0] < b.ints[0] ? -1 : (a.ints[0] > b.ints[0] ? 1 : 0);
    }
    bool r = false;
    switch (e.op) {
      case Op::Eq: r = cmp == 0; break;
      case Op::Ne: r = cmp != 0; break;
      case Op::Lt: r = cmp < 0; break;
      case Op::Gt: r = cmp > 0; break;
      case Op::Le: r = cmp <= 0; break;
      default: r = cmp >= 0; break;
    }
    return int_result(r ? 1 : 0);
  }
  // All remaining operators take two single integers; floats and arrays are refused.
  if (a.depth != 0 || a.type != ElementType::Int || b.depth != 0 || b.type != ElementType::Int)
    s_.raise("'" + op + "' needs integers");
  std::int64_t x = a.ints[0], y = b.ints[0], r = 0;
  bool ok = true;
  switch (e.op) {
    case Op::Add: ok = checked_add(x, y, r); break;
    case Op::Sub: ok = checked_sub(x, y, r); break;
    case Op::Mul: ok = checked_mul(x, y, r); break;
    case Op::Div:
    case Op::Mod:
      if (y == 0) s_.raise("division by zero");
      // -2^63 / -1 is the one quotient outside the 64-bit range, so it is reported as overflow
      // before the division runs. Otherwise division truncates toward zero as in C++: -7 / 2 is -3
      // and -7 % 2 is -1.
      if (x == INT64_MIN && y == -1) {
        ok = false;
        break;
      }
      r = e.op == Op::Div ? x / y : x % y;
      break;
    case Op::Pow:
      // checked_pow requires a non-negative exponent, so negative ones are refused here first.
      if (y < 0) s_.raise("negative exponent in '^'");
      ok = checked_pow(x, y, r);
      break;
    default: break;
  }
  if (!ok) s_.raise("integer overflow in '" + op + "'");
  return int_result(r);
}

std::string Evaluator::describe(const Expr& e) {
  if (e.kind == ExprKind::Name || e.kind == ExprKind::Field) return q(e.text);
  if (e.kind == ExprKind::Index) {
    const Expr* base = indexed_base(e);
    if (base->kind == ExprKind::Name || base->kind == ExprKind::Field) return "an element of " + q(base->text);
  }
  return "the array";
}

EvalResult Evaluator::index(const Expr& e) {
  const Expr& arrayExpr = *e.children[0];
  EvalResult ra = eval(arrayExpr);
  const Value& a = ra.get();
  // Inside a check a slot name already denotes one value per record, so indexing it is a common
  // mistake; the hint names the records list of the innermost repeat on the slot's path when it
  // has one.
  if (a.depth == 0) {
    std::string hint;
    if (arrayExpr.kind == ExprKind::Name && arrayExpr.slot >= 0 && s_.eval.inCheck) {
      hint = ", which is one value of each record here; to index the records, ";
      const Statement* inner = nullptr;
      for (const Statement* st : s_.eval.currentCheck->slots[arrayExpr.slot].path) inner = st;
      if (inner && !inner->recordsName.empty())
        hint += "use '" + inner->recordsName + "[0]." + arrayExpr.text + "'";
      else
        hint += "name them, as in 'repeat n as nodes { each node ... }', and use 'nodes[0]." + arrayExpr.text + "'";
    }
    s_.raise("only arrays can be indexed, not " + describe(arrayExpr) + hint);
  }
  EvalResult ri = eval(*e.children[1]);
  const Value& iv = ri.get();
  if (iv.depth != 0 || iv.type != ElementType::Int) s_.raise("an index must be an integer");
  std::int64_t i = iv.ints[0];
  // Only the top level is indexed here; further brackets index the returned sub-array in turn, so
  // a[1][2] first takes row 1.
  int n = a.sizes[0][0];
  if (i < 0 || i >= n)
    s_.raise("index " + std::to_string(i) + " is out of range for " + describe(arrayExpr) + " (size " +
             std::to_string(n) + ", indices start at 0)");
  Value r = element(a, static_cast<int>(i));
  // The charge grows with the number of leaves copied, which keeps the total work of a read
  // bounded by the budget the state enforces.
  s_.charge(1 + r.leafCount());
  return owned(std::move(r));
}

std::int64_t Evaluator::recordCount(const RecordRef& r) {
  // The record counts of a repeat are stored as a value under the repeat's count name, with one
  // level per enclosing repeat; the length found at the end of the path is the number of records.
  // A missing value or a path that runs past the levels gives 0.
  const Value* count = s_.lookup(repeat_count_name(*r.repeat));
  if (!count) return 0;
  int level, sub;
  if (!descend(*count, r.path, level, sub) || level >= count->depth) return 0;
  return count->sizes[level][sub];
}

RecordRef Evaluator::record(const Expr& e) {
  if (e.kind == ExprKind::Name) {
    // Resolution order for a name: the record a check slot currently binds, then the innermost
    // comprehension variable of that name (searched from the back so inner bindings shadow outer
    // ones), then the whole list with an empty path.
    if (e.slot >= 0 && s_.eval.inCheck && static_cast<std::size_t>(e.slot) < s_.eval.slots.size())
      return RecordRef{e.records, s_.eval.slots[e.slot].indices};
    for (auto it = s_.eval.bindings.rbegin(); it != s_.eval.bindings.rend(); ++it)
      if (*it->name == e.text) return it->record;
    if (e.allRecords && !s_.lookup(repeat_count_name(*e.records)))
      s_.raise(q(records_name(e.records)) + " is not defined yet");
    return RecordRef{e.records, {}};
  }
  if (e.kind == ExprKind::Index) {
    RecordRef base = record(*e.children[0]);
    EvalResult ri = eval(*e.children[1]);
    const Value& iv = ri.get();
    if (iv.depth != 0 || iv.type != ElementType::Int) s_.raise("an index must be an integer");
    std::int64_t i = iv.ints[0];
    // The range is checked against the count stored for the base path, so nodes[i] is valid only
    // for i from 0 up to that count minus one.
    std::int64_t n = recordCount(base);
    if (i < 0 || i >= n)
      s_.raise("index " + std::to_string(i) + " is out of range for " + q(records_name(base.repeat)) + " (size " +
               std::to_string(n) + ", indices start at 0)");
    s_.charge(1);
    base.path.push_back(i);
    return base;
  }
  if (e.kind == ExprKind::Field) {
    // A records list reached through a record of the enclosing repeat.
    RecordRef base = record(*e.children[0]);
    base.repeat = e.records;
    return base;
  }
  s_.raise("an expression that is not a record is used as one");
}

// A field read in a repeat is stored as one array spanning all records, so walking the record's
// path picks that record's part. An empty path means the whole list and is returned by reference;
// a nonempty one copies the sub-value. Both charge by leaf count.
EvalResult Evaluator::fieldOf(const RecordRef& r, const std::string& fieldName) {
  const Value* v = s_.lookup(fieldName);
  if (!v) s_.raise(q(fieldName) + " is not defined yet");
  int level, sub;
  if (!descend(*v, r.path, level, sub))
    s_.raise(q(fieldName) + " is not defined in this record of " + q(records_name(r.repeat)));
  EvalResult res;
  if (r.path.empty()) {
    res.ref = v;
    s_.charge(1 + v->leafCount());
    return res;
  }
  res.owned = sub_value(*v, level, sub);
  s_.charge(1 + res.owned.leafCount());
  return res;
}

EvalResult Evaluator::field(const Expr& e) {
  RecordRef r = record(*e.children[0]);
  return fieldOf(r, e.text);
}

EvalResult Evaluator::call(const Expr& e) {
  const std::string& fn = e.text;
  if (fn == "size" || fn == "count") {
    const Expr& arg = *e.children[0];
    // Over a whole records list the count comes from the stored record counts, without evaluating
    // any field.
    if (arg.records && arg.allRecords) return int_result(recordCount(record(arg)));
    EvalResult r = eval(arg);
    if (r.get().depth == 0) s_.raise(q(fn) + " takes an array");
    return int_result(r.get().sizes[0][0]);
  }
  if (fn == "defined") {
    const Expr& arg = *e.children[0];
    // Comprehension variables count as defined, then records lists by whether their counts are
    // stored, then check slots by whether they have a value, and finally plain stored names.
    for (const Binding& b : s_.eval.bindings)
      if (*b.name == arg.text) return int_result(1);
    if (arg.records) return int_result(s_.lookup(repeat_count_name(*arg.records)) ? 1 : 0);
    if (arg.slot >= 0 && s_.eval.inCheck && static_cast<std::size_t>(arg.slot) < s_.eval.slots.size())
      return int_result(s_.eval.slots[arg.slot].value ? 1 : 0);
    return int_result(s_.lookup(arg.text) ? 1 : 0);
  }
  // sum, min, max, distinct over the integer leaves of all arguments.
  const bool isSum = fn == "sum", isMin = fn == "min", isMax = fn == "max";
  std::int64_t acc = 0;
  bool any = false;
  std::vector<std::int64_t> all;
  for (const ExprPtr& argExpr : e.children) {
    EvalResult r = eval(*argExpr);
    const Value& v = r.get();
    int leaves = v.leafCount();
    // Leaves of every argument are pooled, so max(a, b, 5) takes the largest integer among all
    // three. An argument without leaves is skipped even if it is not integer-typed.
    if (v.type != ElementType::Int && leaves > 0)
      s_.raise(fn == "distinct" ? "'distinct' takes integers" : q(fn) + " takes integers");
    s_.charge(leaves);
    if (v.type != ElementType::Int) continue;
    for (std::int64_t x : v.ints) {
      if (isSum) {
        if (!checked_add(acc, x, acc)) s_.raise("integer overflow in 'sum'");
      } else if (isMin) {
        acc = any ? std::min(acc, x) : x;
      } else if (isMax) {
        acc = any ? std::max(acc, x) : x;
      } else {
        all.push_back(x);
      }
      any = true;
    }
  }
  // A sum of no integers is 0, while min and max of none raise; distinct of none gives 1.
  if (isSum) return int_result(acc);
  if (isMin || isMax) {
    if (!any) s_.raise(q(fn) + " of no integers");
    return int_result(acc);
  }
  // Sorting puts equal values side by side, so one adjacent scan finds duplicates: [3,1,3] sorts
  // to [1,3,3] and gives 0.
  std::sort(all.begin(), all.end());
  bool distinct = std::adjacent_find(all.begin(), all.end()) == all.end();
  return int_result(distinct ? 1 : 0);
}

std::string Evaluator::collectionDesc(const Expr& a) {
  if (a.kind == ExprKind::Field && a.children[0]->kind == ExprKind::Name)
    return q(a.children[0]->text + "." + a.text);
  if (a.kind == ExprKind::Name) return q(a.text);
  return "the array";
}

EvalResult Evaluator::comprehension(const Expr& e) {
  const std::string& fn = e.text;
  const Expr& coll = *e.children[0];
  const Expr& body = *e.children[1];
  // Over a whole records list the loop walks record references and reads no field values.
  // Otherwise the collection is evaluated once and each element is copied into elementValue, which
  // the binding points to and which is overwritten on the next pass.
  const bool overRecords = coll.records && coll.allRecords;
  const Statement* owner = overRecords ? coll.records : e.collectionRecords;

  RecordRef base;
  EvalResult collection;
  std::int64_t n;
  if (overRecords) {
    base = record(coll);
    n = recordCount(base);
  } else {
    collection = eval(coll);
    if (collection.get().depth == 0) s_.raise("'" + fn + "(" + e.variable + " in ...)' needs an array");
    n = collection.get().sizes[0][0];
  }

  std::int64_t sum = 0, count = 0;
  Value elementValue;
  for (std::int64_t i = 0; i < n; ++i) {
    Binding b{&e.variable, nullptr, {}};
    if (overRecords) {
      s_.charge(1);
      b.record = RecordRef{coll.records, base.path};
      b.record.path.push_back(i);
    } else {
      elementValue = element(collection.get(), static_cast<int>(i));
      s_.charge(1 + elementValue.leafCount());
      b.value = &elementValue;
    }
    // The binding is pushed before the body and popped after it, including before each error
    // raised for 'sum'.
    s_.eval.bindings.push_back(std::move(b));
    s_.eval.failureContexts.clear();
    bool t;
    if (fn == "sum") {
      EvalResult r = eval(body);
      const Value& v = r.get();
      if (v.depth != 0 || v.type != ElementType::Int) {
        s_.eval.bindings.pop_back();
        s_.raise("'sum' needs integers");
      }
      if (!checked_add(sum, v.ints[0], sum)) {
        s_.eval.bindings.pop_back();
        s_.raise("integer overflow in 'sum'");
      }
      s_.eval.bindings.pop_back();
      continue;
    }
    t = truthOf(body);
    s_.eval.bindings.pop_back();
    if (fn == "count") {
      if (t) ++count;
    } else if (fn == "any") {
      // 'any' stops at the first true element. 'all' stops at the first false one and records
      // which record or element failed, numbered from 1, for the check's message.
      if (t) return int_result(1);
    } else if (!t) {  // all
      FailureContext fc;
      std::string desc = owner && !owner->recordsName.empty() ? q(owner->recordsName) : collectionDesc(coll);
      if (owner) {
        fc.text = "record " + std::to_string(i + 1) + " of " + desc;
        std::vector<std::int64_t> path = overRecords ? base.path : std::vector<std::int64_t>{};
        path.push_back(i);
        // At full depth the value under the repeat's count name holds one number per record, taken
        // here as that record's offset in the input so the error can point at where the record
        // began.
        if (const Value* starts = s_.lookup(repeat_count_name(*owner))) {
          int level, sub;
          if (descend(*starts, path, level, sub) && level == starts->depth) fc.offset = starts->ints[sub];
        }
      } else {
        fc.text = "element " + std::to_string(i + 1) + " of " + desc;
      }
      s_.eval.failureContexts.push_back(std::move(fc));
      return int_result(0);
    }
  }
  if (fn == "sum") return int_result(sum);
  if (fn == "count") return int_result(count);
  // With no elements 'any' gives 0 and 'all' gives 1.
  if (fn == "any") return int_result(0);
  return int_result(1);
}

/// Iterates the slots of a check level by level; false at the first failing record.
class CheckRunner {
public:
  CheckRunner(ReaderState& s, Evaluator& ev, const Statement& check) : s_(s), ev_(ev), check_(check) {}

  // Recursion depth equals the path length of the deepest slot. Each level binds element i of
  // every slot whose path reaches below that level, and the condition runs only once all levels
  // are bound, so it is evaluated once per combination of records.
  bool run(std::size_t level, std::size_t depth) {
    if (level == depth) {
      s_.eval.failureContexts.clear();
      return ev_.truthOf(*check_.main);
    }
    const SlotState* first = nullptr;
    std::size_t firstIndex = 0;
    std::vector<std::size_t> needing;
    for (std::size_t k = 0; k < check_.slots.size(); ++k) {
      // Slots with shorter paths stay bound to the element an enclosing level chose, and slots
      // with no stored value are never iterated.
      if (check_.slots[k].path.size() <= level || !s_.eval.slots[k].value) continue;
      const SlotState& st = s_.eval.slots[k];
      if (st.value->depth == 0) s_.raise(q(check_.slots[k].displayName) + " has no records");
      // Slots iterated together must have the same number of records, because they are walked in
      // step with one index.
      if (first && st.value->sizes[0][0] != first->value->sizes[0][0])
        s_.raise(q(check_.slots[firstIndex].displayName) + " and " + q(check_.slots[k].displayName) +
                 " have different numbers of records");
      if (!first) {
        first = &st;
        firstIndex = k;
      }
      needing.push_back(k);
    }
    if (!first) return true;
    int n = first->value->sizes[0][0];
    // The elements bound at this level live here while deeper levels and the
    // condition run; the parents stay where the enclosing level put them.
    std::vector<const Value*> parents;
    std::vector<std::vector<std::int64_t>> parentIndices;
    for (std::size_t k : needing) {
      parents.push_back(s_.eval.slots[k].value);
      parentIndices.push_back(s_.eval.slots[k].indices);
    }
    // Sized once before the loop so the addresses stored into the slots stay valid while deeper
    // levels and the condition read them.
    std::vector<Value> elements(needing.size());
    bool ok = true;
    // The loop ends at the first record whose deeper levels fail, leaving i on that record.
    for (int i = 0; i < n && ok; ++i) {
      for (std::size_t j = 0; j < needing.size(); ++j) {
        SlotState& st = s_.eval.slots[needing[j]];
        elements[j] = element(*parents[j], i);
        st.value = &elements[j];
        st.indices = parentIndices[j];
        st.indices.push_back(i);
        s_.charge(1 + elements[j].leafCount());
      }
      ok = run(level + 1, depth);
    }
    // On failure the indices of the failing record stay for the message.
    if (ok) {
      for (std::size_t j = 0; j < needing.size(); ++j) {
        s_.eval.slots[needing[j]].value = parents[j];
        s_.eval.slots[needing[j]].indices = std::move(parentIndices[j]);
      }
    }
    return ok;
  }

private:
  ReaderState& s_;
  Evaluator& ev_;
  const Statement& check_;
};

}  // namespace

bool truth_of(const Value& v) {
  // Arrays are true when their top level is non-empty, and strings when they are non-empty, so the
  // string "0" is true.
  if (v.depth > 0) return v.sizes[0][0] > 0;
  switch (v.type) {
    case ElementType::Int: return v.ints[0] != 0;
    case ElementType::Float: return v.floats[0] != 0.0;
    default: return !v.strings[0].empty();
  }
}

// Each call builds a fresh Evaluator, but all evaluation state lives in the reader state and is
// shared across calls.
EvalResult evaluate(ReaderState& state, const Expr& expr) { return Evaluator(state).eval(expr); }

bool truth(ReaderState& state, const Expr& expr) { return Evaluator(state).truthOf(expr); }

std::int64_t evaluate_count(ReaderState& state, const Expr& expr, const std::string& what) {
  EvalResult r = evaluate(state, expr);
  const Value& v = r.get();
  if (v.depth != 0 || v.type != ElementType::Int) state.raise(what + " must be an integer");
  std::int64_t n = v.ints[0];
  if (n < 0) state.raise(what + " is negative (" + std::to_string(n) + ")");
  // Accepted counts therefore run from 0 through maxCount inclusive.
  if (n > maxCount) state.raise(what + " is too large (" + std::to_string(n) + ")");
  return n;
}

std::optional<std::string> evaluate_check(ReaderState& state, const Statement& check, InputPos& pos) {
  Evaluator ev(state);
  state.eval.failureContexts.clear();
  bool passed;
  std::size_t deepest = SIZE_MAX;
  if (check.slots.empty()) {
    passed = ev.truthOf(*check.main);
  } else {
    // Each slot starts bound to its whole stored value. The deepest slot is the defined one with
    // the longest path, and the first such slot wins on ties because the comparison is strict.
    state.eval.slots.assign(check.slots.size(), SlotState{});
    for (std::size_t k = 0; k < check.slots.size(); ++k) {
      state.eval.slots[k].value = state.lookup(check.slots[k].lookupName);
      if (state.eval.slots[k].value &&
          (deepest == SIZE_MAX || check.slots[k].path.size() > check.slots[deepest].path.size()))
        deepest = k;
    }
    state.eval.inCheck = true;
    state.eval.currentCheck = &check;
    try {
      CheckRunner runner(state, ev, check);
      // When no slot is defined the condition runs once without iterating, still in check mode, so
      // a slot name used there raises "not defined yet".
      passed = deepest == SIZE_MAX ? ev.truthOf(*check.main) : runner.run(0, check.slots[deepest].path.size());
    } catch (...) {
      state.eval.inCheck = false;
      state.eval.slots.clear();
      throw;
    }
    state.eval.inCheck = false;
  }
  if (passed) {
    state.eval.slots.clear();
    return std::nullopt;
  }

  std::string context;
  std::optional<std::int64_t> offset;
  // An inner 'all' records its failure before the enclosing one, so contexts read innermost first,
  // and the first offset found is the most specific.
  for (const FailureContext& fc : state.eval.failureContexts) {
    if (!context.empty()) context += " in ";
    context += fc.text;
    if (fc.offset && !offset) offset = fc.offset;
  }
  if (deepest != SIZE_MAX) {
    const CheckSlot& slot = check.slots[deepest];
    const std::vector<std::int64_t>& indices = state.eval.slots[deepest].indices;
    bool allNamed = true;
    for (const Statement* r : slot.path) allNamed = allNamed && !r->recordsName.empty();
    std::string desc;
    // Indices are described from the deepest level outward. With indices {0,2} on named lists
    // nodes and edges this gives "record 3 of 'edges' in record 1 of 'nodes'"; without names,
    // "record 3 of record 1 of 'x'".
    for (std::size_t l = indices.size(); l-- > 0;) {
      std::string k = std::to_string(indices[l] + 1);
      if (allNamed) {
        if (!desc.empty()) desc += " in ";
        desc += "record " + k + " of " + q(slot.path[l]->recordsName);
      } else {
        desc += "record " + k + " of ";
      }
    }
    if (!allNamed) desc += q(slot.displayName);
    if (!context.empty()) context += " in ";
    context += desc;
    if (!offset) {
      if (const Value* starts = state.lookup(slot.countName)) {
        int level, sub;
        if (descend(*starts, indices, level, sub) && level == starts->depth) offset = starts->ints[sub];
      }
    }
  }
  state.eval.slots.clear();

  std::string message = "check failed";
  if (!context.empty()) message += " for " + context;
  if (!check.message.empty()) message += ": " + check.message;
  // The error points at the current read position unless the failing record began earlier in the
  // input, in which case it points at that record's start.
  pos = state.scanner.position();
  if (offset && static_cast<std::size_t>(*offset) < pos.offset)
    pos = state.scanner.positionBefore(static_cast<std::size_t>(*offset));
  return message;
}

}  // namespace Tarvane::Instance
