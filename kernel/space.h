// Spaces and their actors: the propagation engine, the propagator, advisor
// and brancher bases, choices, propagator and brancher groups, local objects,
// and the Home through which everything is posted.
//
// A space owns an arena (SpaceMemory) that holds all its actors and variable
// implementations. Propagators sit either in the idle list or in one of the
// queues (one per cost class); scheduling a propagator is a single test of its
// pending delta and, the first time, a move into its queue. status() runs the
// queues cheapest class first until they are empty, then asks the branchers
// whether alternatives remain. Cloning copies every actor once and forwards
// variable implementations through a pointer left in the original, so one
// pass over the actors and one over the copied variables builds the copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <vector>

#include "kernel/core/actor.h"
#include "kernel/core/memory.h"
#include "kernel/core/propinfo.h"
#include "kernel/exception.h"

namespace Tarvane {

class Space;
class Home;
class Propagator;
class Advisor;
class Brancher;
class Choice;
class VarImpBase;
template <class A>
class Council;

/// Raised by brancher construction when a space has no brancher identifiers left.
class TooManyBranchers : public Exception {
public:
  explicit TooManyBranchers(const char* location);
};
/// Raised by commit and print when no brancher of the space made the choice.
class SpaceNoBrancher : public Exception {
public:
  explicit SpaceNoBrancher(const char* location);
};

/// Something that lives in space memory and is copied with the space.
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

/// A set of propagators that can be counted, disabled and enabled together.
class PropagatorGroup {
  friend class Home;

public:
  /// A fresh group, distinct from every other.
  PropagatorGroup();
  static const PropagatorGroup all;  ///< every propagator
  static const PropagatorGroup def;  ///< the group of posts that name none

  unsigned int id() const noexcept { return id_; }
  bool operator==(const PropagatorGroup& g) const noexcept { return id_ == g.id_; }
  bool in(unsigned int gid) const noexcept { return id_ == 0 || id_ == gid; }

  /// Number of propagators of the group in home (disabled ones included).
  unsigned int size(Space& home) const;
  /// Stops the group's propagators from running until enable.
  void disable(Space& home) const;
  /// Lets the group's propagators run again; with s, each is rescheduled
  /// (its reschedule operation decides on which events).
  void enable(Space& home, bool s = true) const;

private:
  explicit constexpr PropagatorGroup(unsigned int id) noexcept : id_(id) {}
  unsigned int id_;
};

/// A set of branchers; the default group is the one posts use.
class BrancherGroup {
public:
  BrancherGroup();
  static const BrancherGroup all;
  static const BrancherGroup def;
  unsigned int id() const noexcept { return id_; }
  bool operator==(const BrancherGroup& g) const noexcept { return id_ == g.id_; }

private:
  explicit constexpr BrancherGroup(unsigned int id) noexcept : id_(id) {}
  unsigned int id_;
};

/// Where something is posted: a space plus the groups new actors join. A home
/// built from a propagator hands that propagator's group on.
class Home {
public:
  Home(Space& s) noexcept;  // NOLINT: implicit by design
  Home(Space& s, Propagator* p, PropagatorGroup pg, BrancherGroup bg) noexcept
      : s_(s), p_(p), pg_(pg), bg_(bg) {}

  operator Space&() const noexcept { return s_; }
  Space& space() const noexcept { return s_; }
  /// A home whose new propagators join p's group.
  Home operator()(Propagator& p) const noexcept;
  Home operator()(PropagatorGroup g) const noexcept { return Home(s_, nullptr, g, bg_); }
  Home operator()(BrancherGroup g) const noexcept { return Home(s_, p_, pg_, g); }
  Propagator* propagator() const noexcept { return p_; }
  PropagatorGroup propagatorGroup() const noexcept { return pg_; }
  BrancherGroup brancherGroup() const noexcept { return bg_; }

