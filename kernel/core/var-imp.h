// Variable implementations: what every variable kind shares, namely the
// subscription array and the forwarding pointer used while cloning.
//
// A kind with npc propagation conditions keeps its subscribers in one array,
// grouped by condition and followed by its advisors. Conditions are ordered
// so that an event e wakes groups e-1 .. npc-1 (for integers value, bounds,
// domain: an assignment wakes everyone, a bounds change the bounds and domain
// groups, a hole only the domain group), which makes a notification one
// contiguous scan. Insertion and removal keep the grouping by moving one
// element per later group. An assigned variable drops its subscribers: no
// further event can happen, and copies of it need no array.
#pragma once

#include <cstring>

#include "kernel/space.h"

namespace Tarvane {

class VarImpBase {
  friend class Space;

public:
  VarImpBase() noexcept = default;
  /// Copying constructor: records the copy as the original's forward.
  VarImpBase(Space& home, VarImpBase& x) noexcept {
    x.fwd_ = this;
    fwd_ = &x;  // the copy points back until the subscriptions are translated
    home.copied(*this);
  }
  VarImpBase(const VarImpBase&) = delete;
  VarImpBase& operator=(const VarImpBase&) = delete;

  /// While cloning: the copy of this original, or null if not yet copied.
  VarImpBase* forward() const noexcept { return fwd_; }
  /// Number of propagator and advisor subscriptions.
  unsigned int subscriptions() const noexcept { return n_; }

protected:
  void grow(Space& home) {
    unsigned int c = cap_ == 0 ? 4 : 2 * cap_;
    subs_ = home.realloc<Subscriber*>(subs_, cap_, c);
    cap_ = c;
  }

  Subscriber** subs_ = nullptr;
  unsigned int n_ = 0;
  unsigned int cap_ = 0;
  VarImpBase* fwd_ = nullptr;
  VarImpBase* nextCopied_ = nullptr;
};

/// Subscriptions of a kind with npc conditions whose events live at `shift`
/// in a ModEventDelta.
template <int npc, int shift>
class VarImp : public VarImpBase {
public:
  VarImp() noexcept = default;
  VarImp(Space& home, VarImp& x) noexcept : VarImpBase(home, x) {
    if (x.n_ != 0) std::memcpy(idx_, x.idx_, sizeof(idx_));
  }

  /// Whether only value subscriptions exist: other events wake nobody.
  bool valueSubscribersOnly() const noexcept { return idx_[0] == n_; }
  /// Number of propagators subscribed.
  unsigned int degree() const noexcept { return idx_[npc - 1]; }
  /// Sum of the accumulated failure counts of the subscribed propagators.
  unsigned long afc() const noexcept {
    unsigned long s = 0;
    for (unsigned int i = 0; i < idx_[npc - 1]; ++i) s += static_cast<const Propagator*>(subs_[i])->afc();
    return s;
  }

  void subscribe(Space& home, Propagator& p, PropCond pc, bool assigned, bool schedule) {
    if (assigned) {
      if (schedule) home.schedule(p, shift, 1);
      return;
    }
    if (n_ == cap_) grow(home);
    unsigned int hole = n_;
    for (int g = npc; g > pc; --g) {
      unsigned int s = idx_[g - 1];
      subs_[hole] = subs_[s];
      hole = s;
      idx_[g - 1] = s + 1;
    }
    subs_[hole] = &p;
    ++n_;
    if (schedule && pc > 0) home.schedule(p, shift, pc + 1);
  }
  void cancel(Propagator& p, PropCond pc, bool assigned) noexcept {
    if (assigned) return;
    unsigned int b = pc == 0 ? 0 : idx_[pc - 1];
    unsigned int e = idx_[pc];
    unsigned int i = b;
    while (i < e && subs_[i] != &p) ++i;
    if (i == e) return;
    unsigned int hole = i;
    // Fill the hole with the last element of its group; the hole moves to
    // the front of the next group, and so on up to the advisors.
    for (int g = pc; g <= npc; ++g) {
      unsigned int last = (g < npc ? idx_[g] : n_) - 1;
      subs_[hole] = subs_[last];
      hole = last;
      if (g < npc) idx_[g] = last;
    }
    --n_;
  }
  void subscribe(Space& home, Advisor& a, bool assigned) {
    (void)home;
    if (assigned) return;
    if (n_ == cap_) grow(home);
    subs_[n_++] = &a;
  }
  void cancel(Advisor& a, bool assigned) noexcept {
    if (assigned) return;
    for (unsigned int i = idx_[npc - 1]; i < n_; ++i)
      if (subs_[i] == &a) {
        subs_[i] = subs_[--n_];
        return;
      }
  }
  /// Schedules p again as a fresh subscription with pc would.
  void reschedule(Space& home, Propagator& p, PropCond pc, bool assigned) {
    if (assigned)
      home.schedule(p, shift, 1);
    else if (pc > 0)
      home.schedule(p, shift, pc + 1);
  }

protected:
  /// Wakes the subscribers of event me and runs the advisors; false when an
  /// advisor failed the space.
  bool notify(Space& home, ModEvent me, const Delta& d) {
    unsigned int adv = idx_[npc - 1];
    for (unsigned int i = me <= 1 ? 0 : idx_[me - 2]; i < adv; ++i)
      home.schedule(*static_cast<Propagator*>(subs_[i]), shift, me);
    // Advisors are rare: their loop stays out of line so that the tells,
    // which inline this function, stay small.
    return n_ == adv || advise(home, me, d);
  }
  /// Runs the advisors; false when one failed the space.
  [[gnu::noinline]] bool advise(Space& home, ModEvent me, const Delta& d) {
    unsigned int adv = idx_[npc - 1];
    bool ok = true;
    // Backwards, so that an advisor cancelling itself (swap with the last)
    // does not hide an unvisited one.
    for (unsigned int i = n_; i > adv;) {
      --i;
      Advisor* a = static_cast<Advisor*>(subs_[i]);
      Propagator& p = a->propagator();
      switch (p.advise(home, *a, d)) {
        case ES_FAILED:
          p.info_->fail();
          ok = false;
          break;
        case ES_NOFIX:
          home.schedule(p, shift, me);
          break;
        default:
          break;
      }
      if (i > n_) i = n_;
    }
    if (!ok) home.fail();
    return ok;
  }
  /// Forgets every subscriber (the variable became assigned).
  void dropSubscriptions() noexcept {
    n_ = 0;
    std::memset(idx_, 0, sizeof(idx_));
  }

  unsigned int idx_[npc] = {};  // idx_[g]: end of group g (so idx_[npc-1] is the first advisor)
};

}  // namespace Tarvane
