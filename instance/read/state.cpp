// The reader state of one read: scopes, name lookup, limits and error raising.
#include "instance/number.h"
#include "instance/read/state.h"


namespace Tarvane::Instance {

ReaderState::ReaderState(const SpecImpl& spec_, std::string_view text, const std::string& inputName,
                         const Params& params_, bool catalog_)
    : spec(spec_), params(params_), scanner(text, inputName) {
  scopes.emplace_back();
  // Work allowed grows with the input: 16 units per byte plus 1048576; a 1000-byte input gets
  // 1064576.
  limits.workLimit = 16 * static_cast<std::int64_t>(text.size()) + 1048576;
  instances.catalog = catalog_;
  instances.given = params.get("instance", instances.text);
  std::int64_t n;
  // A selection that converts as an integer is matched by number, any other by the instance's
  // name.
  if (instances.given && convert_int(instances.text, n)) instances.wantedNumber = n;
}

const Value* ReaderState::lookup(const std::string& name) const {
  // Bindings are searched first, latest first, then active scopes from the innermost out; stored
  // scopes above depth are ignored.
  for (auto it = eval.bindings.rbegin(); it != eval.bindings.rend(); ++it)
    if (*it->name == name) return it->value;
  for (std::size_t i = depth; i-- > 0;)
    if (const Entry* e = scopes[i].find(name)) return &e->value;
  return nullptr;
}

void ReaderState::define(const std::string& name, Value value) {
  // The names "_" and "" discard the value.
  if (name == "_" || name.empty()) return;
  scope().define(name, std::move(value));
}

void ReaderState::pushScope() {
  // Scopes above depth are kept and cleared on reuse instead of being created again.
  if (scopes.size() > depth)
    scopes[depth].clear();
  else
    scopes.emplace_back();
  ++depth;
}

std::string ReaderState::compose(const std::string& message, const InputPos& pos) const {
  return compose_diagnostic(message, scanner.input(), scanner.name(), pos, context, spec.source, specLine);
}

void ReaderState::raiseAt(const std::string& message, const InputPos& pos) const {
  throw Error(compose(message, pos));
}

void ReaderState::raiseMismatch(const std::string& what) {
  // Blanks are skipped first, so the message names the next token or the end of input.
  scanner.skipBlanks();
  if (scanner.atEnd()) raise("expected " + what + ", found end of input");
  raise("expected " + what + ", found " + Scanner::quote(scanner.peekToken()));
}

Value ReaderState::pooledValue() {
  // A pooled value is reset to an empty depth-0 Int before reuse.
  if (pool.empty()) return Value();
  Value v = std::move(pool.back());
  pool.pop_back();
  v.type = ElementType::Int;
  v.depth = 0;
  v.sizes.clear();
  v.starts.clear();
  v.ints.clear();
  v.floats.clear();
  v.strings.clear();
  return v;
}

void ReaderState::recycle(DataImpl& finished) {
  for (Entry& e : finished.entries) {
    // Only array values (depth above 0) are pooled, and collection stops once the pool holds
    // poolSize values.
    if (pool.size() >= poolSize) return;
    if (e.value.depth > 0) pool.push_back(std::move(e.value));
  }
}

void ReaderState::addEmpty(std::int64_t n) {
  // The count adds up over the whole read and is never reset here.
  limits.emptyRepetitions += n;
  if (limits.emptyRepetitions > maxEmptyRepetitions) raise("too many repetitions or empty rows without reading input");
}

void ReaderState::charge(std::int64_t units) {
  // Work accumulates over the whole read against the limit set in the constructor.
  limits.work += units;
  if (limits.work > limits.workLimit) raise("the expressions do too much work for the size of the input");
}

}  // namespace Tarvane::Instance
