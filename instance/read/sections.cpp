// Sections (input lines dispatched to the case whose pattern they match),
// files holding several instances (one kept, selected by the parameter
// "instance", or all listed in catalog mode), and the failure rule by which a
// failed check or section problem either ends the read or is recorded against
// the instance that contains it.
#include "instance/read/sections.h"

#include <algorithm>
#include <string>

#include "instance/number.h"
#include "instance/read/execute.h"
#include "instance/read/line-match.h"

namespace Tarvane::Instance {

namespace {

/// The instance's name: its entry "name" when that is a single integer or string.
std::string instance_name(const DataImpl& scope) {
  // Depth 0 is a single value; an absent name, an array or another type gives the empty name.
  const Entry* e = scope.find("name");
  if (!e || e->value.depth != 0) return {};
  if (e->value.type == ElementType::Int) return std::to_string(e->value.ints[0]);
  if (e->value.type == ElementType::String) return e->value.strings[0];
  return {};
}

std::string quoted_terminators(const std::vector<std::string>& literals) {
  std::string out;
  // Example: the literals end and stop give 'end' or 'stop'.
  for (std::size_t i = 0; i < literals.size(); ++i) out += (i ? " or " : "") + Scanner::quote(literals[i]);
  return out;
}

}  // namespace

void fail(ReaderState& state, const std::string& full, const std::string& shortMessage) {
  bool raise;
  // Outside any instance, a failure always raises. In catalog mode it is only recorded. With no
  // selection, only instance 1 is kept, so only there does it raise. A number selects by number. A
  // name is compared with the "name" defined so far in the current instance's scope, so a name
  // defined after the failure is not yet seen.
  if (state.instances.current == 0)
    raise = true;
  else if (state.instances.catalog)
    raise = false;
  else if (!state.instances.given)
    raise = state.instances.current == 1;
  else if (state.instances.wantedNumber >= 0)
    raise = state.instances.wantedNumber == state.instances.current;
  else
    raise = instance_name(state.scopes[state.instances.scope]) == state.instances.text;
  if (raise) throw Error(full);
  // Only the first failure of an instance is kept.
  if (state.instances.firstFailure.empty()) {
    state.instances.firstFailure = full;
    state.instances.firstFailureShort = shortMessage;
  }
}

void run_sections(ReaderState& state, const Statement& st) {
  Scanner& sc = state.scanner;
  // For each case, the line where it first matched; 0 means not yet seen.
  std::vector<int> seenAt(st.cases.size(), 0);
  std::string endDescription = "the end of the input";
  InputPos endPos;
  std::vector<Capture> captures;
  CapturedLists repeatedLists;
  for (;;) {
    state.specLine = st.line;
    sc.skipBlanks();
    if (sc.atEnd()) {
      endPos = sc.position();
      break;
    }
    InputPos linePos = sc.position();
    if (st.hasTerminators) {
      // A terminator is a whole token equal to one of the literals; it is consumed and its text
      // stored, and it ends the sections.
      std::string_view token = sc.peekToken();
      if (std::find(st.literals.begin(), st.literals.end(), token) != st.literals.end()) {
        sc.readToken();
        if (!st.storeName.empty()) state.define(st.storeName, Value::ofString(std::string(token)));
        endDescription = quoted_terminators(st.literals);
        endPos = linePos;
        break;
      }
    }
    std::size_t matched = st.cases.size();
    for (std::size_t c = 0; c < st.cases.size(); ++c) {
      if (match_line(state, st.cases[c].pattern, captures)) {
        matched = c;
        break;
      }
    }
    // An unmatched line is skipped whole when skipOther allows; otherwise the read fails, listing
    // at most six patterns followed by "...".
    if (matched == st.cases.size()) {
      if (st.skipOther) {
        sc.consumeLine();
        continue;
      }
      std::string list;
      for (std::size_t c = 0; c < st.cases.size() && c < 6; ++c)
        list += (c ? ", " : "") + quote_pattern(st.cases[c].pattern);
      if (st.cases.size() > 6) list += ", ...";
      state.raise("unexpected line; expected one of " + list);
    }
    const SectionCase& sectionCase = st.cases[matched];
    const std::string qp = quote_pattern(sectionCase.pattern);
    // Repeated cases only gather their captures into lists, which are defined after the loop;
    // their body is not run per line.
    if (sectionCase.repeated) {
      if (seenAt[matched] == 0) seenAt[matched] = linePos.line;
      collect_captures(state, captures, repeatedLists);
      if (!sectionCase.last) continue;
    } else if (seenAt[matched] > 0) {
      // When fail only records this, the body below still runs for the second line.
      fail(state,
           state.compose("a second line matching " + qp + " (the first is on line " +
                         std::to_string(seenAt[matched]) + ")"),
           "a second line matching " + qp);
    } else {
      seenAt[matched] = linePos.line;
    }
    if (!sectionCase.repeated) {
      apply_captures(state, captures);
      state.context.push_back({"section " + qp, 0, -1});
      execute(state, sectionCase.body);
      state.context.pop_back();
    }
    if (sectionCase.last) {
      endDescription = "the line matching " + qp;
      endPos = linePos;
      break;
    }
  }
  state.specLine = st.line;
  define_captured_lists(state, repeatedLists);
  for (std::size_t c = 0; c < st.cases.size(); ++c) {
    // Each required case that never matched is reported, but only the first of them. At the end of
    // the input the error always raises; otherwise it goes through the failure rule.
    if (st.cases[c].optional || seenAt[c] > 0) continue;
    const std::string qp = quote_pattern(st.cases[c].pattern);
    std::string full = state.compose("expected a line matching " + qp + " before " + endDescription, endPos);
    sc.skipBlanks();
    if (sc.atEnd()) throw Error(full);
    fail(state, full, "no line matching " + qp);
    break;
  }
}

void run_instances(ReaderState& state, const Statement& st) {
  Scanner& sc = state.scanner;
  std::int64_t n;
  // A selection that reads as an integer below 1 is refused before anything is read.
  if (state.instances.given && convert_int(state.instances.text, n) && n < 1)
    state.raise("instance numbers start at 1");
  sc.skipBlanks();
  // An empty input holds no instances, which is an error unless in catalog mode.
  if (sc.atEnd()) {
    state.instances.count = 0;
    if (!state.instances.catalog) state.raise("the file contains no instance");
    return;
  }
  std::int64_t k = 1;
  for (;; ++k) {
    state.instances.firstFailure.clear();
    state.instances.firstFailureShort.clear();
    state.instances.current = k;
    state.context.push_back({"instance", k, -1});
    state.pushScope();
    // fail reads the current instance's name from this scope index.
    state.instances.scope = state.depth - 1;
    std::size_t before = sc.offset();
    try {
      execute(state, st.body);
    } catch (const Error& e) {
      // A later error carries the short form of the first recorded failure, since that may have
      // caused it.
      if (state.instances.firstFailureShort.empty() && state.instances.firstFailure.empty()) throw;
      throw Error(std::string(e.what()) + "\n  after an earlier error in the instance: " +
                  state.instances.firstFailureShort);
    }
    DataImpl entries = std::move(state.scope());
    // The moved-from scope is cleared before popping, because pushScope reuses stored scopes.
    state.scope().clear();
    state.popScope();
    state.context.pop_back();
    state.instances.current = 0;
    state.specLine = st.line;
    // Without progress the loop would run forever over the same input.
    if (sc.offset() == before) state.raise("an instance must read some input");
    std::string name = instance_name(entries);
    if (state.instances.catalog) {
      state.instances.names.push_back(name);
      state.instances.failures.push_back(state.instances.firstFailureShort);
    } else {
      // With no selection, the first instance is the one kept.
      bool selected = state.instances.given ? (state.instances.wantedNumber >= 0 ? state.instances.wantedNumber == k
                                                                     : name == state.instances.text)
                                          : k == 1;
      if (selected) {
        // The kept instance's first recorded failure now ends the read, and its entries move to
        // the enclosing scope.
        if (!state.instances.firstFailure.empty()) throw Error(state.instances.firstFailure);
        for (Entry& e : entries.entries) state.define(e.name, std::move(e.value));
        // With a selection, reading stops after the chosen instance. Otherwise every instance is
        // read so that the count is known.
        if (state.instances.given) {
          state.instances.readingStopped = true;
          state.instances.count = k;
          return;
        }
      }
    }
    sc.skipBlanks();
    if (sc.atEnd()) break;
  }
  // The loop breaks after the last instance, so k is the number of instances.
  state.instances.count = k;
  if (state.instances.catalog) return;
  if (state.instances.given)
    state.raise("there is no instance " + Scanner::quote(state.instances.text) + " (the file has " +
                std::to_string(k) + " instance" + (k >= 2 ? "s" : "") + ")");
  // Without a selection, a file of two or more instances is an error.
  if (k >= 2)
    state.raise("the file has " + std::to_string(k) +
                " instances; select one with the parameter instance (a number from 1, or a name)");
}

}  // namespace Tarvane::Instance
