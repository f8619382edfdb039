// Name binding and static checks.
#include "instance/spec/binding.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace Tarvane::Instance {

namespace {

using Path = std::vector<const Statement*>;

// Walks the statements recursively and appends one entry per distinct name, with its value type
// and depth. Depth counts the enclosing repeats, plus the array dimensions of a field or one level
// for a list.
void collect_entries(const StatementList& list, int depth, std::unordered_set<std::string>& seen,
                     std::vector<SpecEntry>& out) {
  auto add = [&](const std::string& name, ElementType valueType, int d) {
    // Empty names, "_" and names already seen are skipped, so a name's first definition in
    // statement order fixes its type and depth.
    if (name.empty() || name == "_" || !seen.insert(name).second) return;
    out.push_back(SpecEntry{name, valueType, d});
  };
  auto captures = [&](const LinePattern& pattern, int d) {
    for (const PatternItem& item : pattern.items)
      if (item.kind == PatternItemKind::Capture) add(item.text, declared_value_type(item.type.kind), d);
  };
  for (const StatementPtr& s : list) {
    switch (s->kind) {
      case StatementKind::Param:
      case StatementKind::Let: add(s->name, ElementType::Int, depth); break;
      case StatementKind::Field:
        // A field's dimensions add to its depth: a field with dims [n, m] inside one repeat (depth
        // 1) gets depth 3.
        add(s->name, declared_value_type(s->type.kind), depth + static_cast<int>(s->dims.size()));
        break;
      case StatementKind::List: add(s->name, declared_value_type(s->type.kind), depth + 1); break;
      case StatementKind::Line:
      case StatementKind::Find: captures(s->pattern, depth); break;
      case StatementKind::Repeat:
        // The stored name belongs to the level of the repeat itself, while the count name and
        // everything in the body sit one level deeper.
        add(s->storeName, ElementType::String, depth);
        add(repeat_count_name(*s), ElementType::Int, depth + 1);
        collect_entries(s->body, depth + 1, seen, out);
        break;
      case StatementKind::Sections:
        add(s->storeName, ElementType::String, depth);
        for (const SectionCase& c : s->cases) {
          // Captures of a repeated case go one level deeper, but the case body stays at the
          // sections' own depth.
          captures(c.pattern, c.repeated ? depth + 1 : depth);
          collect_entries(c.body, depth, seen, out);
        }
        break;
      case StatementKind::If:
        collect_entries(s->body, depth, seen, out);
        collect_entries(s->elseBody, depth, seen, out);
        break;
      case StatementKind::Instances: collect_entries(s->body, depth, seen, out); break;
      default: break;
    }
  }
}

/// The expression has the same value in every repetition of `repeat`: it
/// names nothing the body defines, no record, and has no comprehension or
/// record field (whose meaning may follow the record being read).
bool same_in_every_repetition(const Expr& e, const std::unordered_set<std::string>& bodyNames,
                              const Statement& repeat) {
  // Field access and comprehensions are rejected outright, whatever their children are.
  if (e.kind == ExprKind::Field || e.kind == ExprKind::Comprehension) return false;
  // Any mark left by binding (records, collection records or a check slot) ties the expression to
  // the record being read.
  if (e.records || e.collectionRecords || e.slot >= 0) return false;
  if (e.kind == ExprKind::Name &&
      (bodyNames.count(e.text) || e.text == repeat.eachName || e.text == repeat.recordsName))
    return false;
  // A single child that varies with the repetition makes the whole expression vary.
  for (const ExprPtr& c : e.children)
    if (!same_in_every_repetition(*c, bodyNames, repeat)) return false;
  return true;
}

/// The steps of a repeat body that only reads single numbers and expects
/// fixed tokens (an `each` naming its records may open it), or none when the
/// body does anything else
/// (see Statement::scalarSteps). A body that reads nothing has no steps: its
/// repetitions are counted as empty ones.
std::vector<ScalarStep> scalar_steps(const Statement& repeat) {
  std::vector<ScalarStep> steps;
  // Only the body's statement names are gathered here; captures never reach this check because any
  // line statement makes the body fail.
  std::unordered_set<std::string> bodyNames;
  for (const StatementPtr& s : repeat.body)
    if (!s->name.empty()) bodyNames.insert(s->name);
  // Tracks names already read, so that a body reading the same name twice is refused.
  std::unordered_set<std::string> names;
  for (const StatementPtr& s : repeat.body) {
    ScalarStep step;
    if (s->kind == StatementKind::Index) {
      // A base outside the counts is an error the general path reports when
      // it reaches the statement.
      if (s->main->kind != ExprKind::IntLiteral || s->main->intValue < 0 || s->main->intValue > 2147483647) return {};
      step.index = true;
      step.base = s->main->intValue;
    } else if (s->kind == StatementKind::Field) {
      const TypeSpec& t = s->type;
      // Only numeric, single-valued fields read at the current position qualify.
      if (!is_numeric(t.kind) || !s->dims.empty() || s->offset) return {};
      // A named type's bounds were evaluated by its `type` statement; a
      // range written here is evaluated once for the whole repeat.
      if (t.isRange() && ((t.lower && !same_in_every_repetition(*t.lower, bodyNames, repeat)) ||
                          (t.upper && !same_in_every_repetition(*t.upper, bodyNames, repeat))))
        return {};
      // A step is bounded when its type is a range written here or a named type.
      if (t.isRange() || t.definition) step.bounded = &t;
      step.kind = t.kind;
      if (s->name != "_") {
        if (!names.insert(s->name).second) return {};
        // bodyEntries holds distinct names, so at most one entry matches and sets the column.
        for (std::size_t e = 0; e < repeat.bodyEntries.size(); ++e)
          if (repeat.bodyEntries[e].name == s->name) step.column = static_cast<std::int32_t>(e);
      }
    } else if (s->kind == StatementKind::Expect && !s->literals.empty()) {
      step.expected = &s->literals;
    } else if (s->kind == StatementKind::Each) {
      continue;  // names the records for checks; reads nothing
    } else {
      return {};
    }
    // Index, field and expect steps are all kept, in body order.
    steps.push_back(step);
  }
  return steps;
}

/// Gives every repeat the list of names its body defines, so that reads do
/// not compute it again, and the steps of a body that only reads numbers.
void fill_body_entries(StatementList& list) {
  // Recurses into every body, not just repeat bodies, so repeats nested at any level get their
  // tables.
  for (StatementPtr& s : list) {
    if (s->kind == StatementKind::Repeat) {
      // collect_entries starts at depth 0 with a fresh set, so these entries are relative to the
      // repeat and ignore names used outside it.
      s->bodyEntries = collect_entries(s->body);
      s->scalarSteps = scalar_steps(*s);
    }
    fill_body_entries(s->body);
    fill_body_entries(s->elseBody);
    for (SectionCase& c : s->cases) fill_body_entries(c.body);
  }
}

// One definition site of a name, with the repeats enclosing it at that site.
struct Definition {
  std::string_view name;  // owned by the defining statement
  Path path;
};

// A repeat that names its records with 'as' or with 'each'.
struct NamedRepeat {
  const Statement* repeat;
  Path path;  // the repeats enclosing it, outermost first
};

// What a resolved expression stands for: a plain value, one record of a repeat, or the list of all
// its records.
enum class Denotes { Value, OneRecord, AllRecords };

struct Meaning {
  Denotes what = Denotes::Value;
  const Statement* repeat = nullptr;
};

bool contains(const Path& path, const Statement* r) { return std::find(path.begin(), path.end(), r) != path.end(); }

// Length of the shared leading run: [A, B, C] and [A, B, D] give 2.
std::size_t common_prefix(const Path& a, const Path& b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

bool is_prefix(const Path& prefix, const Path& of) {
  return prefix.size() <= of.size() && common_prefix(prefix, of) == prefix.size();
}

// Resolves names in every expression against the definitions and named repeats of the whole spec,
// records what each expression denotes, gives checks their slots, and raises compile errors for
// misuse.
class Binder {
public:
  explicit Binder(const SpecParser& p) : parser_(p) {}

  // Conflicts are checked against parser data first. collect must fill the definition and repeat
  // tables before checkRecordNames and resolution read them, so a name can be resolved against
  // definitions that come later in the spec.
  void run(StatementList& statements) {
    checkConflicts(statements);
    collect(statements);
    checkRecordNames();
    resolveStatements(statements);
  }

private:
  // Reports at line_, which the loop currently running has set to its statement's line.
  [[noreturn]] void fail(std::string message) const { compile_error(line_, std::move(message)); }

  // ----- end-of-spec name conflicts

  void checkConflicts(const StatementList& statements) {
    // The hidden "#N" entries cannot clash with a variable or type name, so
    // the names the statements define are all that is compared here.
    std::unordered_set<std::string_view> names;
    collectNames(statements, names);
    // Each comprehension variable and type name is compared against every name the statements
    // define, and the error is reported at its own line.
    for (const auto& [var, line] : parser_.comprehensionNames)
      if (names.count(var)) compile_error(line, "'" + var + "' is bound by a comprehension but is also a name in the spec");
    for (const auto& [name, statement] : parser_.allTypes)
      if (names.count(name))
        compile_error(statement->line, "'" + name + "' names a type, so it cannot also name a value");
  }

  // Follows the same traversal as collect_entries, but ignores depth and types and adds no repeat
  // count names.
  static void collectNames(const StatementList& list, std::unordered_set<std::string_view>& names) {
    auto add = [&](const std::string& name) {
      if (!name.empty() && name != "_") names.insert(name);
    };
    auto captures = [&](const LinePattern& pattern) {
      for (const PatternItem& item : pattern.items)
        if (item.kind == PatternItemKind::Capture) add(item.text);
    };
    for (const StatementPtr& s : list) {
      switch (s->kind) {
        case StatementKind::Param:
        case StatementKind::Let:
        case StatementKind::Field:
        case StatementKind::List: add(s->name); break;
        case StatementKind::Line:
        case StatementKind::Find: captures(s->pattern); break;
        case StatementKind::Repeat:
          add(s->storeName);
          collectNames(s->body, names);
          break;
        case StatementKind::Sections:
          add(s->storeName);
          for (const SectionCase& c : s->cases) {
            captures(c.pattern);
            collectNames(c.body, names);
          }
          break;
        case StatementKind::If:
          collectNames(s->body, names);
          collectNames(s->elseBody, names);
          break;
        case StatementKind::Instances: collectNames(s->body, names); break;
        default: break;
      }
    }
  }

  // ----- collection of definitions and named repeats

  void define(const std::string& name) {
    if (name.empty() || name == "_") return;
    // A name defined in several places gets one index per site. Each site keeps a copy of the
    // current repeat stack.
    defsByName_[name].push_back(definitions_.size());
    definitions_.push_back(Definition{name, stack_});
  }

  void defineCaptures(const LinePattern& pattern) {
    for (const PatternItem& item : pattern.items)
      if (item.kind == PatternItemKind::Capture) define(item.text);
  }

  // Walks the statements like collectNames, recording each definition with its repeat path and
  // indexing the named repeats.
  void collect(const StatementList& list) {
    for (const StatementPtr& sp : list) {
      const Statement& s = *sp;
      switch (s.kind) {
        case StatementKind::Param:
        case StatementKind::Let:
        case StatementKind::Field:
        case StatementKind::List: define(s.name); break;
        case StatementKind::Line:
        case StatementKind::Find: defineCaptures(s.pattern); break;
        case StatementKind::Repeat:
          // The stored name is defined before the repeat is pushed, so its path excludes the
          // repeat itself.
          define(s.storeName);
          if (!s.recordsName.empty() || !s.eachName.empty()) {
            // Only named repeats are indexed. emplace keeps the first repeat using a given records
            // or each name.
            namedIndex_[&s] = named_.size();
            named_.push_back(NamedRepeat{&s, stack_});
            if (!s.recordsName.empty()) byRecordsName_.emplace(s.recordsName, &s);
            if (!s.eachName.empty()) byEachName_.emplace(s.eachName, &s);
          }
          stack_.push_back(&s);
          collect(s.body);
          stack_.pop_back();
          break;
        case StatementKind::Sections:
          define(s.storeName);
          for (const SectionCase& c : s.cases) {
            defineCaptures(c.pattern);
            collect(c.body);
          }
          break;
        case StatementKind::If:
          collect(s.body);
          collect(s.elseBody);
          break;
        case StatementKind::Instances: collect(s.body); break;
        default: break;
      }
    }
  }

  // ----- record names

  void checkRecordNames() {
    // Names of earlier named repeats: a records or each name may be used by only one repeat and
    // can never also be defined as a value.
    std::unordered_set<std::string> earlier;
    auto check = [&](const std::string& name) {
      if (earlier.count(name)) fail("'" + name + "' already names records");
      if (defsByName_.count(name)) fail("'" + name + "' names records, so it cannot also be defined");
    };
    for (const NamedRepeat& n : named_) {
      const Statement& r = *n.repeat;
      // Sets the line so failures point at this repeat.
      line_ = r.line;
      if (!r.recordsName.empty()) check(r.recordsName);
      // named_ only holds repeats with at least one of the two names, so equality here means both
      // are set and the same.
      if (r.recordsName == r.eachName) fail("'" + r.recordsName + "' cannot name both the list and each record");
      if (!r.eachName.empty()) check(r.eachName);
      if (!r.recordsName.empty()) earlier.insert(r.recordsName);
      if (!r.eachName.empty()) earlier.insert(r.eachName);
    }
  }

  // ----- helpers on named repeats

  const Path& pathOf(const Statement* r) const { return named_[namedIndex_.at(r)].path; }

  static const std::string& rname(const Statement* r) { return r->recordsName.empty() ? r->eachName : r->recordsName; }

  // Lists the names defined anywhere inside r, including inside nested repeats, followed by the
  // records names of named repeats directly inside r. Duplicates are dropped and the first
  // occurrence keeps its place.
  std::vector<std::string> fieldsOf(const Statement* r) const {
    std::vector<std::string> fields;
    std::unordered_set<std::string> seen;
    for (const Definition& d : definitions_)
      if (contains(d.path, r) && seen.insert(std::string(d.name)).second) fields.emplace_back(d.name);
    for (const NamedRepeat& n : named_)
      if (!n.path.empty() && n.path.back() == r && !n.repeat->recordsName.empty() &&
          seen.insert(n.repeat->recordsName).second)
        fields.push_back(n.repeat->recordsName);
    return fields;
  }

  // For an each name "node" whose first field is "x", this gives "node.x". With only a records
  // name "nodes", it gives "nodes[0].x".
  std::string recordExample(const Statement* r) const {
    std::string example = r->eachName.empty() ? r->recordsName + "[0]" : r->eachName;
    std::vector<std::string> fields = fieldsOf(r);
    if (!fields.empty()) example += "." + fields.front();
    return example;
  }

  std::string listExample(const Statement* r) const {
    std::string example = r->recordsName + "[0]";
    std::vector<std::string> fields = fieldsOf(r);
    if (!fields.empty()) example += "." + fields.front();
    return example;
  }

  const std::vector<std::size_t>* definitionsOf(const std::string& name) const {
    auto it = defsByName_.find(name);
    return it == defsByName_.end() ? nullptr : &it->second;
  }

  // The repeat whose records the elements of collection N belong to: below
  // `below` when given, else the first repeat beyond the current stack.
  const Statement* recordLookup(const std::string& name, const Statement* below) const {
    const auto* defs = definitionsOf(name);
    if (!defs) return nullptr;
    const Statement* result = nullptr;
    bool first = true;
    // Every definition site must point to the same repeat, or the result is null. For a site at
    // [A, B] with stack [A], k is 1 and r is B. With stack [A, B], the site is not below, so r is
    // null.
    for (std::size_t i : *defs) {
      const Path& path = definitions_[i].path;
      const Statement* r = nullptr;
      if (below) {
        auto it = std::find(path.begin(), path.end(), below);
        // Takes the repeat directly below `below` on the site's path, if there is one.
        if (it != path.end() && it + 1 != path.end()) r = *(it + 1);
      } else {
        std::size_t k = common_prefix(stack_, path);
        if (k < path.size()) r = path[k];
      }
      if (first) result = r;
      else if (r != result) return nullptr;
      first = false;
    }
    return result;
  }

  // Gives the current check a slot for a name and its path of repeats. A name reached through a
  // path of the same length reuses its slot. The path must be non-empty, because its innermost
  // repeat supplies the count name.
  int addSlot(const std::string& lookup, const std::string& display, Path path) {
    std::vector<CheckSlot>& slots = check_->slots;
    for (std::size_t i = 0; i < slots.size(); ++i)
      if (slots[i].lookupName == lookup && slots[i].path.size() == path.size()) return static_cast<int>(i);
    CheckSlot slot;
    slot.lookupName = lookup;
    slot.displayName = display;
    slot.countName = repeat_count_name(*path.back());
    slot.path = std::move(path);
    slots.push_back(std::move(slot));
    return static_cast<int>(slots.size() - 1);
  }

  // ----- resolution

  void valueTest(const Meaning& m) const {
    if (m.what == Denotes::AllRecords)
      fail("'" + m.repeat->recordsName + "' is a list of records, not a value; use size(" + m.repeat->recordsName +
           "), an index, or a field of a record, as in '" + listExample(m.repeat) + "'");
    if (m.what == Denotes::OneRecord)
      fail("a record of '" + rname(m.repeat) + "' is not a value; use one of its fields, as in '" +
           recordExample(m.repeat) + "'");
  }

  void resolveValue(Expr& e) { valueTest(resolve(e, false)); }

  // Marks the expression with the repeat and whether it denotes all its records, then returns the
  // matching meaning.
  static Meaning records(Expr& e, Denotes what, const Statement* r) {
    e.records = r;
    e.allRecords = what == Denotes::AllRecords ? 1 : 0;
    return Meaning{what, r};
  }

  // Lookup order: comprehension variables from innermost outwards, then records names, then each
  // names, and finally, inside a check, names defined in repeats not around the current position.
  Meaning resolveName(Expr& e, bool plain) {
    const std::string& n = e.text;
    for (auto it = comprehension_.rbegin(); it != comprehension_.rend(); ++it) {
      if (it->first != n) continue;
      // A variable bound over records denotes one record. A variable bound over values shadows
      // everything else as a plain value.
      if (it->second) return records(e, Denotes::OneRecord, it->second);
      return Meaning{};
    }
    if (auto it = byRecordsName_.find(n); it != byRecordsName_.end()) {
      const Statement* r = it->second;
      if (contains(stack_, r)) fail("'" + n + "' cannot be used inside its own repeat");
      const Path& path = pathOf(r);
      // The list is reachable only from inside every repeat that encloses it. Since the empty path
      // is a prefix of any stack, path is non-empty whenever this branch runs.
      if (!is_prefix(path, stack_)) {
        const Statement* around = path.back();
        std::string message = "'" + n + "' is a list in each record of the repeat around it; ";
        if (around->eachName.empty()) message += "name each of these records with 'each' and use its field '" + n + "'";
        else message += "use '" + around->eachName + "." + n + "'";
        fail(std::move(message));
      }
      return records(e, Denotes::AllRecords, r);
    }
    if (auto it = byEachName_.find(n); it != byEachName_.end()) {
      const Statement* r = it->second;
      if (!contains(stack_, r)) {
        if (!check_) fail("'" + n + "' is each record of a repeat, so only checks can use it outside that repeat");
        const Path& path = pathOf(r);
        // The slot ranges over the enclosing repeats not shared with the current position, and
        // then over r itself. For r at [A] used at top level, the slot path is [A, r].
        Path slotPath(path.begin() + static_cast<std::ptrdiff_t>(common_prefix(path, stack_)), path.end());
        slotPath.push_back(r);
        e.slot = addSlot(repeat_count_name(*r), n, std::move(slotPath));
      }
      return records(e, Denotes::OneRecord, r);
    }
    // Arguments of defined and size arrive with plain set, so they create no slot.
    if (check_ && !plain) {
      if (const auto* defs = definitionsOf(n)) {
        Path part;
        bool first = true;
        for (std::size_t i : *defs) {
          const Path& path = definitions_[i].path;
          Path beyond(path.begin() + static_cast<std::ptrdiff_t>(common_prefix(stack_, path)), path.end());
          // Every definition site must lie at the same repeats beyond the current position. For
          // example, sites at [R] and [S], or at [R] and at top level, are refused.
          if (!first && beyond != part)
            fail("'" + n + "' is defined in several repeats, or inside and outside a repeat, so a check here "
                 "cannot range over its records");
          part = std::move(beyond);
          first = false;
        }
        // A name defined at the current level or outside it needs no slot and stays a plain value.
        if (!part.empty()) e.slot = addSlot(n, n, std::move(part));
      }
    }
    return Meaning{};
  }

  // The base must resolve to one record. The field is then either a records list directly inside
  // that record's repeat or a value defined inside it.
  Meaning resolveField(Expr& e) {
    const std::string& f = e.text;
    Meaning b = resolve(*e.children[0], false);
    if (b.what == Denotes::Value)
      fail("only records have fields such as '." + f +
           "'; to name each record of a repeat, write 'repeat n as nodes { each node ... }' and use 'node." + f +
           "' or 'nodes[0]." + f + "'");
    const Statement* r = b.repeat;
    if (b.what == Denotes::AllRecords) {
      std::string message = "'" + r->recordsName + "' is a list of records, so '." + f + "' needs one of them: use '" +
                            r->recordsName + "[i]." + f + "', or ";
      if (r->eachName.empty()) message += "name each record with 'each' in the repeat and use its field";
      else message += "'" + r->eachName + "." + f + "' for each record";
      fail(std::move(message));
    }
    if (auto it = byRecordsName_.find(f); it != byRecordsName_.end()) {
      const Statement* q = it->second;
      const Path& qpath = pathOf(q);
      // A records list of a repeat nested in r is a field of r's records only when r is its
      // innermost enclosing repeat.
      if (contains(qpath, r)) {
        if (qpath.back() != r)
          fail("'" + f + "' is inside a repeat without a list name in the records of '" + rname(r) +
               "'; name that list with 'as' to reach it");
        if (contains(stack_, q)) fail("'" + f + "' cannot be used inside its own repeat");
        return records(e, Denotes::AllRecords, q);
      }
    }
    const auto* defs = definitionsOf(f);
    std::size_t inside = 0, total = defs ? defs->size() : 0;
    if (defs)
      for (std::size_t i : *defs) inside += contains(definitions_[i].path, r) ? 1 : 0;
    // The field must be defined only inside the repeat, or not at all, which is reported next with
    // the fields that exist.
    if (inside > 0 && inside < total)
      fail("'" + f + "' is defined inside and outside the repeat of '" + rname(r) +
           "', so it cannot be a field of its records");
    if (inside == 0) {
      std::vector<std::string> fields = fieldsOf(r);
      std::string message = "the records of '" + rname(r) + "' have no field '" + f + "'";
      if (fields.empty()) {
        message += " (they have none)";
      } else {
        message += " (they have ";
        for (std::size_t i = 0; i < fields.size(); ++i) {
          if (i) message += ", ";
          message += fields[i];
        }
        message += ")";
      }
      fail(std::move(message));
    }
    for (std::size_t i : *defs) {
      const Path& path = definitions_[i].path;
      std::size_t k = static_cast<std::size_t>(std::find(path.begin(), path.end(), r) - path.begin());
      // k is r's position in the site's path. The use fails when the current position has also
      // entered the repeat below r on that path. For a site at [r, S] used within [r, S], the
      // common prefix is 2, which is more than 1.
      if (common_prefix(stack_, path) > k + 1) fail("the field '" + f + "' cannot be used inside the repeat that reads it");
    }
    return Meaning{};
  }

  // Resolves the collection without slots, then resolves the body with the variable bound. The
  // variable is bound to records only when the collection is a records list.
  Meaning resolveComprehension(Expr& e) {
    const std::string& x = e.variable;
    if (byRecordsName_.count(x) || byEachName_.count(x)) fail("'" + x + "' is bound by a comprehension but names records");
    Expr& collection = *e.children[0];
    Meaning a = resolve(collection, true);
    if (a.what == Denotes::OneRecord) fail("a record of '" + rname(a.repeat) + "' is not a list; use one of its fields");
    const Statement* element = nullptr;
    if (a.what == Denotes::AllRecords) {
      element = a.repeat;
      e.collectionRecords = a.repeat;
    } else if (collection.kind == ExprKind::Name && !boundByComprehension(collection.text)) {
      // For a name, or a field of a record, that holds values, this records which repeat's records
      // the elements belong to, if the definitions agree on one.
      e.collectionRecords = recordLookup(collection.text, nullptr);
    } else if (collection.kind == ExprKind::Field && collection.children[0]->records) {
      e.collectionRecords = recordLookup(collection.text, collection.children[0]->records);
    }
    // The binding is pushed only while the body resolves, so the collection cannot see the
    // variable.
    comprehension_.emplace_back(x, element);
    resolveValue(*e.children[1]);
    comprehension_.pop_back();
    return Meaning{};
  }

  bool boundByComprehension(const std::string& name) const {
    for (const auto& c : comprehension_)
      if (c.first == name) return true;
    return false;
  }

  Meaning resolve(Expr& e, bool plain) {
    switch (e.kind) {
      case ExprKind::Name: return resolveName(e, plain);
      case ExprKind::Call: {
        const std::string& f = e.text;
        // Only defined and size take plain arguments. count still resolves its arguments with
        // slots.
        const bool plainArgs = f == "defined" || f == "size";
        std::vector<Meaning> args;
        args.reserve(e.children.size());
        for (ExprPtr& c : e.children) args.push_back(resolve(*c, plainArgs));
        for (const Meaning& m : args) {
          // defined accepts any meaning, and size and count also accept a records list. Every
          // other argument must be a value.
          if (f == "defined") continue;
          if ((f == "size" || f == "count") && m.what == Denotes::AllRecords) continue;
          valueTest(m);
        }
        return Meaning{};
      }
      case ExprKind::Index: {
        Meaning a = resolve(*e.children[0], false);
        resolveValue(*e.children[1]);
        // Indexing a records list gives one record, as in nodes[0].
        if (a.what == Denotes::AllRecords) return records(e, Denotes::OneRecord, a.repeat);
        if (a.what == Denotes::OneRecord)
          fail("a record of '" + rname(a.repeat) + "' cannot be indexed; use one of its fields, as in '" +
               recordExample(a.repeat) + "'");
        return Meaning{};
      }
      case ExprKind::Field: return resolveField(e);
      case ExprKind::Comprehension: return resolveComprehension(e);
      // Every other kind of expression needs all its children to be values.
      default:
        for (ExprPtr& c : e.children) resolveValue(*c);
        return Meaning{};
    }
  }

  void resolveTypeBounds(TypeSpec& type) {
    if (type.lower) resolveValue(*type.lower);
    if (type.upper) resolveValue(*type.upper);
  }

  void resolveCaptureTypes(LinePattern& pattern) {
    for (PatternItem& item : pattern.items)
      if (item.kind == PatternItemKind::Capture) resolveTypeBounds(item.type);
  }

  // All slot paths must lie on one chain of repeats, as prefixes of the deepest one: [A] with [A,
  // B] passes, [A] with [C] fails. The two names are reported in slot order.
  void validateSlots(const Statement& check) {
    const std::vector<CheckSlot>& slots = check.slots;
    if (slots.empty()) return;
    std::size_t deepest = 0;
    for (std::size_t i = 1; i < slots.size(); ++i)
      if (slots[i].path.size() > slots[deepest].path.size()) deepest = i;
    for (std::size_t i = 0; i < slots.size(); ++i) {
      if (is_prefix(slots[i].path, slots[deepest].path)) continue;
      std::size_t a = std::min(i, deepest), b = std::max(i, deepest);
      fail("a check can only range over the records of one repeat, but '" + slots[a].displayName + "' and '" +
           slots[b].displayName + "' are defined in different repeats");
    }
  }

  // Type bounds, dimensions, main expression, until and offset are resolved at the statement's own
  // level, before a repeat pushes itself for its body.
  void resolveStatements(StatementList& list) {
    for (StatementPtr& sp : list) {
      Statement& s = *sp;
      line_ = s.line;
      resolveTypeBounds(s.type);
      resolveCaptureTypes(s.pattern);
      for (SectionCase& c : s.cases) resolveCaptureTypes(c.pattern);
      for (ExprPtr& d : s.dims) resolveValue(*d);
      if (s.main) {
        // check_ is set only while the condition resolves, so only names in it can create slots.
        if (s.kind == StatementKind::Check) check_ = &s;
        resolveValue(*s.main);
        check_ = nullptr;
      }
      if (s.until) resolveValue(*s.until);
      if (s.offset) resolveValue(*s.offset);
      if (s.kind == StatementKind::Check) validateSlots(s);
      if (s.kind == StatementKind::Repeat) {
        stack_.push_back(&s);
        resolveStatements(s.body);
        stack_.pop_back();
      } else {
        resolveStatements(s.body);
      }
      resolveStatements(s.elseBody);
      for (SectionCase& c : s.cases) resolveStatements(c.body);
    }
  }

  const SpecParser& parser_;
  // Line used by fail for the statement or repeat being processed.
  std::int32_t line_ = 0;
  // Every definition site in collect order. defsByName_ holds indexes into it.
  std::vector<Definition> definitions_;
  // Keys are views of names owned by the statements, which outlive the checks.
  std::unordered_map<std::string_view, std::vector<std::size_t>> defsByName_;
  std::vector<NamedRepeat> named_;
  std::unordered_map<const Statement*, std::size_t> namedIndex_;
  std::unordered_map<std::string_view, const Statement*> byRecordsName_;  // first named repeat wins
  std::unordered_map<std::string_view, const Statement*> byEachName_;
  // The repeats enclosing the statement currently visited, outermost first.
  Path stack_;
  // Comprehension variables in scope, innermost last, each with its record repeat or null.
  std::vector<std::pair<std::string, const Statement*>> comprehension_;
  Statement* check_ = nullptr;  // the check whose condition is being resolved
};

}  // namespace

// Starts at depth 0 with an empty seen set, so each call is independent of any earlier one.
std::vector<SpecEntry> collect_entries(const StatementList& statements) {
  std::vector<SpecEntry> out;
  std::unordered_set<std::string> seen;
  collect_entries(statements, 0, seen, out);
  return out;
}

// Binding must run first: scalar_steps reads the records and slot marks that resolution leaves on
// expressions, and it is never reached when binding fails.
void checkSpec(const SpecParser& p, StatementList& statements) {
  Binder(p).run(statements);
  fill_body_entries(statements);
}

}  // namespace Tarvane::Instance
