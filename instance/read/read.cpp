// The read entry: runs a compiled spec over one input text and turns the
// outermost scope into the read result (or, in catalog mode, into the list of
// the file's instances).
#include "instance/read/read.h"

#include <unordered_set>

#include "instance/escape.h"
#include "instance/read/execute.h"
#include "instance/read/state.h"

namespace Tarvane::Instance {

namespace {

// Walks the statement tree recursively through bodies, else bodies and section cases. It gathers
// every parameter name and notes whether any `instances` statement occurs.
void collect_params(const StatementList& statements, std::unordered_set<std::string>& names, bool& hasInstances) {
  for (const StatementPtr& st : statements) {
    if (st->kind == StatementKind::Param) names.insert(st->name);
    if (st->kind == StatementKind::Instances) hasInstances = true;
    collect_params(st->body, names, hasInstances);
    collect_params(st->elseBody, names, hasInstances);
    for (const SectionCase& c : st->cases) collect_params(c.body, names, hasInstances);
  }
}

Value string_array(const std::vector<std::string>& texts) {
  Value v;
  v.type = ElementType::String;
  v.depth = 1;
  v.sizes.assign(1, std::vector<int>(1, static_cast<int>(texts.size())));
  v.strings = texts;
  return v;
}

}  // namespace

std::shared_ptr<const DataImpl> read_instance(const SpecImpl& spec, std::string_view text,
                                              const std::string& inputName, const Params& params, bool catalog) {
  std::unordered_set<std::string> declared;
  bool hasInstances = false;
  collect_params(spec.statements, declared, hasInstances);
  // A spec with `instances` accepts the "instance" parameter, which selects which instance to
  // read.
  if (hasInstances) declared.insert("instance");
  // Unknown parameters are rejected before any input is read, and the message names the spec's
  // source.
  for (int i = 0; i < params.size(); ++i)
    if (!declared.count(params.name(i)))
      throw Error(spec.source + ": the spec has no parameter " + quote_found(params.name(i)));

  ReaderState state(spec, text, inputName, params, catalog);
  execute(state, spec.statements);
  // Leftover input is an error unless the spec ignores trailing input or instance reading stopped
  // early.
  if (!state.ignoreTrailing && !state.instances.readingStopped) {
    state.scanner.skipBlanks();
    if (!state.scanner.atEnd())
      state.raise("unexpected input after the end of the spec: " + escaped(state.scanner.restOfLine()));
  }

  auto result = std::make_shared<DataImpl>();
  if (catalog) {
    // A negative count means no `instances` statement ran, so the file counts as one instance.
    result->define("instances", Value::ofInt(state.instances.count < 0 ? 1 : state.instances.count));
    // "name" is defined only when there is at least one name and none is empty. "failed" is
    // defined only when some instance recorded a failure.
    bool allNamed = !state.instances.names.empty();
    for (const std::string& n : state.instances.names) allNamed = allNamed && !n.empty();
    bool anyFailed = false;
    for (const std::string& f : state.instances.failures) anyFailed = anyFailed || !f.empty();
    if (allNamed) result->define("name", string_array(state.instances.names));
    if (anyFailed) result->define("failed", string_array(state.instances.failures));
    return result;
  }
  // Entries whose name starts with '#' stay internal and are not copied into the result; values
  // are moved out of the outermost scope.
  for (Entry& e : state.scopes[0].entries)
    if (e.name.empty() || e.name[0] != '#') result->define(e.name, std::move(e.value));
  return result;
}

}  // namespace Tarvane::Instance