  bool failed() const noexcept;
  void fail() noexcept;
  void notice(Actor& a, ActorProperty p) const;
  void ignore(Actor& a, ActorProperty p) const noexcept;

private:
  Space& s_;
  Propagator* p_;
  PropagatorGroup pg_;
  BrancherGroup bg_;
};

/// The scope a post function opens after its failed check. While one is open
/// the space counts a post in progress; nested posts (a post function that
/// calls others) share the outermost scope.
class PostInfo {
public:
  explicit PostInfo(Home home) noexcept;
  ~PostInfo();
  PostInfo(const PostInfo&) = delete;
  PostInfo& operator=(const PostInfo&) = delete;

private:
  Space& home_;
};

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
  friend class PropagatorGroup;
  template <int, int>
  friend class VarImp;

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

/// Serialised form of a choice (a list of words).
class Archive {
public:
  Archive& operator<<(unsigned int w) {
    data_.push_back(w);
    return *this;
  }
  Archive& operator>>(unsigned int& w) {
    w = pos_ < data_.size() ? data_[pos_++] : 0;
    return *this;
  }
  int size() const noexcept { return static_cast<int>(data_.size()); }
  unsigned int operator[](int i) const noexcept { return data_[static_cast<std::size_t>(i)]; }

private:
  std::vector<unsigned int> data_;
  std::size_t pos_ = 0;
};

/// A branching decision: which brancher made it and how many alternatives
/// it has. Heap-allocated; whoever receives it deletes it. A choice stays
/// valid for every clone of the space it was made in, and for recomputed
/// copies, because it names its brancher by identifier.
class Choice {
public:
  Choice(const Brancher& b, unsigned int alternatives) noexcept;
  virtual ~Choice() = default;
  /// Choices are made and deleted once per branching node: recycled per
  /// thread like spaces.
  static void* operator new(std::size_t s);
  static void operator delete(void* p, std::size_t s) noexcept;
  unsigned int alternatives() const noexcept { return alt_; }
  unsigned int brancher() const noexcept { return bid_; }
  /// Writes the choice (brancher identifier, alternatives); derived choices
  /// append their own words, which their brancher reads back after the
  /// alternatives.
  virtual void archive(Archive& e) const;

private:
  unsigned int bid_;
  unsigned int alt_;
};

/// Makes choices. Branchers run in creation order: the first whose status is
/// true makes the next choice.
class Brancher : public Actor {
  friend class Space;

public:
  explicit Brancher(Home home);
  Brancher(Space& home, Brancher& b);
  /// Whether alternatives remain.
  virtual bool status(const Space& home) const = 0;
  virtual const Choice* choice(Space& home) = 0;
  /// Rebuilds a choice from its archived form.
  virtual const Choice* choice(const Space& home, Archive& e) = 0;
  virtual ExecStatus commit(Space& home, const Choice& c, unsigned int a) = 0;
  /// Writes a label for alternative a of c.
  virtual void print(const Space& home, const Choice& c, unsigned int a, std::ostream& o) const;
  std::size_t dispose(Space& home) override;

  unsigned int id() const noexcept { return id_; }
  unsigned int group() const noexcept { return gid_; }

private:
  unsigned int id_;
  unsigned int gid_;
};

/// An object in space memory shared by handles (propagators, the model). It is
/// copied once per clone, when the first handle to it is updated.
class LocalObject : public Actor {
public:
  explicit LocalObject(Home home) noexcept;
  LocalObject(Space& home, LocalObject& l);
};

/// Holds a local object; updating it in a copy yields the object's copy.
class LocalHandle {
public:
  LocalHandle() noexcept = default;
  explicit LocalHandle(LocalObject* o) noexcept : o_(o) {}
  LocalHandle(const LocalHandle&) noexcept = default;
  LocalHandle& operator=(const LocalHandle&) noexcept = default;
  void update(Space& home, LocalHandle& lh);
  void dispose(Space&) noexcept {}
  LocalObject* object() const noexcept { return o_; }
  void object(LocalObject* o) noexcept { o_ = o; }

private:
  LocalObject* o_ = nullptr;
};

/// Counters filled by status().
struct StatusStatistics {
  unsigned long int propagate = 0;
};

/// Result of status().
enum SpaceStatus {
  SS_FAILED,  ///< propagation failed
  SS_SOLVED,  ///< no brancher has alternatives left
  SS_BRANCH   ///< a brancher can make a choice
};

/// What a restarting or portfolio engine tells master and slave.
class MetaInfo {
public:
  enum Type { RESTART, PORTFOLIO };
  MetaInfo(Type t, unsigned long int r = 0, unsigned int a = 0) noexcept : type_(t), restart_(r), asset_(a) {}
  Type type() const noexcept { return type_; }
  unsigned long int restart() const noexcept { return restart_; }
  unsigned int asset() const noexcept { return asset_; }

private:
  Type type_;
  unsigned long int restart_;
  unsigned int asset_;
};

class Space {
  friend class Propagator;
  friend class Brancher;
  friend class PropagatorGroup;
  friend class PostInfo;
  friend class LocalObject;
  friend class VarImpBase;
  template <int, int>
  friend class VarImp;

public:
  Space();
  /// Spaces come and go once per search node: their objects are recycled
  /// per thread instead of going through malloc each time.
  static void* operator new(std::size_t s);
  static void operator delete(void* p, std::size_t s) noexcept;
  /// The copying constructor of derived spaces calls this, then updates its
  /// variables; the actors are copied by clone afterwards.
  Space(Space& s);
  virtual ~Space();
  Space& operator=(const Space&) = delete;

