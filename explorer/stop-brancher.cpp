// The stop brancher.
#include "explorer/stop-brancher.h"

namespace Tarvane::Sylvo {

void StopBrancher::post(Home home) { (void)new (home.space()) StopBrancher(home); }

Actor* StopBrancher::copy(Space& home) { return new (home) StopBrancher(home, *this); }

// Reports work only until commit sets done_, so each path gets exactly one choice from this
// brancher; the copy constructor carries done_ into clones.
bool StopBrancher::status(const Space&) const { return !done_; }

const Choice* StopBrancher::choice(Space&) { return new StopChoice(*this, 1); }

const Choice* StopBrancher::choice(const Space&, Archive&) { return new StopChoice(*this, 1); }

// Every alternative just marks the brancher done, so the space is otherwise unchanged past the
// stop point.
ExecStatus StopBrancher::commit(Space&, const Choice&, unsigned int) {
  done_ = true;
  return ES_OK;
}

void StopBrancher::print(const Space&, const Choice&, unsigned int, std::ostream&) const {}

std::size_t StopBrancher::dispose(Space& home) {
  (void)Brancher::dispose(home);
  return sizeof(*this);
}

void stopBranch(Space& home) { StopBrancher::post(Home(home)(BrancherGroup::def)); }

}  // namespace Tarvane::Sylvo
