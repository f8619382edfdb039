// The syntax tree of FlatZinc expressions: literals, arrays, variable
// references, annotations and strings.
//
// Nodes live in a NodePool owned by the model and are shared freely: every
// reference to a variable is the same VarNode, every use of an array
// identifier the same ArrayNode, so memory grows with the file, not with
// the number of uses. Nothing is deleted before the pool.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <string>
#include <utility>
#include <vector>

#include "flatzinc/error.h"

namespace Tarvane::FlatZinc::AST {

/// A node of the wrong kind was asked for a value ("integer literal expected").
class TypeError : public Error {
public:
  explicit TypeError(const std::string& what) : Error("AST", what) {}
};

enum class Kind : std::uint8_t {
  Bool, Int, Float, IntSet, FloatSet, Array, String, Atom, Call, IntVar, BoolVar, FloatVar, SetVar
};

class Array;
class SetLit;
class FloatSetLit;
class Call;

/// A node: a literal, an array, a reference to a declared variable (by its
/// index among the variables of its kind), a string, an atom or a call.
class Node {
public:
  explicit Node(Kind k) noexcept : kind_(k) {}
  virtual ~Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  Kind kind() const noexcept { return kind_; }

  bool isBool() const noexcept { return kind_ == Kind::Bool; }
  bool isInt() const noexcept { return kind_ == Kind::Int; }
  bool isFloat() const noexcept { return kind_ == Kind::Float; }
  /// A set of integers literal (ranges and braces).
  bool isSet() const noexcept { return kind_ == Kind::IntSet; }
  bool isFloatSet() const noexcept { return kind_ == Kind::FloatSet; }
  bool isArray() const noexcept { return kind_ == Kind::Array; }
  bool isString() const noexcept { return kind_ == Kind::String; }
  bool isAtom() const noexcept { return kind_ == Kind::Atom; }
  bool isCall() const noexcept { return kind_ == Kind::Call; }
  bool isIntVar() const noexcept { return kind_ == Kind::IntVar; }
  bool isBoolVar() const noexcept { return kind_ == Kind::BoolVar; }
  bool isFloatVar() const noexcept { return kind_ == Kind::FloatVar; }
  bool isSetVar() const noexcept { return kind_ == Kind::SetVar; }
  bool isVar() const noexcept { return kind_ >= Kind::IntVar; }
  /// A literal of any kind (not a variable, array, string or annotation).
  bool isLiteral() const noexcept { return kind_ <= Kind::FloatSet; }

  /// The value of an integer literal ("integer literal expected" otherwise).
  /// Values beyond int raise "integer value N out of range".
  int getInt() const;
  /// The full 64-bit value of an integer literal.
  long long getLong() const;
  bool getBool() const;
  /// A float literal; an integer literal is converted.
  double getFloat() const;
  const Array* getArray() const;
  const SetLit* getSet() const;
  const FloatSetLit* getFloatSet() const;
  const std::string& getString() const;
  /// The name of an atom or a call.
  const std::string& getName() const;
  const Call* getCall() const;
  int getIntVar() const;
  int getBoolVar() const;
  int getFloatVar() const;
  int getSetVar() const;

