// Propagators and their advisors: the base class every constraint propagator
// derives from, the advisors that report single domain changes to a
// propagator, and the council that copies and disposes a propagator's
// advisors with it.
//
// A propagator is an actor of a space. The space keeps it in the idle list or
// in the queue of its cost class and schedules it (kernel/space.h); the
// propagator itself only reports, through the ExecStatus of propagate, whether
// it reached its fixpoint. Include kernel/space.h, which includes this header
// and defines the placement operators of actors and advisors.
#pragma once

#include <cstddef>

#include "kernel/core/actor.h"
#include "kernel/core/propinfo.h"

namespace Tarvane {

class Home;
class Advisor;
template <class A>
class Council;
template <int, int>
class VarImp;

/// Information passed to advisors about one domain change (integer kinds:
/// the removed values as a range when known).
class Delta {
public:
  Delta() noexcept = default;
  Delta(int min, int max) noexcept : min_(min), max_(max), any_(false) {}
  int min() const noexcept { return min_; }
  int max() const noexcept { return max_; }
  /// True when the removed values are not described by min..max.
  bool any() const noexcept { return any_; }

private:
  int min_ = 0;
  int max_ = -1;
  bool any_ = true;
};

/// Constraint propagator. Derived classes keep their views as fields, build
/// copies with a (Space&, Derived&) constructor that updates the views, and
/// report with an ExecStatus from propagate.
class Propagator : public Actor {
  friend class Space;
  template <int, int>
  friend class VarImp;  // counts a failure reported by an advisor

public:
  explicit Propagator(Home home);
  Propagator(Space& home, Propagator& p);

  Actor* copy(Space& home) override = 0;
  /// Leaves the space's propagator lists; derived disposes cancel their
  /// subscriptions first and return their own size.
  std::size_t dispose(Space& home) override;
  /// Schedules the propagator again on the events its subscriptions imply
  /// (called when a disabled group is enabled).
  virtual void reschedule(Space& home) = 0;
  virtual ExecStatus propagate(Space& home, const ModEventDelta& med) = 0;
  virtual PropCost cost(const Space& home, const ModEventDelta& med) const = 0;
  /// Called by an advisor's subscription; the default ignores the change.
  virtual ExecStatus advise(Space& home, Advisor& a, const Delta& d);
  /// Counting-search hooks; unused by the kernel's engines.
  virtual void solndistrib(Space& home) const;
  virtual void domainsizesum(unsigned long long& size, unsigned long long& count) const;

  unsigned int group() const noexcept { return gid_; }
  bool disabled() const noexcept { return disabled_; }
  /// Identifier of the propagator's information entry (see Kernel::PropInfo).
  unsigned int id() const noexcept { return info_->pid(); }
  /// Accumulated failure count: 1 plus the failures of this propagator and
  /// of every copy of it in every clone of the space it was posted in.
  unsigned long afc() const noexcept { return info_->afc(); }
  /// Whether the information entry lives in the space (local-information mode).
  bool localInfo() const noexcept { return localInfo_; }

private:
  ModEventDelta med_ = 0;    // pending events while scheduled
  unsigned int gid_;          // propagator group
  unsigned char cc_ = 0;      // queue while scheduled
  bool disabled_ = false;
  bool localInfo_ = false;    // info_ is in space memory, copied with the space
  Kernel::PropInfo* info_;
};

/// Reports a change of one view to its propagator without a propagation
/// condition. Derived advisors carry whatever the propagator needs (an index).
class Advisor : public Subscriber {
  template <class>
  friend class Council;
  friend class Space;

public:
  template <class A>
  Advisor(Space& home, Propagator& p, Council<A>& c);
  template <class A>
  Advisor(Space& home, Advisor& a, Council<A>& c);
  Propagator& propagator() const noexcept { return *p_; }
  bool disposed() const noexcept { return p_ == nullptr; }
  /// Derived advisors cancel their subscription before calling this.
  template <class A>
  void dispose(Space& home, Council<A>& c) noexcept;

  static void* operator new(std::size_t s, Space& home);
  static void operator delete(void* p, Space& home) noexcept;
  static void operator delete(void*) noexcept {}

private:
  Propagator* p_;
  Advisor* next_ = nullptr;
};

/// The advisors of one propagator: copied and disposed with it.
template <class A>
class Council {
public:
  Council() noexcept = default;
  explicit Council(Space&) noexcept {}
  /// Copies every live advisor of c into home (through A(Space&, A&, Council&)).
  void update(Space& home, Council<A>& c);
  /// Disposes every advisor (each cancels its subscription in its dispose).
  void dispose(Space& home);
  bool empty() const noexcept { return first_ == nullptr; }

  /// Iterates over the live advisors.
  class Iter {
  public:
    explicit Iter(const Council<A>& c) noexcept : a_(c.first_) { skip(); }
    bool operator()() const noexcept { return a_ != nullptr; }
    void operator++() noexcept {
      a_ = a_->next_;
      skip();
    }
    A& advisor() const noexcept { return *static_cast<A*>(a_); }

  private:
    void skip() noexcept {
      while (a_ != nullptr && a_->disposed()) a_ = a_->next_;
    }
    Advisor* a_;
  };

private:
  friend class Advisor;
  Advisor* first_ = nullptr;
};

template <class A>
Advisor::Advisor(Space&, Propagator& p, Council<A>& c) : p_(&p), next_(c.first_) {
  c.first_ = this;
}
template <class A>
Advisor::Advisor(Space&, Advisor& a, Council<A>& c) : p_(a.p_ == nullptr ? nullptr : static_cast<Propagator*>(a.p_->fwd_)), next_(c.first_) {
  a.fwd_ = this;
  c.first_ = this;
}
template <class A>
void Advisor::dispose(Space&, Council<A>&) noexcept {
  p_ = nullptr;
}

template <class A>
void Council<A>::update(Space& home, Council<A>& c) {
  first_ = nullptr;
  // Copies are pushed in front; walking the original in order reverses the
  // list, which is harmless: advisors carry their own identity.
  for (Advisor* a = c.first_; a != nullptr; a = a->next_)
    if (!a->disposed()) (void)new (home) A(home, *static_cast<A*>(a), *this);
}
template <class A>
void Council<A>::dispose(Space& home) {
  for (Advisor* a = first_; a != nullptr; a = a->next_)
    if (!a->disposed()) static_cast<A*>(a)->dispose(home, *this);
}

}  // namespace Tarvane
