// The reader state of one read: scopes, name lookup, limits and error raising.
#include "instance/read/state.h"


namespace Tarvane::Instance {

ReaderState::ReaderState(const SpecImpl& spec_, std::string_view text, const std::string& inputName,
                         const Params& params_, bool catalog_)
    : spec(spec_), params(params_), scanner(text, inputName), catalog(catalog_) {
  scopes.emplace_back();
  workLimit = 16 * static_cast<std::int64_t>(text.size()) + 1048576;
  instanceGiven = params.get("instance", instanceText);
  std::int64_t n;
  if (instanceGiven && parse_int_text(instanceText, n) && instanceText[0] != ' ') wantedNumber = n;
}

const Value* ReaderState::lookup(const std::string& name) const {
  for (auto it = bindings.rbegin(); it != bindings.rend(); ++it)
    if (*it->name == name) return it->value;
  for (std::size_t i = depth; i-- > 0;)
    if (const Entry* e = scopes[i].find(name)) return &e->value;
  return nullptr;
}

void ReaderState::define(const std::string& name, Value value) {
  if (name == "_" || name.empty()) return;
  scope().define(name, std::move(value));
}

void ReaderState::pushScope() {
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
  scanner.skipBlanks();
  if (scanner.atEnd()) raise("expected " + what + ", found end of input");
  raise("expected " + what + ", found " + Scanner::quote(scanner.peekToken()));
}

Value ReaderState::pooledValue() {
  if (pool.empty()) return Value();
  Value v = std::move(pool.back());
  pool.pop_back();
  v.type = TypeInt;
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
    if (pool.size() >= poolSize) return;
    if (e.value.depth > 0) pool.push_back(std::move(e.value));
  }
}

void ReaderState::addEmpty(std::int64_t n) {
  emptyRepetitions += n;
  if (emptyRepetitions > maxEmptyRepetitions) raise("too many repetitions or empty rows without reading input");
}

void ReaderState::charge(std::int64_t units) {
  work += units;
  if (work > workLimit) raise("the expressions do too much work for the size of the input");
}

InputPos position_before(const Scanner& scanner, std::size_t offset) {
  // Count back from the current position, so that the cost is the distance
  // to the earlier offset rather than the whole input before it.
  std::string_view input = scanner.input();
  InputPos p = scanner.position();
  if (offset >= p.offset) return p;
  for (std::size_t i = p.offset; i-- > offset;)
    if (input[i] == '\n') --p.line;
  std::size_t start = offset;
  while (start > 0 && input[start - 1] != '\n') --start;
  p.lineStart = start;
  p.offset = offset;
  return p;
}

}  // namespace Tarvane::Instance
