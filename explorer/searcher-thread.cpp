// The searcher thread: depth-first expansion below a node while the user
// watches, refreshing the view every `refresh` expanded nodes, stopping at a
// solution (next solution), a stop point or a stop request.
#include <QElapsedTimer>
#include <QMutexLocker>
#include <algorithm>
#include <vector>

#include "explorer/tree-canvas.h"

namespace Tarvane::Sylvo {

void SearcherThread::search(VisualNode* n, bool all) {
  node_ = n;
  depth_ = 0;
  for (VisualNode* p = n->getParent(*t_->na_); p != nullptr; p = p->getParent(*t_->na_)) ++depth_;
  all_ = all;
  start(QThread::InheritPriority);
}

void SearcherThread::updateCanvas() {
  QMutexLocker lay(&t_->layoutMutex_);
  NodeAllocator& na = *t_->na_;
  VisualNode* root = t_->root_;
  if (t_->autoHideFailed_) root->hideFailed(na, true);
  for (VisualNode* n = t_->currentNode_; n != nullptr; n = n->getParent(na)) {
    if (n->isHidden()) {
      t_->currentNode_->setMarked(false);
      t_->currentNode_ = n;
      n->setMarked(true);
      break;
    }
  }
  root->layout(na);
  t_->xtrans_ = 10 - root->getBoundingBox().left;
  int w = root->getBoundingBox().right - root->getBoundingBox().left + 20;
  int depth = root->getShape()->depth();
  int percent = static_cast<int>(t_->scale_ * 100);
  double s = t_->scale_;
  if (t_->autoZoom_ && t_->parentWidget() != nullptr) {
    QWidget* p = t_->parentWidget();
    percent = std::clamp(static_cast<int>(std::min(static_cast<double>(p->width()) / w,
                                                   static_cast<double>(p->height()) / (depth * Layout::LevelHeight + 40)) * 100),
                         10, 100);
    s = percent / 100.0;
  }
  lay.unlock();
  emit update(static_cast<int>(s * w), static_cast<int>(depth * Layout::LevelHeight * s + 40), percent);
}

void SearcherThread::run() {
  struct Ended {
    std::atomic<unsigned>& n;
    ~Ended() { n.fetch_add(1, std::memory_order_release); }
  } ended{t_->searchesEnded_};
  NodeAllocator& na = *t_->na_;
  VisualNode* start = node_;
  if (start->getStatus() != UNDETERMINED && !start->hasOpenChildren()) return;
  t_->mutex_.lock();
  emit statusChanged(false);
  auto expand = [&](VisualNode* n) {
    if (!n->isUndetermined()) return n->getNumberOfChildren();
    // Propagation, the long part, runs while the GUI may repaint: it
    // changes no node a repaint looks at except through the atomic status
    // and copy words. Adding the children changes the tree's shape: that
    // happens under the layout mutex.
    StatusStatistics local;
    SpaceStatus status = n->propagate(na, t_->curBest_, t_->c_d_, t_->a_d_, local);
    QMutexLocker lay(&t_->layoutMutex_);
    t_->stats_.propagate += local.propagate;
    return n->expand(na, t_->curBest_, t_->stats_, status);
  };
  // The GUI copies the statistics under the layout mutex.
  auto deeper = [&](int d) {
    if (d <= t_->stats_.maxDepth) return;
    QMutexLocker lay(&t_->layoutMutex_);
    t_->stats_.maxDepth = d;
  };
  int kids = expand(start);
  if (kids == 0 || start->getStatus() == STOP) {
    t_->mutex_.unlock();
    t_->mutex_.lock();
    updateCanvas();
    t_->mutex_.unlock();
    emit statusChanged(true);
    return;
  }
  struct Item {
    VisualNode* n;
    int i;
    int noOfChildren;
  };
  std::vector<Item> stack{{start, -1, kids}};
  deeper(depth_ + 1);
  t_->stopSearchFlag_ = false;
  int expanded = 0;
  QElapsedTimer sinceRefresh;
  sinceRefresh.start();
  VisualNode* sol = nullptr;
  while (!stack.empty()) {
    if (t_->stopSearchFlag_) break;
    // While the GUI thread has not yet taken in the last refresh, the next
    // one waits (except when the search is slowed down for watching): a
    // busy GUI gets fewer, larger updates instead of a queue of them.
    // Nor does it come sooner than the canvas repaints after one: a layout
    // and a report that no repaint can show cost both threads for nothing.
    if (t_->refresh_ > 0 && expanded >= t_->refresh_ &&
        (t_->refreshPause_ > 0 || (!t_->refreshPending_ && sinceRefresh.elapsed() >= TreeCanvas::RefreshInterval))) {
      sinceRefresh.restart();
      t_->refreshPending_ = true;
      {
        QMutexLocker lay(&t_->layoutMutex_);
        start->dirtyUp(na);
      }
      updateCanvas();
      emit statusChanged(false);
      if (t_->refreshPause_ > 0) msleep(static_cast<unsigned long>(t_->refreshPause_));
      expanded = 0;
    }
    Item& top = stack.back();
    if (++top.i == top.noOfChildren) {
      stack.pop_back();
      continue;
    }
    VisualNode* u = top.n->getChild(na, top.i);
    if (u->getStatus() != UNDETERMINED && !u->hasOpenChildren()) continue;
    bool fresh = u->getStatus() == UNDETERMINED;
    int k = expand(u);
    if (fresh) ++expanded;
    if (t_->moveDuringSearch_) emit moveToNode(u, false);
    if (k > 0) {
      if (u->getStatus() == STOP) {
        if (!all_) break;
      } else {
        stack.push_back({u, -1, k});
      }
      deeper(static_cast<int>(stack.size()) + depth_);
    } else if (u->getStatus() == SOLVED) {
      // The GUI thread runs the solution inspectors while the searcher
      // waits; with nobody to show the solution to, the search goes on.
      if (t_->solutionWanted()) {
        emit solution(u->getSpace());
        (void)t_->solutionsDelivered_.load(std::memory_order_acquire);
      }
      if (!u->isRoot() && !t_->bab_) {
        QMutexLocker lay(&t_->layoutMutex_);
        u->deleteCopy();
      }
      sol = u;
      if (!all_) break;
    }
  }
  {
    QMutexLocker lay(&t_->layoutMutex_);
    start->dirtyUp(na);
  }
  t_->stopSearchFlag_ = false;
  t_->mutex_.unlock();

  t_->mutex_.lock();
  {
    QMutexLocker lay(&t_->layoutMutex_);
    t_->currentNode_->setMarked(false);
    t_->currentNode_ = sol != nullptr ? sol : start;
    t_->currentNode_->setMarked(true);
  }
  emit t_->statusChanged(t_->currentNode_, t_->stats_, true);
  updateCanvas();
  t_->mutex_.unlock();
  emit statusChanged(true);
  if (t_->finishedFlag_) emit searchFinished();
}

}  // namespace Tarvane::Sylvo
