// The basic vocabulary of propagation: modification events and their deltas,
// propagation conditions, execution statuses, propagation costs, the links
// every actor (propagator, brancher, local object) lives in and the actor
// base itself.
//
// Events are small integers per variable kind; a modification-event delta
// (ModEventDelta) packs the strongest pending event of every kind into one
// word, four bits per kind, so that a propagator sees in one value which kinds
// of its views changed and how much. Combining keeps, per kind, the larger
// event: for integers value < bounds < domain, so a pending domain event is
// never weakened by a later bounds event. Set events are bit sets (glb, lub,
// cardinality changed) and combine by union, so that a pending glb change and
// a later lub change are both seen.
#pragma once

#include <bit>
#include <cstddef>

namespace Tarvane {

using ModEvent = int;
using PropCond = int;
using ModEventDelta = unsigned int;

constexpr ModEvent ME_GEN_FAILED = -1;
constexpr ModEvent ME_GEN_NONE = 0;
constexpr ModEvent ME_GEN_ASSIGNED = 1;
constexpr PropCond PC_GEN_NONE = -1;
constexpr PropCond PC_GEN_ASSIGNED = 0;

inline bool me_failed(ModEvent me) noexcept { return me == ME_GEN_FAILED; }
inline bool me_modified(ModEvent me) noexcept { return me > ME_GEN_NONE; }

/// Bit positions of the variable kinds inside a ModEventDelta.
namespace MedShift {
constexpr int Int = 0;
constexpr int Bool = 4;
constexpr int Set = 8;
constexpr int Float = 12;
}  // namespace MedShift

/// The event of the kind at `shift` held in med.
constexpr ModEvent med_event(ModEventDelta med, int shift) noexcept {
  return static_cast<ModEvent>((med >> shift) & 15u);
}
/// med with the kind at `shift` raised to at least me.
constexpr ModEventDelta med_update(ModEventDelta med, int shift, ModEvent me) noexcept {
  unsigned int f = (med >> shift) & 15u;
  unsigned int e = static_cast<unsigned int>(me);
  if (shift == MedShift::Set) return med | (e << shift);
  return e > f ? ((med & ~(15u << shift)) | (e << shift)) : med;
}
/// What a propagator, advisor or commit reports.
enum ExecStatus {
  ES_SUBSUMED_ = -2,  ///< internal: the propagator is gone (use Space::ES_SUBSUMED)
  ES_FAILED = -1,     ///< the space is failed
  ES_NOFIX = 0,       ///< propagation may not be at a fixpoint
  ES_OK = 0,          ///< success of post functions and commits
  ES_FIX = 1,         ///< the propagator is at a fixpoint
  ES_PARTIAL_ = 2     ///< internal: fixpoint except for a pending delta (use Space::ES_FIX_PARTIAL)
};

/// Cost of a propagator run: decides which queue it waits in. Cheaper
/// classes run first; LO and HI split each class into a cheap and an
/// expensive grade.
class PropCost {
public:
  enum Mod { LO = 0, HI = 1 };
  static constexpr int classes = 14;

  static constexpr PropCost record() noexcept { return PropCost(0); }
  static constexpr PropCost unary(Mod m) noexcept { return PropCost(0 + m); }
  static constexpr PropCost binary(Mod m) noexcept { return PropCost(2 + m); }
  static constexpr PropCost ternary(Mod m) noexcept { return PropCost(4 + m); }
  /// Linear in n; counts below 4 use the unary, binary and ternary classes.
  static constexpr PropCost linear(Mod m, unsigned int n) noexcept { return small(m, n, 6); }
  static constexpr PropCost quadratic(Mod m, unsigned int n) noexcept { return small(m, n, 8); }
  static constexpr PropCost cubic(Mod m, unsigned int n) noexcept { return small(m, n, 10); }
  static constexpr PropCost crazy(Mod m, unsigned int n) noexcept { return small(m, n, 12); }

  constexpr int ac() const noexcept { return ac_; }

private:
  explicit constexpr PropCost(int ac) noexcept : ac_(ac) {}
  static constexpr PropCost small(Mod m, unsigned int n, int base) noexcept {
    if (n < 2) return unary(m);
    if (n == 2) return binary(m);
    if (n == 3) return ternary(m);
    return PropCost(base + m);
  }
  int ac_;
};

/// Doubly linked circular list link; the space keeps propagators, branchers
/// and queues as such lists with a sentinel head.
class ActorLink {
public:
  ActorLink* next_;
  ActorLink* prev_;

  void init() noexcept { next_ = prev_ = this; }
  bool empty() const noexcept { return next_ == this; }
  void unlink() noexcept {
    prev_->next_ = next_;
    next_->prev_ = prev_;
  }
  /// Inserts a before the sentinel this (at the tail).
  void pushBack(ActorLink* a) noexcept {
    a->prev_ = prev_;
    a->next_ = this;
    prev_->next_ = a;
    prev_ = a;
  }
};

/// Anything a variable's subscription array or a space's copy points to: it
/// carries the forwarding pointer to its copy while a space is being cloned.
class Subscriber {
public:
  Subscriber* fwd_ = nullptr;
};

class Space;

/// Something that lives in space memory and is copied with the space. The
/// placement operators are defined in kernel/space.h.
class Actor : public ActorLink, public Subscriber {
public:
  Actor() noexcept = default;
  Actor(const Actor&) = delete;
  Actor& operator=(const Actor&) = delete;
  /// Creates this actor's copy in the space being built.
  virtual Actor* copy(Space& home) = 0;
  /// Releases what the actor holds and returns its size in bytes.
  virtual std::size_t dispose(Space& home);
  virtual ~Actor() = default;

  static void* operator new(std::size_t s, Space& home);
  static void operator delete(void* p, Space& home) noexcept;
  static void operator delete(void*) noexcept {}
};

/// Properties an actor can ask its space to take note of.
enum ActorProperty {
  AP_DISPOSE = 0  ///< call dispose when the space is deleted
};

}  // namespace Tarvane
