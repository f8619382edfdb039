// Open variable lists: lists of integer or Boolean variables that may still
// grow after constraints over them were posted.
//
// The final number of items is a variable, `length`. Items arrive either by
// append (the model hands over a variable) or through the item factory,
// which the materializing propagator asks for new items whenever the lower
// bound of `length` says that more items must exist. Constraints over the
// list learn about new items from `appended`, whose lower bound follows the
// item count, and models may run a callback for every item added.
//
// The list state is a local object of the space (items on the heap, an alias
// set refusing a variable already held, the shared factory and callback);
// handles are copied freely and are updated to the clone's object when a
// space is cloned.
#pragma once

#include <functional>
#include <memory>
#include <unordered_set>

#include "kernel/kernel.h"
#include "kernel/support/heap.h"

namespace Tarvane {

template <class Var>
class OpenVarList : public LocalHandle {
public:
  /// Creates item i of the list in a space.
  using Factory = std::function<Var(Space& home, int i)>;
  /// Runs for every item added, with the list and the item's position.
  using Callback = std::function<void(Space& home, OpenVarList<Var> list, int i)>;

  /// The most items a list may ever hold.
  static constexpr int maxItems = 2147483646;

  /// The factory and callback, shared by an object and all its copies.
  struct Functions {
    Factory factory;
    Callback callback;
  };

  class Object : public LocalObject {
  public:
    IntVar length;    ///< the final number of items, 0 .. max
    IntVar appended;  ///< lower bound follows the item count
    Var* items = nullptr;
    int count = 0;
    int capacity = 0;
    std::unordered_set<const void*> alias;  ///< implementations of unassigned items
    int aliasScan = 0;                      ///< items below this are in alias (if unassigned then)
    std::shared_ptr<const Functions> functions;

    Object(Home home, Factory f, Callback c, int max);
    Object(Space& home, Object& o);
    Actor* copy(Space& home) override;
    std::size_t dispose(Space& home) override;
  };

  /// An empty handle.
  OpenVarList() noexcept = default;
  /// A list in home with at most max items, created by f.
  OpenVarList(Space& home, Factory f, int max);
  /// The same, with a callback run for every item added.
  OpenVarList(Space& home, Factory f, Callback c, int max);
  /// A handle on an existing list object.
  explicit OpenVarList(Object* o) noexcept : LocalHandle(o) {}

  /// Updates this handle to the copy of l's object in the space being built.
  void update(Space& home, OpenVarList& l) { LocalHandle::update(home, l); }

  /// Adds v as the next item (see the module description for the rules).
  void append(Space& home, Var v) const;
  /// Makes at least k items exist, creating them through the factory.
  void materialize(Space& home, int k) const;
  /// Materializes up to the length's lower bound, then fixes the length to
  /// the number of items held (failing home when that is impossible).
  void close(Space& home) const;

  /// Number of items held now.
  int size() const noexcept { return obj()->count; }
  /// Item i (0 <= i < size()).
  Var operator[](int i) const noexcept { return obj()->items[i]; }
  IntVar length() const noexcept { return obj()->length; }
  IntVar appended() const noexcept { return obj()->appended; }
  /// Number of item slots allocated (grows 0, 4, then by half).
  int capacity() const noexcept { return obj()->capacity; }
  /// Number of items entered into the alias set so far.
  int aliasScan() const noexcept { return obj()->aliasScan; }
  bool valid() const noexcept { return object() != nullptr; }
  Object* obj() const noexcept { return static_cast<Object*>(object()); }

  /// checked_maximum: the maximum length, or the exception for a bad one.
  static int checkedMaximum(int max);
};

/// An open list of integer variables.
class OpenIntVarList : public OpenVarList<IntVar> {
public:
  OpenIntVarList() noexcept = default;
  /// Items over the full integer range.
  OpenIntVarList(Space& home, int max);
  /// Items over dom.
  OpenIntVarList(Space& home, const IntSet& dom, int max);
  /// Item i over dom(i).
  OpenIntVarList(Space& home, std::function<IntSet(int)> dom, int max);
  OpenIntVarList(Space& home, const IntSet& dom, Callback c, int max);
  OpenIntVarList(Space& home, std::function<IntSet(int)> dom, Callback c, int max);
  /// A list with any factory (the open-list harness uses its own).
  OpenIntVarList(Space& home, Factory f, int max) : OpenVarList<IntVar>(home, std::move(f), max) {}
  explicit OpenIntVarList(const OpenVarList<IntVar>& l) noexcept : OpenVarList<IntVar>(l) {}

  /// A factory creating IntVar(home, dom(i)) for position i.
  static Factory factory(std::function<IntSet(int)> dom);
};

/// An open list of Boolean variables.
class OpenBoolVarList : public OpenVarList<BoolVar> {
public:
  OpenBoolVarList() noexcept = default;
  /// Items over 0 .. 1.
  OpenBoolVarList(Space& home, int max);
  OpenBoolVarList(Space& home, Callback c, int max);
  explicit OpenBoolVarList(const OpenVarList<BoolVar>& l) noexcept : OpenVarList<BoolVar>(l) {}
};

namespace Int {

/// Creates the items the lower bound of `length` asks for; subsumed once the
/// length is fixed. Holds the list object through its local handle.
template <class Var>
class OpenMaterialize : public Propagator, public LocalHandle {
protected:
  IntView length;
  OpenMaterialize(Home home, typename OpenVarList<Var>::Object* o);
  OpenMaterialize(Space& home, OpenMaterialize& p);

public:
  static void post(Home home, typename OpenVarList<Var>::Object* o);
  Actor* copy(Space& home) override;
  ExecStatus propagate(Space& home, const ModEventDelta& med) override;
  PropCost cost(const Space& home, const ModEventDelta& med) const override;
  void reschedule(Space& home) override;
  std::size_t dispose(Space& home) override;
};

}  // namespace Int

extern template class OpenVarList<IntVar>;
extern template class OpenVarList<BoolVar>;
extern template class Int::OpenMaterialize<IntVar>;
extern template class Int::OpenMaterialize<BoolVar>;

}  // namespace Tarvane