  /// For an annotation list (an array of atoms and calls): the first atom or
  /// call named id, or null.
  const Node* findAnnotation(const std::string& id) const;
  bool hasAtom(const std::string& id) const;

protected:
  Kind kind_;
};

/// Prints a node in FlatZinc syntax (variables as their kind and index).
std::ostream& operator<<(std::ostream& os, const Node& n);

class BoolLit : public Node {
public:
  explicit BoolLit(bool b) noexcept : Node(Kind::Bool), value(b) {}
  bool value;
};

class IntLit : public Node {
public:
  explicit IntLit(long long v) noexcept : Node(Kind::Int), value(v) {}
  long long value;
};

class FloatLit : public Node {
public:
  explicit FloatLit(double v) noexcept : Node(Kind::Float), value(v) {}
  double value;
};

/// A set of integers as ascending, disjoint, non-adjacent closed ranges.
class SetLit : public Node {
public:
  SetLit() : Node(Kind::IntSet) {}
  /// Builds the normal form from any list of ranges (empty ranges dropped).
  explicit SetLit(std::vector<std::pair<long long, long long>> r);
  std::vector<std::pair<long long, long long>> ranges;
  bool empty() const noexcept { return ranges.empty(); }
  long long min() const { return ranges.front().first; }
  long long max() const { return ranges.back().second; }
  bool contains(long long v) const;
  /// Number of values (saturating).
  unsigned long long size() const;
  /// Whether the literal was written as a range (printing keeps the form).
  bool writtenAsRange = false;
};

class FloatSetLit : public Node {
public:
  FloatSetLit() : Node(Kind::FloatSet) {}
  std::vector<std::pair<double, double>> ranges;
};

/// A fixed list of nodes in pool memory (or any storage that outlives it).
class NodeList {
public:
  NodeList() noexcept = default;
  NodeList(Node** d, std::size_t n) noexcept : d_(d), n_(n) {}
  Node* const* begin() const noexcept { return d_; }
  Node* const* end() const noexcept { return d_ + n_; }
  std::size_t size() const noexcept { return n_; }
  bool empty() const noexcept { return n_ == 0; }
  /// Element i; an index beyond the end raises std::out_of_range.
  Node* at(std::size_t i) const {
    if (i >= n_) throw std::out_of_range("NodeList::at");
    return d_[i];
  }

private:
  Node** d_ = nullptr;
  std::size_t n_ = 0;
};

class Array : public Node {
public:
  Array() : Node(Kind::Array) {}
  explicit Array(NodeList e) noexcept : Node(Kind::Array), elements(e) {}
  int size() const noexcept { return static_cast<int>(elements.size()); }
  Node* operator[](int i) const { return elements.at(static_cast<std::size_t>(i)); }
  NodeList elements;
};

class String : public Node {
public:
  explicit String(std::string s) : Node(Kind::String), value(std::move(s)) {}
  std::string value;
};

class Atom : public Node {
public:
  explicit Atom(std::string id) : Node(Kind::Atom), name(std::move(id)) {}
  std::string name;
};

class Call : public Node {
public:
  Call(std::string id, Array* a) : Node(Kind::Call), name(std::move(id)), args(a) {}
  /// Argument i; a call with a single argument that is an array is not unwrapped.
  Node* arg(int i) const { return (*args)[i]; }
  int arity() const noexcept { return args->size(); }
  std::string name;
  Array* args;
};

/// A reference to the index-th declared variable of its kind.
class VarRef : public Node {
public:
  VarRef(Kind k, int i) noexcept : Node(k), index(i) {}
  int index;
};

/// Owner of every node of a model: nodes are bump-allocated in large
/// chunks; those that own heap memory (arrays, sets, names, strings) are
/// destroyed with the pool, the plain literals need no destructor.
class NodePool {
public:
  NodePool() = default;
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;
  ~NodePool();

  template <class T, class... A>
  T* make(A&&... a) {
    T* r = new (raw(sizeof(T), alignof(T))) T(std::forward<A>(a)...);
    if constexpr (!std::is_same_v<T, IntLit> && !std::is_same_v<T, BoolLit> && !std::is_same_v<T, FloatLit> &&
                  !std::is_same_v<T, VarRef> && !std::is_same_v<T, Array>)
      owners_.push_back(r);
    ++count_;
    return r;
  }
  /// An integer literal; small values share one node each.
  IntLit* intLit(long long v);
  /// An array of the given elements, copied into the pool.
  Array* array(Node* const* e, std::size_t n);
  std::size_t size() const noexcept { return count_; }

private:
  void* raw(std::size_t bytes, std::size_t align);
  std::vector<std::unique_ptr<char[]>> chunks_;
  char* cur_ = nullptr;
  std::size_t left_ = 0;
  std::vector<Node*> owners_;
  std::size_t count_ = 0;
  static constexpr long long smallMin = -256, smallMax = 1023;
  std::vector<IntLit*> small_;
};

}  // namespace Tarvane::FlatZinc::AST
