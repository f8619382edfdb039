// The work-stealing engine's tree policy on nodes with choice paths.
#include "search/mpi/path-tree.h"

#include <memory>

#include "search/mpi/bound.h"

namespace Tarvane::Search::Mpi {

Par::NodeStatus PathTree::status(Node& n, unsigned long long& propagations) {
  // The bound is fetched only when its version moved since the node was last constrained, so most
  // nodes pay one atomic load.
  if (n.bound != nullptr && n.bound->version() != n.seen) {
    std::uint64_t v = 0;
    std::shared_ptr<const Space> b = n.bound->best(v);
    // The best is posted before status, so this propagation already takes it into account.
    if (b) n.space->constrain(*b);
    // seen takes the version read together with b, which may be newer than the one just compared,
    // so the same best is not posted twice.
    n.seen = v;
  }
  StatusStatistics st;
  SpaceStatus r = n.space->status(st);
  propagations += st.propagate;
  switch (r) {
    case SS_FAILED:
      return Par::NodeStatus::Failed;
    case SS_SOLVED:
      return Par::NodeStatus::Solved;
    default:
      return Par::NodeStatus::Branch;
  }
}

const PathTree::Choice* PathTree::choice(Node& n) {
  std::unique_ptr<const Tarvane::Choice> c(n.space->choice());
  auto* pc = new PathChoice;
  // Words are archived only for nodes that record; others get an empty vector.
  if (n.record) pc->words = archive_choice(*c);
  pc->choice = c.release();
  return pc;
}

PathTree::Node* PathTree::clone(Node& n) {
  std::unique_ptr<Space> s(n.space->clone());
  // The copy keeps the bound and seen, so it does not post a best its parent already carries; the
  // path is copied only when recording.
  auto* x = new PathNode{nullptr, n.record ? n.path : Path(), n.bound, n.seen, n.record};
  x->space = s.release();
  return x;
}

void PathTree::commit(Node& n, const Choice& c, unsigned int a) {
  n.space->commit(*c.choice, a);
  if (n.record) append_step(n.path, c.words, a);
}

void PathTree::dispose(Node* n) {
  if (n == nullptr) return;
  delete n->space;
  delete n;
}

void PathTree::dispose(const Choice* c) {
  if (c == nullptr) return;
  delete c->choice;
  delete c;
}

}  // namespace Tarvane::Search::Mpi
