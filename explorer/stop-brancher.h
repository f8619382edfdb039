// The stop brancher: a model posts it (stopBranch) where its search should
// halt in the explorer. Once the branchers before it are done it makes one
// choice with a single alternative, a StopChoice, which the explorer shows
// as a stop point: "Next solution" halts there, "All solutions" passes its
// subtree by, until the user lets it pass.
#pragma once

#include "explorer/visual-node.h"
#include "kernel/kernel.h"

namespace Tarvane::Sylvo {

class StopBrancher : public Brancher {
public:
  explicit StopBrancher(Home home) : Brancher(home) {}
  StopBrancher(Space& home, StopBrancher& b) : Brancher(home, b), done_(b.done_) {}
  static void post(Home home);
  Actor* copy(Space& home) override;
  bool status(const Space& home) const override;
  const Choice* choice(Space& home) override;
  const Choice* choice(const Space& home, Archive& e) override;
  ExecStatus commit(Space& home, const Choice& c, unsigned int a) override;
  void print(const Space& home, const Choice& c, unsigned int a, std::ostream& o) const override;
  std::size_t dispose(Space& home) override;

private:
  bool done_ = false;
};

/// Posts a stop brancher into home (default brancher group).
void stopBranch(Space& home);

}  // namespace Tarvane::Sylvo