  /// Creates the copy of a derived space (through its copying constructor).
  virtual Space* copy() = 0;
  /// Adds the constraint that a better solution than best is wanted.
  virtual void constrain(const Space& best);
  /// Restart and portfolio hooks; the defaults ask for nothing.
  virtual bool master(const MetaInfo& mi);
  virtual bool slave(const MetaInfo& mi);

  /// A copy of this space, pending propagation included.
  Space* clone() const;
  /// Propagates to a fixpoint and tells whether the space failed, is solved
  /// or can branch.
  SpaceStatus status(StatusStatistics& stat);
  SpaceStatus status() {
    StatusStatistics s;
    return status(s);
  }
  /// The next choice, or null when no brancher has alternatives left.
  const Choice* choice();
  /// Rebuilds a choice written by Choice::archive (for this space or a copy).
  const Choice* choice(Archive& e) const;
  /// Commits to alternative a of c; does not propagate.
  void commit(const Choice& c, unsigned int a);
  /// Writes the label of alternative a of c.
  void print(const Choice& c, unsigned int a, std::ostream& o) const;

  bool failed() const noexcept { return failed_; }
  void fail() noexcept { failed_ = true; }
  bool stable() const noexcept { return queueMask_ == 0; }
  /// Number of propagators (all groups, disabled included).
  unsigned int propagators() const noexcept { return nProps_; }
  /// The propagator information shared with every clone; null before the
  /// first propagator was posted outside local-information mode.
  const Kernel::PropInfoTable* propInfo() const noexcept { return gpi_; }
  unsigned int branchers() const noexcept;

  /// Space memory.
  void* ralloc(std::size_t s) { return mem_.alloc(s); }
  void rfree(void* p, std::size_t s) noexcept { mem_.free(p, s); }
  void* rrealloc(void* p, std::size_t n, std::size_t m) { return mem_.realloc(p, n, m); }
  template <class T>
  T* alloc(long long n) {
    if (n <= 0) return nullptr;
    return static_cast<T*>(ralloc(static_cast<std::size_t>(n) * sizeof(T)));
  }
  template <class T>
  void free(T* p, long long n) noexcept {
    if (n > 0) rfree(p, static_cast<std::size_t>(n) * sizeof(T));
  }
  template <class T>
  T* realloc(T* p, long long n, long long m) {
    return static_cast<T*>(rrealloc(p, static_cast<std::size_t>(n) * sizeof(T), static_cast<std::size_t>(m) * sizeof(T)));
  }
  std::size_t allocated() const noexcept { return mem_.allocated(); }

  /// Disposal at deletion: noticed actors are disposed when the space dies.
  void notice(Actor& a, ActorProperty p);
  void ignore(Actor& a, ActorProperty p) noexcept;

  /// Subsumption: disposes p (which leaves the space) and reports it.
  ExecStatus ES_SUBSUMED(Propagator& p);
  /// Subsumption of a propagator that already disposed itself (rewrite).
  ExecStatus ES_SUBSUMED_DISPOSED(Propagator& p, std::size_t s) noexcept;
  /// Fixpoint except for med: p runs again with exactly med pending.
  ExecStatus ES_FIX_PARTIAL(Propagator& p, ModEventDelta med);
  /// Not at fixpoint, and med must be pending on the next run.
  ExecStatus ES_NOFIX_PARTIAL(Propagator& p, ModEventDelta med);

