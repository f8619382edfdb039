// The stop object every asset of a portfolio search runs under.
//
// An asset is an ordinary sequential engine; it asks its stop object before
// each node. PortfolioStop answers "stop" as soon as the portfolio as a whole
// has to end (another asset finished, or the user's stop fired in any asset),
// and otherwise passes the question on to the stop object it wraps. wake()
// rouses every asset thread parked in its worker-control slot so that it can
// notice the end.
#pragma once

#include <atomic>

#include "kernel/search/search.h"
#include "search/worker-control.h"

namespace Tarvane::Search::Par {

class PortfolioStop : public Search::Stop {
public:
  /// so may be null. flag belongs to the portfolio engine and must outlive
  /// this object; it is atomic because every asset thread reads it while the
  /// engine sets it.
  PortfolioStop(Search::Stop* so, const WorkerControl& ctl, const std::atomic<bool>* flag) noexcept
      : so_(so), ctl_(ctl), flag_(flag) {}
  ~PortfolioStop() override;

  /// True when the portfolio's flag is set; otherwise the wrapped stop's
  /// answer (false without one). Safe to call from every asset at once when
  /// the wrapped stop is.
  bool stop(const Search::Statistics& s, const Search::Options& o) override;
  /// Signals every worker slot of the control.
  void wake();

private:
  Search::Stop* so_;
  WorkerControl ctl_;
  const std::atomic<bool>* flag_;
};

}  // namespace Tarvane::Search::Par
