/*
 * Implements the space engine declared in kernel/space.h: propagator and brancher groups, the
 * propagation loop, choice handling, per-thread recycling of space and choice objects, and
 * cloning. Propagators move between the idle list and per-cost queues, with queueMask_ recording
 * which queues are non-empty. Branchers form one list, and bStatus_ marks the first that may still
 * have alternatives. A clone runs the derived copy constructor, copies every actor through
 * forwarding pointers left in the originals, then translates variable subscriptions and clears
 * those pointers so the original can be cloned again.
 */
#include "kernel/space.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "kernel/core/var-imp.h"

namespace Tarvane {

TooManyBranchers::TooManyBranchers(const char* location)
    : Exception(location, "too many branchers created in one space") {}
SpaceNoBrancher::SpaceNoBrancher(const char* location)
    : Exception(location, "no brancher of the space made this choice") {}

// The returned byte count is what the caller hands back to space memory, as propagate does with
// subsumedSize_.
std::size_t Actor::dispose(Space&) { return sizeof(*this); }

// ---- groups ----

namespace {
// Identifiers 0 and 1 belong to the static all and def groups, so fresh groups start at 2;
// fetch_add keeps identifiers distinct across threads.
std::atomic<unsigned int> nextPropagatorGroup{2};
std::atomic<unsigned int> nextBrancherGroup{2};

// Visits queued propagators class by class, then idle ones; f must not move propagators between
// lists while the walk is running.
template <class F>
void forEachPropagator(ActorLink& idle, ActorLink* queues, F f) {
  for (int c = 0; c < PropCost::classes; ++c)
    for (ActorLink* a = queues[c].next_; a != &queues[c]; a = a->next_) f(static_cast<Propagator*>(a));
  for (ActorLink* a = idle.next_; a != &idle; a = a->next_) f(static_cast<Propagator*>(a));
}
}  // namespace

const PropagatorGroup PropagatorGroup::all(0);
const PropagatorGroup PropagatorGroup::def(1);
const BrancherGroup BrancherGroup::all(0);
const BrancherGroup BrancherGroup::def(1);

PropagatorGroup::PropagatorGroup() : id_(nextPropagatorGroup.fetch_add(1)) {}
BrancherGroup::BrancherGroup() : id_(nextBrancherGroup.fetch_add(1)) {}

unsigned int PropagatorGroup::size(Space& home) const { return home.groupSize(*this); }
void PropagatorGroup::disable(Space& home) const { home.disable(*this); }
void PropagatorGroup::enable(Space& home, bool s) const { home.enable(*this, s); }

unsigned int Space::groupSize(const PropagatorGroup& g) {
  // Group 0 matches every propagator, so the space's count answers without a walk.
  if (g.id() == 0) return nProps_;
  unsigned int n = 0;
  forEachPropagator(idle_, queue_, [&](Propagator* p) { n += g.in(p->gid_) ? 1 : 0; });
  return n;
}

void Space::disable(const PropagatorGroup& g) {
  // Only the flag is set: a queued propagator stays queued, and propagate drops it when it reaches
  // the front.
  forEachPropagator(idle_, queue_, [&](Propagator* p) {
    if (g.in(p->gid_)) p->disabled_ = true;
  });
}

void Space::enable(const PropagatorGroup& g, bool s) {
  // Rescheduling moves propagators between lists: collect them first.
  std::vector<Propagator*> enabled;
  forEachPropagator(idle_, queue_, [&](Propagator* p) {
    if (g.in(p->gid_) && p->disabled_) {
      p->disabled_ = false;
      enabled.push_back(p);
    }
  });
  if (s)
    for (Propagator* p : enabled) p->reschedule(*this);
}

// The constructor below also inherits the group from a home's propagator.
Home Home::operator()(Propagator& p) const noexcept {
  return Home(s_, &p, PropagatorGroup(p.group()), bg_);
}

// Each nested scope increments the counter, so posting_ stays nonzero until the outermost scope
// closes.
PostInfo::PostInfo(Home home) noexcept : home_(home) { ++home_.posting_; }
PostInfo::~PostInfo() { --home_.posting_; }

// ---- propagators ----

Propagator::Propagator(Home home) {
  Space& s = home;
  Propagator* replaced = home.propagator();
  // Membership in group 0 would be meaningless, so it becomes the default group 1; e.g. posting
  // through Home(s)(PropagatorGroup::all) yields gid_ 1.
  gid_ = replaced != nullptr ? replaced->gid_ : home.propagatorGroup().id();
  if (gid_ == 0) gid_ = 1;
  if (replaced != nullptr) {
    // A propagator posted from another one (a rewrite) continues its history.
    info_ = replaced->info_;
    localInfo_ = replaced->localInfo_;
  } else {
    localInfo_ = s.localInfo_;
    info_ = s.newPropInfo();
  }
  // Placed by its pending delta: a queue if med_ is set, otherwise the idle list.
  s.adopt(*this);
}

Propagator::Propagator(Space& home, Propagator& p)
    : med_(p.med_), gid_(p.gid_), cc_(p.cc_), disabled_(p.disabled_), localInfo_(p.localInfo_),
      info_(p.localInfo_ ? new (home.ralloc(sizeof(Kernel::PropInfo))) Kernel::PropInfo(*p.info_) : p.info_) {
  // clone reads fwd_ to translate variable subscriptions to this copy.
  p.fwd_ = this;
  // adopt reuses the copied cost class, so pending propagation survives the clone.
  home.adopt(*this);
}

std::size_t Propagator::dispose(Space& home) {
  // A local information entry stays in space memory until the space dies: a
  // rewriting propagator disposes itself before it posts its replacement,
  // which shares the entry.
  home.release(*this);
  return sizeof(*this);
}

ExecStatus Propagator::advise(Space&, Advisor&, const Delta&) { return ES_FIX; }
void Propagator::solndistrib(Space&) const {}
void Propagator::domainsizesum(unsigned long long& size, unsigned long long& count) const { size = count = 0; }

// ---- branchers and choices ----

Choice::Choice(const Brancher& b, unsigned int alternatives) noexcept : bid_(b.id()), alt_(alternatives) {}
// choice(Archive&) reads the brancher identifier first, so this order must be kept.
void Choice::archive(Archive& e) const { e << bid_ << alt_; }

Brancher::Brancher(Home home) {
  // As with propagators, the all group (0) maps to the default group 1.
  gid_ = home.brancherGroup().id() == 0 ? 1 : home.brancherGroup().id();
  id_ = home.space().adopt(*this);
}

// The copy keeps the identifier, so a choice made in the original can be committed or printed in
// the copy through findBrancher.
Brancher::Brancher(Space& home, Brancher& b) : id_(b.id_), gid_(b.gid_) {
  b.fwd_ = this;
  home.adoptCopy(*this);
}

std::size_t Brancher::dispose(Space& home) {
  home.release(*this);
  return sizeof(*this);
}

void Brancher::print(const Space&, const Choice&, unsigned int a, std::ostream& o) const { o << "alternative " << a; }

// ---- local objects ----

LocalObject::LocalObject(Home) noexcept {}

LocalObject::LocalObject(Space& home, LocalObject& l) {
  l.fwd_ = this;
  // clone follows prev_ back to the original to clear its fwd_, then resets prev_.
  prev_ = &l;  // the original, until the copy is finished
  home.copied(*this);
}

// A shared object is copied once per clone: the first handle copies it, which sets fwd_, and later
// handles reuse that copy; a null handle stays null.
void LocalHandle::update(Space& home, LocalHandle& lh) {
  LocalObject* o = lh.o_;
  if (o == nullptr) {
    o_ = nullptr;
  } else if (o->fwd_ != nullptr) {
    o_ = static_cast<LocalObject*>(o->fwd_);
  } else {
    o_ = static_cast<LocalObject*>(o->copy(home));
  }
}

// ---- spaces ----

namespace {
// Freed space and choice objects by size class of 16 bytes, up to 1 KiB.
constexpr std::size_t objectBins = 64;
constexpr int objectsPerBin = 64;
// Bin b holds blocks of exactly b*16 bytes; e.g. a request of 40 bytes uses bin 3 and allocates
// 48. Requests over 1008 bytes bypass the bins and use malloc with the exact size.
struct ObjectCache {
  void* slot[objectBins][objectsPerBin] = {};
  int count[objectBins] = {};
  // Runs at thread exit and releases the blocks still cached.
  ~ObjectCache() {
    for (std::size_t b = 0; b < objectBins; ++b) {
      for (int i = 0; i < count[b]; ++i) std::free(slot[b][i]);
      count[b] = 0;
    }
  }
  void* take(std::size_t s) {
    std::size_t b = (s + 15) / 16;
    if (b < objectBins && count[b] > 0) return slot[b][--count[b]];
    void* p = std::malloc(b < objectBins ? b * 16 : s);
    if (p == nullptr) throw MemoryExhausted();
    return p;
  }
  void give(void* p, std::size_t s) noexcept {
    std::size_t b = (s + 15) / 16;
    // A full bin, or a size beyond the bins, sends the block back to free.
    if (b < objectBins && count[b] < objectsPerBin) {
      slot[b][count[b]++] = p;
      return;
    }
    std::free(p);
  }
};
thread_local ObjectCache objectCacheObject;
// Reached through a pointer in the initial-exec TLS model, as the chunk
// cache of space memory is: no call per access from the shared library.
[[gnu::tls_model("initial-exec")]] thread_local ObjectCache* objectCachePointer = nullptr;
// On a thread's first use the pointer is aimed at that thread's cache object.
inline ObjectCache& objectCache() noexcept {
  ObjectCache* c = objectCachePointer;
  if (c == nullptr) c = objectCachePointer = &objectCacheObject;
  return *c;
}
}  // namespace

void* Space::operator new(std::size_t s) { return objectCache().take(s); }
// The sized delete supplies the size needed to find the block's bin.
void Space::operator delete(void* p, std::size_t s) noexcept { objectCache().give(p, s); }
void* Choice::operator new(std::size_t s) { return objectCache().take(s); }
void Choice::operator delete(void* p, std::size_t s) noexcept { objectCache().give(p, s); }

Space::Space() {
  idle_.init();
  for (ActorLink& q : queue_) q.init();
  branchers_.init();
  // bStatus_ at the sentinel means no brancher has alternatives.
  bStatus_ = &branchers_;
}

// Lists start empty; clone fills them through copyActors after the derived constructor returns.
Space::Space(Space& s) {
  idle_.init();
  for (ActorLink& q : queue_) q.init();
  branchers_.init();
  bStatus_ = &branchers_;
  mem_.reserve(s.mem_.allocated());
  nextBrancherId_ = s.nextBrancherId_;
  failed_ = s.failed_;
  localInfo_ = s.localInfo_;
  floatPrecision_ = s.floatPrecision_;
  localPids_ = s.localPids_;
  gpi_ = s.gpi_;
  // The propagator information table is shared, so each clone holds a reference, dropped in the
  // destructor.
  if (gpi_ != nullptr) gpi_->retain();
}

Space::~Space() {
  // Disposal may withdraw notices; work on a snapshot.
  unsigned int n = nNotices_;
  Actor** a = notices_;
  notices_ = nullptr;
  nNotices_ = capNotices_ = 0;
  for (unsigned int i = 0; i < n; ++i) a[i]->dispose(*this);
  if (gpi_ != nullptr) gpi_->release();
}

void Space::constrain(const Space&) {}
bool Space::master(const MetaInfo&) { return true; }
bool Space::slave(const MetaInfo&) { return true; }

void Space::notice(Actor& a, ActorProperty) {
  // Copies may notice themselves in their copying constructor as well as
  // being carried over by clone: keep one entry per actor.
  for (unsigned int i = 0; i < nNotices_; ++i)
    if (notices_[i] == &a) return;
  if (nNotices_ == capNotices_) {
    // Capacity doubles from 4, reallocated in space memory.
    unsigned int c = capNotices_ == 0 ? 4 : 2 * capNotices_;
    notices_ = realloc<Actor*>(notices_, capNotices_, c);
    capNotices_ = c;
  }
  notices_[nNotices_++] = &a;
}

void Space::ignore(Actor& a, ActorProperty) noexcept {
  for (unsigned int i = nNotices_; i-- > 0;)
    if (notices_[i] == &a) {
      // The last entry fills the gap, so order is not kept.
      notices_[i] = notices_[--nNotices_];
      return;
    }
}

ExecStatus Space::ES_SUBSUMED(Propagator& p) {
  // The size is stored now; propagate frees that many bytes after p returns ES_SUBSUMED_.
  subsumedSize_ = p.dispose(*this);
  return ES_SUBSUMED_;
}

ExecStatus Space::ES_SUBSUMED_DISPOSED(Propagator&, std::size_t s) noexcept {
  subsumedSize_ = s;
  return ES_SUBSUMED_;
}

ExecStatus Space::ES_FIX_PARTIAL(Propagator& p, ModEventDelta med) {
  // Drops events raised during this run, so exactly med is pending afterwards.
  if (p.med_ != 0) unschedule(p);
  return ES_NOFIX_PARTIAL(p, med);
}

ExecStatus Space::ES_NOFIX_PARTIAL(Propagator& p, ModEventDelta med) {
  // med holds eight 4-bit event fields; each nonzero field schedules p for that kind.
  for (int s = 0; s < 32; s += 4)
    if (med_event(med, s) != 0) schedule(p, s, med_event(med, s));
  return ES_PARTIAL_;
}

void Space::propagate(StatusStatistics& stat) {
  while (queueMask_ != 0 && !failed_) {
    // The lowest set bit is the cheapest non-empty class; within a class, propagators run in the
    // order they were queued.
    int c = std::countr_zero(queueMask_);
    Propagator* p = static_cast<Propagator*>(queue_[c].next_);
    p->unlink();
    if (queue_[c].empty()) queueMask_ &= ~(1u << c);
    ModEventDelta med = p->med_;
    p->med_ = 0;
    // Clearing med_ and idling p before it runs lets events it raises on its own variables enqueue
    // it again through schedule.
    toIdle(*p);
    if (p->disabled_) continue;
    ++stat.propagate;
    switch (p->propagate(*this, med)) {
      case ES_FAILED:
        p->info_->fail();
        fail();
        // The remaining queues are left as they are; a failed space is never propagated again.
        return;
      case ES_FIX:
        // At fixpoint, any rescheduling caused by p's own events is undone.
        if (p->med_ != 0) unschedule(*p);
        break;
      case ES_SUBSUMED_:
        rfree(p, subsumedSize_);
        break;
      default:
        break;
    }
  }
}

SpaceStatus Space::status(StatusStatistics& stat) {
  if (failed_) return SS_FAILED;
  try {
    propagate(stat);
  } catch (...) {
    fail();
    throw;
  }
  if (failed_) return SS_FAILED;
  while (bStatus_ != &branchers_ && !static_cast<Brancher*>(bStatus_)->status(*this)) bStatus_ = bStatus_->next_;
  return bStatus_ == &branchers_ ? SS_SOLVED : SS_BRANCH;
}

const Choice* Space::choice() {
  if (failed_) return nullptr;
  while (bStatus_ != &branchers_ && !static_cast<Brancher*>(bStatus_)->status(*this)) bStatus_ = bStatus_->next_;
  if (bStatus_ == &branchers_) return nullptr;
  return static_cast<Brancher*>(bStatus_)->choice(*this);
}

Brancher* Space::findBrancher(unsigned int id, const char* location) const {
  for (ActorLink* a = branchers_.next_; a != &branchers_; a = a->next_) {
    Brancher* b = static_cast<Brancher*>(a);
    if (b->id_ == id) return b;
  }
  // Reached when no brancher with that identifier remains, e.g. after disposal.
  throw SpaceNoBrancher(location);
}

const Choice* Space::choice(Archive& e) const {
  unsigned int id;
  e >> id;
  return findBrancher(id, "Space::choice")->choice(*this, e);
}

void Space::commit(const Choice& c, unsigned int a) {
  // The range check comes first, so a bad alternative throws even on a failed space.
  if (a >= c.alternatives()) throw Exception("Space::commit", "alternative " + std::to_string(a) + " out of range for a choice with " + std::to_string(c.alternatives()));
  if (failed_) return;
  Brancher* b = findBrancher(c.brancher(), "Space::commit");
  if (b->commit(*this, c, a) == ES_FAILED) fail();
}

void Space::print(const Choice& c, unsigned int a, std::ostream& o) const {
  findBrancher(c.brancher(), "Space::print")->print(*this, c, a, o);
}

unsigned int Space::branchers() const noexcept {
  unsigned int n = 0;
  for (ActorLink* a = branchers_.next_; a != &branchers_; a = a->next_) ++n;
  return n;
}

// ---- the space's lists ----

void Space::adopt(Propagator& p) noexcept {
  if (p.med_ != 0)
    enqueue(p, p.cc_);
  else
    toIdle(p);
  ++nProps_;
}

void Space::release(Propagator& p) noexcept {
  p.unlink();
  // Only a propagator with a pending delta was in a queue; its class bit clears if the queue
  // becomes empty.
  if (p.med_ != 0 && queue_[p.cc_].empty()) queueMask_ &= ~(1u << p.cc_);
  p.med_ = 0;
  --nProps_;
}

Kernel::PropInfo* Space::newPropInfo() {
  // Local identifiers have the top bit set: they never clash with table ones.
  if (localInfo_) return new (ralloc(sizeof(Kernel::PropInfo))) Kernel::PropInfo((1u << 31) | localPids_++);
  if (gpi_ == nullptr) gpi_ = Kernel::PropInfoTable::create();
  return &gpi_->allocate();
}

unsigned int Space::adopt(Brancher& b) {
  // Identifiers run from 0 to UINT_MAX - 1.
  if (nextBrancherId_ == UINT_MAX) throw TooManyBranchers("Brancher::Brancher");
  branchers_.pushBack(&b);
  // A new brancher becomes current when every earlier brancher is exhausted or none exists.
  if (bStatus_ == &branchers_) bStatus_ = &b;
  return nextBrancherId_++;
}

void Space::adoptCopy(Brancher& b) noexcept { branchers_.pushBack(&b); }

void Space::release(Brancher& b) noexcept {
  // Moving bStatus_ on keeps it from pointing at a disposed brancher.
  if (bStatus_ == &b) bStatus_ = b.next_;
  b.unlink();
}

void Space::copied(VarImpBase& x) noexcept {
  x.nextCopied_ = copiedVars_;
  copiedVars_ = &x;
}

void Space::copied(LocalObject& l) noexcept {
  l.next_ = copiedLocals_;
  copiedLocals_ = &l;
}

void Space::copyActors(Space& c) {
  // m &= m - 1 clears the lowest set bit, so only non-empty queues are walked.
  for (unsigned int m = queueMask_; m != 0; m &= m - 1) {
    int q = std::countr_zero(m);
    for (ActorLink* a = queue_[q].next_; a != &queue_[q]; a = a->next_) static_cast<Actor*>(a)->copy(c);
  }
  for (ActorLink* a = idle_.next_; a != &idle_; a = a->next_) static_cast<Actor*>(a)->copy(c);
  for (ActorLink* a = branchers_.next_; a != &branchers_; a = a->next_) static_cast<Actor*>(a)->copy(c);
  c.bStatus_ = bStatus_ == &branchers_ ? &c.branchers_
                                        : static_cast<Brancher*>(static_cast<Brancher*>(bStatus_)->fwd_);
  for (unsigned int i = 0; i < nNotices_; ++i) {
    Actor* f = static_cast<Actor*>(notices_[i]->fwd_);
    // Only copied actors are noticed again; notice ignores a copy already noticed by its own
    // constructor.
    if (f != nullptr) c.notice(*f, AP_DISPOSE);
  }
}

Space* Space::clone() const {
  // Copying writes forwarding pointers into the originals, so constness is dropped.
  Space& o = const_cast<Space&>(*this);
  Space* c = o.copy();
  o.copyActors(*c);
  // Translate the subscriptions of every copied variable and clear the
  // forwarding pointers left in the originals.
  for (VarImpBase* v = c->copiedVars_; v != nullptr;) {
    VarImpBase* next = v->nextCopied_;
    // In a copied variable fwd_ points back to its original, whose own fwd_ points to the copy.
    VarImpBase* x = v->fwd_;
    unsigned int n = x->n_;
    if (n > 0) {
      v->subs_ = c->alloc<Subscriber*>(n);
      v->cap_ = n;
      // Every subscriber must already have been copied by copyActors, or its fwd_ would be stale.
      for (unsigned int i = 0; i < n; ++i) v->subs_[i] = x->subs_[i]->fwd_;
    }
    v->n_ = n;
    // Both pointers are cleared so a later clone of the original starts clean.
    x->fwd_ = nullptr;
    v->fwd_ = nullptr;
    v->nextCopied_ = nullptr;
    v = next;
  }
  c->copiedVars_ = nullptr;
  for (LocalObject* l = c->copiedLocals_; l != nullptr;) {
    LocalObject* next = static_cast<LocalObject*>(l->next_);
    // Left set, this fwd_ would make LocalHandle::update in the next clone reuse a copy belonging
    // to this one.
    static_cast<LocalObject*>(l->prev_)->fwd_ = nullptr;
    l->next_ = l->prev_ = nullptr;
    l = next;
  }
  c->copiedLocals_ = nullptr;
  return c;
}

}  // namespace Tarvane
