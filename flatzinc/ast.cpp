// Accessors, kind errors and printing of the FlatZinc syntax tree.
#include "flatzinc/ast.h"

#include <algorithm>
#include <climits>
#include <iomanip>
#include <ostream>

namespace Tarvane::FlatZinc::AST {

// The value is read as a long long and narrowed to int. A value outside the int range throws
// instead of being truncated.
int Node::getInt() const {
  long long v = getLong();
  if (v < INT_MIN || v > INT_MAX) throw TypeError("integer value " + std::to_string(v) + " out of range");
  return static_cast<int>(v);
}

long long Node::getLong() const {
  if (kind_ != Kind::Int) throw TypeError("integer literal expected");
  return static_cast<const IntLit*>(this)->value;
}

bool Node::getBool() const {
  if (kind_ != Kind::Bool) throw TypeError("bool literal expected");
  return static_cast<const BoolLit*>(this)->value;
}

double Node::getFloat() const {
  // An integer literal also counts as a float and is converted.
  if (kind_ == Kind::Int) return static_cast<double>(static_cast<const IntLit*>(this)->value);
  if (kind_ != Kind::Float) throw TypeError("float literal expected");
  return static_cast<const FloatLit*>(this)->value;
}

const Array* Node::getArray() const {
  if (kind_ != Kind::Array) throw TypeError("array expected");
  return static_cast<const Array*>(this);
}

const SetLit* Node::getSet() const {
  if (kind_ != Kind::IntSet) throw TypeError("set literal expected");
  return static_cast<const SetLit*>(this);
}

const FloatSetLit* Node::getFloatSet() const {
  if (kind_ != Kind::FloatSet) throw TypeError("float set literal expected");
  return static_cast<const FloatSetLit*>(this);
}

const std::string& Node::getString() const {
  if (kind_ != Kind::String) throw TypeError("string literal expected");
  return static_cast<const String*>(this)->value;
}

const std::string& Node::getName() const {
  if (kind_ == Kind::Atom) return static_cast<const Atom*>(this)->name;
  if (kind_ == Kind::Call) return static_cast<const Call*>(this)->name;
  throw TypeError("annotation expected");
}

const Call* Node::getCall() const {
  if (kind_ != Kind::Call) throw TypeError("annotation call expected");
  return static_cast<const Call*>(this);
}

int Node::getIntVar() const {
  if (kind_ != Kind::IntVar) throw TypeError("integer variable expected");
  return static_cast<const VarRef*>(this)->index;
}

int Node::getBoolVar() const {
  if (kind_ != Kind::BoolVar) throw TypeError("bool variable expected");
  return static_cast<const VarRef*>(this)->index;
}

int Node::getFloatVar() const {
  if (kind_ != Kind::FloatVar) throw TypeError("float variable expected");
  return static_cast<const VarRef*>(this)->index;
}

int Node::getSetVar() const {
  if (kind_ != Kind::SetVar) throw TypeError("set variable expected");
  return static_cast<const VarRef*>(this)->index;
}

// On an array only the direct elements are searched and the first match is returned. On an atom or
// call the node itself is compared.
const Node* Node::findAnnotation(const std::string& id) const {
  if (kind_ != Kind::Array) return (kind_ == Kind::Atom || kind_ == Kind::Call) && getName() == id ? this : nullptr;
  for (const Node* n : static_cast<const Array*>(this)->elements)
    if ((n->isAtom() || n->isCall()) && n->getName() == id) return n;
  return nullptr;
}

bool Node::hasAtom(const std::string& id) const {
  // Only the first match counts: a call named id ahead of an atom named id makes this false.
  const Node* n = findAnnotation(id);
  return n != nullptr && n->isAtom();
}

// Empty ranges (first > second) are dropped, then the rest are sorted and overlapping or adjacent
// ones merged. 128-bit arithmetic keeps second + 1 from overflowing at LLONG_MAX. Example:
// (5,7),(1,3),(9,8),(4,4) give (1,7).
SetLit::SetLit(std::vector<std::pair<long long, long long>> r) : Node(Kind::IntSet) {
  std::erase_if(r, [](const auto& p) { return p.first > p.second; });
  std::sort(r.begin(), r.end());
  for (const auto& p : r) {
    if (!ranges.empty() && static_cast<__int128>(p.first) <= static_cast<__int128>(ranges.back().second) + 1)
      ranges.back().second = std::max(ranges.back().second, p.second);
    else
      ranges.push_back(p);
  }
}

bool SetLit::contains(long long v) const {
  // upper_bound finds the first range starting after v, so only the range before it can hold v.
  // Example: with ranges (1,7),(10,12) and v = 9, the candidate is (1,7), and 9 > 7 gives false.
  auto it = std::upper_bound(ranges.begin(), ranges.end(), v,
                             [](long long x, const auto& p) { return x < p.first; });
  return it != ranges.begin() && v <= std::prev(it)->second;
}

unsigned long long SetLit::size() const {
  unsigned long long s = 0;
  for (const auto& p : ranges) {
    // Unsigned arithmetic avoids signed overflow. w is 0 only for a range spanning all 2^64
    // values, and that case or an overflowing sum returns ULLONG_MAX.
    unsigned long long w = static_cast<unsigned long long>(p.second) - static_cast<unsigned long long>(p.first) + 1;
    if (w == 0 || s + w < s) return ULLONG_MAX;
    s += w;
  }
  return s;
}

NodePool::~NodePool() {
  // Only nodes listed in owners_ get their destructors run. Their memory goes away with chunks_.
  for (Node* n : owners_) n->~Node();
}

void* NodePool::raw(std::size_t bytes, std::size_t align) {
  // pad is the number of bytes up to the next multiple of align. Example: an address ending in
  // 0x13 with align 8 gives pad 5.
  std::size_t pad = (align - reinterpret_cast<std::uintptr_t>(cur_) % align) % align;
  if (cur_ == nullptr || pad + bytes > left_) {
    // Each chunk is at least 1 MiB, and bytes + align leaves room for any padding. The unused tail
    // of the previous chunk is abandoned.
    std::size_t size = std::max<std::size_t>(bytes + align, 1 << 20);
    chunks_.push_back(std::make_unique<char[]>(size));
    cur_ = chunks_.back().get();
    left_ = size;
    pad = (align - reinterpret_cast<std::uintptr_t>(cur_) % align) % align;
  }
  void* p = cur_ + pad;
  cur_ += pad + bytes;
  left_ -= pad + bytes;
  return p;
}

IntLit* NodePool::intLit(long long v) {
  // Values in [smallMin, smallMax] share one literal each, from a table filled on first use, so
  // equal small values give the same pointer.
  if (v < smallMin || v > smallMax) return make<IntLit>(v);
  if (small_.empty()) small_.assign(static_cast<std::size_t>(smallMax - smallMin + 1), nullptr);
  IntLit*& p = small_[static_cast<std::size_t>(v - smallMin)];
  if (p == nullptr) p = make<IntLit>(v);
  return p;
}

Array* NodePool::array(Node* const* e, std::size_t n) {
  if (n == 0) return make<Array>();
  // The element pointers are copied into pool memory that lives as long as the pool. NodeList only
  // refers to them.
  auto** d = static_cast<Node**>(raw(n * sizeof(Node*), alignof(Node*)));
  std::copy(e, e + n, d);
  return make<Array>(NodeList(d, n));
}

std::ostream& operator<<(std::ostream& os, const Node& n) {
  switch (n.kind()) {
  case Kind::Bool: return os << (static_cast<const BoolLit&>(n).value ? "true" : "false");
  case Kind::Int: return os << static_cast<const IntLit&>(n).value;
  // setprecision(17) lets a double print back to the same value, and the precision stays set on
  // the stream afterwards.
  case Kind::Float: return os << std::setprecision(17) << static_cast<const FloatLit&>(n).value;
  case Kind::IntSet: {
    const auto& s = static_cast<const SetLit&>(n);
    // A lone range is written as lo..hi only when it was written that way. Otherwise each value is
    // listed.
    if (s.ranges.size() == 1 && s.writtenAsRange) return os << s.ranges[0].first << ".." << s.ranges[0].second;
    os << '{';
    bool first = true;
    for (const auto& [lo, hi] : s.ranges)
      for (long long v = lo;; ++v) {
        os << (first ? "" : ", ") << v;
        first = false;
        // Breaking on v == hi before incrementing keeps ++v from overflowing when hi is LLONG_MAX.
        if (v == hi) break;
      }
    return os << '}';
  }
  case Kind::FloatSet: {
    const auto& s = static_cast<const FloatSetLit&>(n);
    os << '{';
    for (std::size_t i = 0; i < s.ranges.size(); ++i)
      os << (i ? ", " : "") << s.ranges[i].first << ".." << s.ranges[i].second;
    return os << '}';
  }
  case Kind::Array: {
    const auto& a = static_cast<const Array&>(n);
    os << '[';
    for (int i = 0; i < a.size(); ++i) os << (i ? ", " : "") << *a[i];
    return os << ']';
  }
  // std::quoted adds the quotes and escapes quotes and backslashes inside the string.
  case Kind::String: return os << std::quoted(static_cast<const String&>(n).value);
  case Kind::Atom: return os << static_cast<const Atom&>(n).name;
  case Kind::Call: {
    const auto& c = static_cast<const Call&>(n);
    os << c.name << '(';
    for (int i = 0; i < c.arity(); ++i) os << (i ? ", " : "") << *c.arg(i);
    return os << ')';
  }
  case Kind::IntVar: return os << "int#" << static_cast<const VarRef&>(n).index;
  case Kind::BoolVar: return os << "bool#" << static_cast<const VarRef&>(n).index;
  case Kind::FloatVar: return os << "float#" << static_cast<const VarRef&>(n).index;
  case Kind::SetVar: return os << "set#" << static_cast<const VarRef&>(n).index;
  }
  return os;
}

}  // namespace Tarvane::FlatZinc::AST
