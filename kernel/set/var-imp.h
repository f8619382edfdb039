// Set variable implementation: the greatest lower bound (glb, the elements
// known to be in the set), the least upper bound (lub, the elements that may
// be in it) and the cardinality bounds, with tells, events and subscriptions.
//
// Both bounds are range lists in space memory. Set events are bit sets and
// combine by union (see core/actor.h): bit 1 the glb grew, bit 2 the lub
// shrank, bit 4 the cardinality bounds moved; an assignment is all bits
// (ME_SET_VAL = 15). Conditions: PC_SET_VAL (assignment), PC_SET_CARD
// (cardinality), PC_SET_CLUB (lub or cardinality), PC_SET_CGLB (glb or
// cardinality) and PC_SET_ANY (every change). The groups of the subscription
// array are ordered VAL, CARD, CLUB, CGLB, ANY; a notification scans the
// groups its event wakes, which for a lub change alone are not contiguous.
//
// Every tell keeps the bounds consistent: cardMin >= |glb|, cardMax <= |lub|,
// and a cardinality that forces the set (|lub| = cardMin or |glb| = cardMax)
// assigns it. An assigned variable drops its subscriptions.
#pragma once

#include "kernel/core/var-imp.h"
#include "kernel/int/intset.h"
#include "kernel/set/ranges.h"

namespace Tarvane {

constexpr ModEvent ME_SET_FAILED = -1;
constexpr ModEvent ME_SET_NONE = 0;
constexpr ModEvent ME_SET_GLB = 1;
constexpr ModEvent ME_SET_LUB = 2;
constexpr ModEvent ME_SET_BB = 3;
constexpr ModEvent ME_SET_CARD = 4;
constexpr ModEvent ME_SET_CGLB = 5;
constexpr ModEvent ME_SET_CLUB = 6;
constexpr ModEvent ME_SET_CBB = 7;
constexpr ModEvent ME_SET_VAL = 15;
constexpr PropCond PC_SET_VAL = 0;
constexpr PropCond PC_SET_CARD = 1;
constexpr PropCond PC_SET_CLUB = 2;
constexpr PropCond PC_SET_CGLB = 3;
constexpr PropCond PC_SET_ANY = 4;

namespace Set {

/// A range list owned by a variable, in space memory.
struct RangeStore {
  RangePair* r = nullptr;
  int n = 0;
  int cap = 0;
  unsigned int size = 0;
  Ranges ranges() const noexcept { return Ranges{r, n}; }
  /// Replaces the content by a (which may not alias r).
  void assign(Space& home, Ranges a, unsigned int s);
  void copy(Space& home, const RangeStore& o);
};

class SetVarImp : public VarImp<5, MedShift::Set> {
public:
  /// Bounds already checked: glb within lub, cardinalities within reach.
  SetVarImp(Space& home, Ranges glb, Ranges lub, unsigned int cardMin, unsigned int cardMax);
  SetVarImp(Space& home, SetVarImp& x) : VarImp(home, x), cmin_(x.cmin_), cmax_(x.cmax_) {
    glb_.copy(home, x.glb_);
    lub_.copy(home, x.lub_);
  }
  SetVarImp* copy(Space& home) {
    return fwd_ != nullptr ? static_cast<SetVarImp*>(fwd_) : new (home.ralloc(sizeof(SetVarImp))) SetVarImp(home, *this);
  }

  Ranges glb() const noexcept { return glb_.ranges(); }
  Ranges lub() const noexcept { return lub_.ranges(); }
  unsigned int glbSize() const noexcept { return glb_.size; }
  unsigned int lubSize() const noexcept { return lub_.size; }
  unsigned int unknownSize() const noexcept { return lub_.size - glb_.size; }
  unsigned int cardMin() const noexcept { return cmin_; }
  unsigned int cardMax() const noexcept { return cmax_; }
  bool assigned() const noexcept { return glb_.size == lub_.size; }
  bool contains(int v) const noexcept { return glb().in(v); }
  bool notContains(int v) const noexcept { return !lub().in(v); }

  /// Adds the elements of s to the glb.
  ModEvent include(Space& home, Ranges s);
  /// Removes the elements of s from the lub.
  ModEvent exclude(Space& home, Ranges s);
  /// Keeps only the elements of s in the lub.
  ModEvent intersect(Space& home, Ranges s);
  ModEvent include(Space& home, int lo, int hi);
  ModEvent exclude(Space& home, int lo, int hi);
  ModEvent intersect(Space& home, int lo, int hi);
  ModEvent cardMin(Space& home, unsigned int n);
  ModEvent cardMax(Space& home, unsigned int n);

  void subscribe(Space& home, Propagator& p, PropCond pc, bool schedule) {
    const bool a = assigned();
    VarImp::subscribe(home, p, pc, a, false);
    if (schedule) reschedule(home, p, pc);
  }
  void reschedule(Space& home, Propagator& p, PropCond pc) {
    if (assigned())
      home.schedule(p, MedShift::Set, ME_SET_VAL);
    else if (pc != PC_SET_VAL)
      home.schedule(p, MedShift::Set, ME_SET_CBB);
  }

private:
  /// Makes the bounds and cardinalities consistent after a change with
  /// event bits me, then notifies.
  ModEvent settle(Space& home, int me);
  ModEvent notifySet(Space& home, ModEvent me);
  ModEvent setGlb(Space& home, Buf& b);
  ModEvent setLub(Space& home, Buf& b);

  RangeStore glb_;
  RangeStore lub_;
  unsigned int cmin_;
  unsigned int cmax_;
};

}  // namespace Set
}  // namespace Tarvane
