// Restart-based search: runs of depth-first search from the root, each ended
// by its node limit (see restart.h).
#include "kernel/search/restart.h"

#include <cmath>
#include <limits>
#include <memory>

namespace Tarvane::Search {

namespace {

constexpr unsigned long maxLimit = 1UL << 62;

/// Ends a run at its node limit, and the whole search when the caller's stop
/// object says so (which it then remembers).
class RunStop : public Stop {
public:
  Stop* outer = nullptr;
  unsigned long limit = 0;
  bool outerFired = false;
  bool stop(const Statistics& s, const Options& o) override {
    if (outer != nullptr && outer->stop(s, o)) {
      outerFired = true;
      return true;
    }
    return s.node > limit;
  }
};

class RestartEngine : public Engine {
public:
  RestartEngine(Space* s, const Options& o, const Cutoff& c, bool best)
      : root_(o.clone ? s->clone() : s), o_(o), cutoff_(c), best_(best) {
    stop_.outer = o.stop;
    o_.stop = &stop_;
    o_.clone = false;
  }
  ~RestartEngine() override {
    delete run_;
    delete root_;
    delete incumbent_;
  }

  Space* next() override {
    stopped_ = false;
    for (;;) {
      if (finished_) return nullptr;
      if (run_ == nullptr) start();
      Space* s = run_->next();
      if (s != nullptr) {
        if (best_) {
          delete incumbent_;
          incumbent_ = s->clone();
          endRun();
        } else {
          stop_.limit = maxLimit;
        }
        return s;
      }
      if (!run_->stopped()) {
        // The run explored everything it was allowed: nothing is left.
        finished_ = true;
        return nullptr;
      }
      if (stop_.outerFired) {
        stopped_ = true;
        return nullptr;
      }
      endRun();
    }
  }

  Statistics statistics() const override {
    Statistics s = done_;
    if (run_ != nullptr) {
      Statistics r = run_->statistics();
      r.restart = 0;
      s += r;
    }
    return s;
  }
  bool stopped() const override { return stopped_; }

private:
  void start() {
    if (runs_ > 0) ++done_.restart;
    Space* c = root_->clone();
    if (best_ && incumbent_ != nullptr) c->constrain(*incumbent_);
    stop_.limit = cutoff_.limit(runs_++);
    stop_.outerFired = false;
    run_ = dfsengine(c, o_);
  }
  void endRun() {
    done_ += run_->statistics();
    delete run_;
    run_ = nullptr;
  }

  Space* root_;
  Options o_;
  Cutoff cutoff_;
  bool best_;
  RunStop stop_;
  Engine* run_ = nullptr;
  Space* incumbent_ = nullptr;
  unsigned long runs_ = 0;
  Statistics done_;
  bool stopped_ = false;
  bool finished_ = false;
};

}  // namespace

Cutoff::Cutoff(Kind kind, unsigned long scale, double base) noexcept
    : kind_(kind), scale_(scale < 1 ? 1 : scale), base_(base) {}

unsigned long Cutoff::luby(unsigned long i) noexcept {
  // With 2^k - 1 the first index of the k-th power: luby(2^k - 1) = 2^(k-1),
  // and between such indices the sequence repeats from its start.
  for (;;) {
    unsigned long k = 1;
    while ((1UL << k) - 1 < i) ++k;
    if ((1UL << k) - 1 == i) return 1UL << (k - 1);
    i -= (1UL << (k - 1)) - 1;
  }
}

unsigned long Cutoff::limit(unsigned long k) const noexcept {
  auto capped = [](long double v) { return v >= static_cast<long double>(maxLimit) ? maxLimit : static_cast<unsigned long>(v); };
  switch (kind_) {
    case CONSTANT: return scale_;
    case LINEAR: return capped(static_cast<long double>(k + 1) * scale_);
    case GEOMETRIC: return capped(scale_ * std::pow(static_cast<long double>(base_), static_cast<long double>(k)));
    case LUBY: return capped(static_cast<long double>(luby(k + 1)) * scale_);
  }
  return scale_;
}

Engine* restartengine(Space* s, const Options& o, const Cutoff& c, bool best) {
  return new RestartEngine(s, o, c, best);
}

}  // namespace Tarvane::Search
