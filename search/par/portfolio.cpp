// The portfolio engine: several sequential depth-first searches race on
// differently configured copies of one model; the first to finish wins.
//
// Each asset runs on its own thread under a chain of two stop objects: the
// PortfolioStop (ends the asset once the race is decided) wrapping a gate that
// parks the asset's thread in its worker-control slot while the control does
// not admit it, and otherwise asks the user's stop. Parking inside the stop
// test pauses an asset between two nodes without touching the sequential
// engine. Once the race is decided the losers are stopped and joined, the
// control is detached, and the winner's engine continues on the caller's
// thread for later solutions.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "search/par/parallel.h"
#include "search/par/portfolio-stop.h"

namespace Tarvane::Search::Par {

namespace {

/// Parks an asset while the control does not admit its slot; then answers
/// with the user's stop.
class Gate : public Stop {
public:
  Gate(Stop* user, const WorkerControl& ctl, unsigned int slot, const std::atomic<bool>* flag,
       const std::atomic<bool>* raceOver)
      : user_(user), ctl_(ctl), slot_(slot), flag_(flag), raceOver_(raceOver) {}

  bool stop(const Statistics& s, const Options& o) override {
    while (!raceOver_->load(std::memory_order_acquire) && !flag_->load(std::memory_order_acquire) &&
           !admitted())
      WorkerControlAccess::wait(ctl_, slot_);
    if (flag_->load(std::memory_order_acquire)) return true;
    return user_ != nullptr && user_->stop(s, o);
  }

private:
  bool admitted() {
    const std::atomic<bool>* fast = WorkerControlAccess::fast_admission(ctl_);
    if (fast != nullptr && fast->load(std::memory_order_acquire)) return true;
    unsigned long long g = WorkerControlAccess::generation(ctl_);
    if (g == seen_) return admitted_;
    unsigned int n;
    WorkerControlAccess::snapshot(ctl_, n, g);
    seen_ = g;
    admitted_ = slot_ < n;
    if (n >= ctl_.capacity()) WorkerControlAccess::fast_admission(ctl_, g);
    return admitted_;
  }

  Stop* user_;
  WorkerControl ctl_;
  unsigned int slot_;
  const std::atomic<bool>* flag_;
  const std::atomic<bool>* raceOver_;
  unsigned long long seen_ = ~0ull;
  bool admitted_ = true;
};

class Portfolio : public Engine {
public:
  Portfolio(Space* s, const Options& o) : opt_(o) {
    unsigned int wanted = o.assets != 0 ? o.assets : threads(o);
    ctl_ = o.workers.engaged() ? o.workers : WorkerControl(wanted);
    unsigned int n = ctl_.capacity() != 0 ? ctl_.capacity() : std::max({1u, wanted, ctl_.requested()});
    std::unique_ptr<Space> root(Search::root(s, o));
    WorkerControlAccess::prepare_reuse(ctl_);
    WorkerControlAccess::attach(ctl_, n);
    try {
      assets_.resize(n);
      for (unsigned int a = 0; a < n; ++a) {
        Asset& as = assets_[a];
        as.gate = std::make_unique<Gate>(o.stop, ctl_, a, &flag_, &raceOver_);
        as.stop = std::make_unique<PortfolioStop>(as.gate.get(), ctl_, &flag_);
        Options ao = o;
        ao.clone = false;
        ao.threads = 1.0;
        ao.workers = WorkerControl();
        ao.stop = as.stop.get();
        Space* copy = root->clone();
        copy->slave(MetaInfo(MetaInfo::PORTFOLIO, 0, a));
        as.engine.reset(Search::dfsengine(copy, ao));
      }
      threads_.reserve(n);
      for (unsigned int a = 0; a < n; ++a) threads_.emplace_back([this, a] { race(a); });
    } catch (...) {
      endRace();
      throw;
    }
  }

  ~Portfolio() override {
    endRace();
    delete first_;
  }

  Space* next() override {
    if (!raceOver_.load(std::memory_order_acquire)) {
      {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [this] { return winner_ >= 0 || userStopped_; });
      }
      endRace();
      Space* r = first_;
      first_ = nullptr;
      return r;
    }
    if (winner_ < 0) return nullptr;
    return assets_[static_cast<unsigned int>(winner_)].engine->next();
  }

  Statistics statistics() const override {
    Statistics s;
    // Asset engines count on their own threads until the race is over.
    if (!raceOver_.load(std::memory_order_acquire)) return s;
    for (const Asset& a : assets_)
      if (a.engine) s += a.engine->statistics();
    return s;
  }

  bool stopped() const override {
    if (!raceOver_.load(std::memory_order_acquire)) return false;
    if (winner_ < 0) return userStopped_;
    return assets_[static_cast<unsigned int>(winner_)].engine->stopped();
  }

private:
  struct Asset {
    std::unique_ptr<Gate> gate;
    std::unique_ptr<PortfolioStop> stop;
    std::unique_ptr<Engine> engine;
  };

  void race(unsigned int a) {
    Engine& e = *assets_[a].engine;
    Space* r = e.next();
    bool finished = r != nullptr || !e.stopped();
    {
      std::lock_guard<std::mutex> lock(m_);
      if (winner_ < 0 && !userStopped_ && !flag_.load(std::memory_order_acquire)) {
        // Not stopped by the portfolio: a solution, an exhausted tree, or the
        // user's stop, which ends the whole portfolio.
        if (finished) {
          winner_ = static_cast<int>(a);
          first_ = r;
          r = nullptr;
        } else {
          userStopped_ = true;
        }
        flag_.store(true, std::memory_order_release);
        cv_.notify_all();
      }
    }
    delete r;
    assets_[a].stop->wake();
  }

  /// Stops and joins every asset thread, then lets the winner continue.
  void endRace() {
    if (raceOver_.load(std::memory_order_acquire)) return;
    flag_.store(true, std::memory_order_release);
    WorkerControlAccess::signal_all(ctl_);
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    WorkerControlAccess::detach(ctl_);
    raceOver_.store(true, std::memory_order_release);
    // The winner goes on under its own stop chain; with the race over the
    // gate no longer parks and the flag no longer stops.
    flag_.store(false, std::memory_order_release);
  }

  Options opt_;
  WorkerControl ctl_;
  std::atomic<bool> flag_{false};
  std::atomic<bool> raceOver_{false};
  std::vector<Asset> assets_;
  std::vector<std::thread> threads_;
  std::mutex m_;
  std::condition_variable cv_;
  int winner_ = -1;
  bool userStopped_ = false;
  Space* first_ = nullptr;
};

}  // namespace

Engine* portfolio(Space* s, const Options& o) { return new Portfolio(s, o); }

}  // namespace Tarvane::Search::Par