  /// Schedules p with event me of the kind at shift.
  void schedule(Propagator& p, int shift, ModEvent me);

  /// Whether propagators created now take their information from the space
  /// (the local-information mode of open lists).
  bool localInfo() const noexcept { return localInfo_; }
  void localInfo(bool on) noexcept { localInfo_ = on; }

  /// Switches the local-information mode on for a scope and restores it.
  class LocalInfoScope {
  public:
    explicit LocalInfoScope(Space& home) noexcept : home_(home), old_(home.localInfo_) { home.localInfo_ = true; }
    ~LocalInfoScope() { home_.localInfo_ = old_; }
    LocalInfoScope(const LocalInfoScope&) = delete;
    LocalInfoScope& operator=(const LocalInfoScope&) = delete;

  private:
    Space& home_;
    bool old_;
  };

private:
  void propagate(StatusStatistics& stat);
  Brancher* findBrancher(unsigned int id, const char* location) const;
  void unschedule(Propagator& p) noexcept;
  void toIdle(Propagator& p) noexcept;
  void copyActors(Space& c);

  SpaceMemory mem_;
  ActorLink idle_;                          // propagators not scheduled
  ActorLink queue_[PropCost::classes];      // scheduled propagators by cost
  unsigned int queueMask_ = 0;               // non-empty queues
  ActorLink branchers_;
  ActorLink* bStatus_;                       // first brancher that may have alternatives
  unsigned int nProps_ = 0;
  unsigned int nextBrancherId_ = 0;
  Actor** notices_ = nullptr;
  unsigned int nNotices_ = 0;
  unsigned int capNotices_ = 0;
  std::size_t subsumedSize_ = 0;
  unsigned int posting_ = 0;
  bool failed_ = false;
  bool localInfo_ = false;
  unsigned int localPids_ = 0;                // identifiers of local entries
  Kernel::PropInfoTable* gpi_ = nullptr;      // shared with every clone
  // While this space is being built as a copy: copied variables and local
  // objects whose originals hold forwarding pointers.
  VarImpBase* copiedVars_ = nullptr;
  LocalObject* copiedLocals_ = nullptr;
};

// ---- inline definitions ----

inline void* Actor::operator new(std::size_t s, Space& home) { return home.ralloc(s); }
inline void Actor::operator delete(void* p, Space& home) noexcept { (void)p, (void)home; }
inline void* Advisor::operator new(std::size_t s, Space& home) { return home.ralloc(s); }
inline void Advisor::operator delete(void* p, Space& home) noexcept { (void)p, (void)home; }

inline Home::Home(Space& s) noexcept : s_(s), p_(nullptr), pg_(PropagatorGroup::def), bg_(BrancherGroup::def) {}
inline bool Home::failed() const noexcept { return s_.failed(); }
inline void Home::fail() noexcept { s_.fail(); }
inline void Home::notice(Actor& a, ActorProperty p) const { s_.notice(a, p); }
inline void Home::ignore(Actor& a, ActorProperty p) const noexcept { s_.ignore(a, p); }

inline void Space::toIdle(Propagator& p) noexcept { idle_.pushBack(&p); }

inline void Space::schedule(Propagator& p, int shift, ModEvent me) {
  if (p.disabled_) return;
  if (p.med_ == 0) {
    ModEventDelta med = med_update(0, shift, me);
    int c = p.cost(*this, med).ac();
    p.cc_ = static_cast<unsigned char>(c);
    p.unlink();
    queue_[c].pushBack(&p);
    queueMask_ |= 1u << c;
    p.med_ = med;
  } else {
    p.med_ = med_update(p.med_, shift, me);
  }
}

inline void Space::unschedule(Propagator& p) noexcept {
  int c = p.cc_;
  p.unlink();
  if (queue_[c].empty()) queueMask_ &= ~(1u << c);
  p.med_ = 0;
  toIdle(p);
}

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
