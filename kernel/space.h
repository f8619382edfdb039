// Spaces: the propagation engine with its queues, cloning, propagator and
// brancher groups, local objects, and the Home through which everything is
// posted. The propagator and advisor bases are in kernel/core/propagator.h,
// branchers and choices in kernel/branch/brancher.h; both are included here.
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

#include "kernel/branch/brancher.h"
#include "kernel/core/actor.h"
#include "kernel/core/memory.h"
#include "kernel/core/propagator.h"
#include "kernel/core/propinfo.h"
#include "kernel/exception.h"

namespace Tarvane {

class VarImpBase;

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
  // Actors enter and leave the space's lists only through the private
  // operations below; no other class touches the lists or the queues.
  friend class Propagator;
  friend class Brancher;
  friend class PropagatorGroup;
  friend class PostInfo;
  friend class LocalObject;
  friend class VarImpBase;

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
  /// The float precision of the search over this space (0: none): float
  /// branchers without a precision of their own stop splitting a variable
  /// at most this wide. Set by the engines from Search::Options; clones
  /// inherit it.
  double floatPrecision() const noexcept { return floatPrecision_; }
  void floatPrecision(double p) noexcept { floatPrecision_ = p; }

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
  /// Appends p to the queue of cost class c (p is in no list).
  void enqueue(Propagator& p, int c) noexcept;
  /// Takes the scheduled p out of its queue into the idle list.
  void unschedule(Propagator& p) noexcept;
  /// Appends p to the idle list (p is in no list).
  void toIdle(Propagator& p) noexcept;
  /// A new propagator or a propagator's copy joins the space: the queue its
  /// pending delta names, or the idle list.
  void adopt(Propagator& p) noexcept;
  /// p leaves the space (disposal).
  void release(Propagator& p) noexcept;
  /// The information entry of a new propagator.
  Kernel::PropInfo* newPropInfo();
  /// Counts, disables and enables the propagators of group gid.
  unsigned int groupSize(const PropagatorGroup& g);
  void disable(const PropagatorGroup& g);
  void enable(const PropagatorGroup& g, bool s);
  /// A new brancher joins the space; returns its identifier.
  unsigned int adopt(Brancher& b);
  /// A brancher's copy joins the space being built.
  void adoptCopy(Brancher& b) noexcept;
  /// b leaves the space (disposal).
  void release(Brancher& b) noexcept;
  /// A variable or local object copied while this space is built.
  void copied(VarImpBase& x) noexcept;
  void copied(LocalObject& l) noexcept;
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
  double floatPrecision_ = 0.0;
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

inline void Space::enqueue(Propagator& p, int c) noexcept {
  p.cc_ = static_cast<unsigned char>(c);
  queue_[c].pushBack(&p);
  queueMask_ |= 1u << c;
}

inline void Space::schedule(Propagator& p, int shift, ModEvent me) {
  if (p.disabled_) return;
  if (p.med_ == 0) {
    ModEventDelta med = med_update(0, shift, me);
    int c = p.cost(*this, med).ac();
    p.unlink();
    enqueue(p, c);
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

}  // namespace Tarvane
