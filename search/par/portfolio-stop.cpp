// Portfolio stop: the shared flag first, then the wrapped stop.
#include "search/par/portfolio-stop.h"

namespace Tarvane::Search::Par {

PortfolioStop::~PortfolioStop() = default;

bool PortfolioStop::stop(const Search::Statistics& s, const Search::Options& o) {
  if (flag_->load(std::memory_order_acquire)) return true;
  return so_ != nullptr && so_->stop(s, o);
}

void PortfolioStop::wake() { WorkerControlAccess::signal_all(ctl_); }

}  // namespace Tarvane::Search::Par
