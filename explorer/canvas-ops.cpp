// The tree operations of the canvas: starting and stopping searches,
// expansion and inspection of the current node, navigation, hiding, labels,
// stop marks, bookmarks, the marked path, comparison and reset. Each takes
// the tree mutex, so it waits for a running search.
#include <QApplication>
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QMouseEvent>
#include <QMutexLocker>
#include <memory>

#include "explorer/tree-canvas.h"

namespace Tarvane::Sylvo {

namespace {

// Reports an exception thrown by an inspector or comparator, naming its kind and its index in its
// list, then stops the program through qFatal, which never returns.
[[noreturn]] void plugin_failed(const char* kind, int i, const Exception& e) {
  qFatal("Exception in %s %d: %s.\n Stopping.", kind, i, e.what());
}

}  // namespace

// searchAll and searchOne differ only in the flag they pass to the searcher; both start from the
// current node while holding the tree mutex.
void TreeCanvas::searchAll() {
  QMutexLocker tree(&mutex_);
  searcher_.search(currentNode_, true);
}

void TreeCanvas::searchOne() {
  QMutexLocker tree(&mutex_);
  searcher_.search(currentNode_, false);
}

// Unlike the other operations this takes no tree mutex, so it can be called while a search holds
// it. It starts the 15 ms timer only when none is running, since a zero id means no timer.
void TreeCanvas::stopSearch() {
  stopSearchFlag_ = true;
  if (layoutDoneTimerId_ == 0) layoutDoneTimerId_ = startTimer(15);
}

// Can be called more than once. The first call sets both flags and finalizes every click, solution
// and move inspector and every comparator, then reports whether the searcher has stopped. A later
// call returns true at once without asking the searcher.
bool TreeCanvas::finish() {
  if (finishedFlag_) return true;
  stopSearchFlag_ = true;
  finishedFlag_ = true;
  for (auto& i : clickInspectors_) i.first->finalize();
  for (auto& i : solutionInspectors_) i.first->finalize();
  for (auto& i : moveInspectors_) i.first->finalize();
  for (auto& c : comparators_) c.first->finalize();
  return !searcher_.isRunning();
}

// Shared body of the hide, stop and label operations. The layout mutex is nested inside the tree
// mutex and released before the repaint, the centring and the status signal.
template <class Op>
void TreeCanvas::changeCurrentNode(Op op) {
  QMutexLocker tree(&mutex_);
  {
    QMutexLocker lay(&layoutMutex_);
    op(*currentNode_);
  }
  update();
  centerCurrentNode();
  emit statusChanged(currentNode_, stats_, true);
}

void TreeCanvas::toggleHidden() {
  changeCurrentNode([&](VisualNode& n) { n.toggleHidden(*na_); });
}

void TreeCanvas::hideFailed() {
  changeCurrentNode([&](VisualNode& n) { n.hideFailed(*na_, false); });
}

void TreeCanvas::unhideAll() {
  changeCurrentNode([&](VisualNode& n) { n.unhideAll(*na_); });
}

void TreeCanvas::toggleStop() {
  changeCurrentNode([&](VisualNode& n) { n.toggleStop(*na_); });
}

void TreeCanvas::unstopAll() {
  changeCurrentNode([&](VisualNode& n) { n.unstopAll(*na_); });
}

void TreeCanvas::labelBranches() {
  changeCurrentNode([&](VisualNode& n) { n.labelBranches(*na_, curBest_, c_d_, a_d_); });
}

void TreeCanvas::labelPath() {
  changeCurrentNode([&](VisualNode& n) { n.labelPath(*na_, curBest_, c_d_, a_d_); });
}

// The layout mutex guards acquireSpace, which may rebuild the node's space. A null result means
// the node has no space; otherwise the caller owns the returned clone, which is why callers wrap
// it in a unique_ptr.
Space* TreeCanvas::spaceOf(VisualNode* n) {
  QMutexLocker lay(&layoutMutex_);
  n->acquireSpace(*na_, curBest_, c_d_, a_d_);
  Space* s = n->getSpace();
  // The node keeps its own space (a solution keeps it for branch and
  // bound, a working space for its children); the caller gets a clone.
  return s == nullptr ? nullptr : s->clone();
}

// Rebuilds n's state from its parent: it clones the parent's space and, if that space is still
// branching and the parent has a choice, commits n's alternative. The root has no parent, so it
// yields null. The caller owns the result.
Space* TreeCanvas::spaceBeforeFP(VisualNode* n) {
  if (n->isRoot()) return nullptr;
  VisualNode* p = n->getParent(*na_);
  Space* s = spaceOf(p);
  if (s == nullptr) return nullptr;
  if (s->status() == SS_BRANCH && p->getChoice() != nullptr) s->commit(*p->getChoice(), n->getAlternative(*na_));
  return s;
}

// A hidden node is only unhidden. An undetermined node is expanded and shown to the enabled move
// inspectors. A determined node is shown to click inspectors, either as its full space (fix) or as
// rebuilt by spaceBeforeFP. inspectorNum -1 selects every enabled click inspector; any other value
// selects just that index, whether or not it is enabled.
void TreeCanvas::inspectCurrentNode(bool fix, int inspectorNum) {
  QMutexLocker tree(&mutex_);
  VisualNode* n = currentNode_;
  if (n->isHidden()) {
    toggleHidden();
    return;
  }
  int kids = 0;
  if (n->getStatus() == UNDETERMINED) {
    try {
      {
        QMutexLocker lay(&layoutMutex_);
        kids = n->getNumberOfChildNodes(*na_, curBest_, stats_, c_d_, a_d_);
      }
      // The maximum depth counts the new children's level. For example, a node at depth 3 that
      // gets 2 children raises maxDepth to at least 4.
      stats_.maxDepth = std::max(stats_.maxDepth, depthOf(n) + (kids > 0 ? 1 : 0));
      if (n->getStatus() == SOLVED) deliverSolution(n->getSpace());
    } catch (const Exception& e) {
      qFatal("Exception: %s.\n Stopping.", e.what());
    }
    emit statusChanged(currentNode_, stats_, true);
    for (int i = 0; i < static_cast<int>(moveInspectors_.size()); ++i) {
      if (!moveInspectors_[i].second) continue;
      std::unique_ptr<Space> s;
      const Space* view = n->getSpace();
      // A failed non-root node is shown through a fresh clone from spaceOf. Any other node is
      // shown its own space directly, and nothing is shown when that space is null.
      if (n->getStatus() == FAILED && !n->isRoot()) {
        s.reset(spaceOf(n));
        view = s.get();
      }
      try {
        if (view != nullptr) moveInspectors_[i].first->inspect(*view);
      } catch (const Exception& e) {
        plugin_failed("move inspector", i, e);
      }
    }
    // Without branch and bound, a solved non-root node drops its copy once the inspectors have
    // seen it.
    if (n->getStatus() == SOLVED && !n->isRoot() && !bab_) {
      QMutexLocker lay(&layoutMutex_);
      n->deleteCopy();
    }
  } else {
    std::unique_ptr<Space> s;
    try {
      if (fix) {
        // A failed root has nothing to inspect. This return skips the dirtyUp and the repaint
        // below.
        if (n->isRoot() && n->getStatus() == FAILED) return;
        s.reset(spaceOf(n));
        // A solved node whose clone has not yet reached SS_SOLVED is finished by a depth-first
        // engine. Its first solution replaces the clone, and if the engine finds none, s becomes
        // null and nothing is inspected.
        if (s != nullptr && n->getStatus() == SOLVED && s->status() != SS_SOLVED) {
          std::unique_ptr<Search::Engine> e(Search::dfsengine(s.get(), Search::Options()));
          s.reset(e->next());
        }
      } else {
        s.reset(spaceBeforeFP(n));
      }
    } catch (const Exception& e) {
      qFatal("Exception: %s.\n Stopping.", e.what());
    }
    if (s != nullptr) {
      for (int i = 0; i < static_cast<int>(clickInspectors_.size()); ++i) {
        // For example, -1 picks inspectors 0 and 2 if only those are enabled, while 1 picks
        // inspector 1 alone.
        if (inspectorNum == -1 ? !clickInspectors_[i].second : i != inspectorNum) continue;
        try {
          clickInspectors_[i].first->inspect(*s);
        } catch (const Exception& e) {
          plugin_failed("double click inspector", i, e);
        }
      }
    }
  }
  {
    QMutexLocker lay(&layoutMutex_);
    currentNode_->dirtyUp(*na_);
  }
  update();
  if (kids > 0) centerCurrentNode();
}

// The clone is made lazily, so no copy is made when no solution inspector is enabled. All enabled
// inspectors share that one clone, so later ones see any changes made by earlier ones.
void TreeCanvas::inspectSolution(const Space* s) {
  std::unique_ptr<Space> u;
  for (int i = 0; i < static_cast<int>(solutionInspectors_.size()); ++i) {
    if (!solutionInspectors_[i].second) continue;
    try {
      if (u == nullptr) u.reset(s->clone());
      solutionInspectors_[i].first->inspect(*u);
    } catch (const Exception& e) {
      plugin_failed("solution inspector", i, e);
    }
  }
}

// When finished is set, the tree mutex is locked here for the whole call. Move inspectors run only
// when update is set and n is a new, visible, determined node, and they share one clone. A null n
// changes nothing.
void TreeCanvas::setCurrentNode(VisualNode* n, bool finished, bool update) {
  if (finished) mutex_.lock();
  if (update && n != nullptr && n != currentNode_ && !n->isHidden() && n->getStatus() != UNDETERMINED) {
    std::unique_ptr<Space> s;
    for (int i = 0; i < static_cast<int>(moveInspectors_.size()); ++i) {
      if (!moveInspectors_[i].second) continue;
      try {
        if (s == nullptr) s.reset(spaceOf(n));
        if (s != nullptr) moveInspectors_[i].first->inspect(*s);
      } catch (const Exception& e) {
        plugin_failed("move inspector", i, e);
      }
    }
  }
  if (n != nullptr) {
    {
      QMutexLocker lay(&layoutMutex_);
      currentNode_->setMarked(false);
      currentNode_ = n;
      n->setMarked(true);
    }
    emit statusChanged(n, stats_, finished);
    if (update) {
      compareNodes_ = false;
      setCursor(Qt::ArrowCursor);
      // The parameter named update hides the member function, so the repaint is called through
      // QWidget.
      QWidget::update();
    }
  }
  if (finished) mutex_.unlock();
}

// ---- navigation ---------------------------------------------------------

void TreeCanvas::navUp() {
  QMutexLocker tree(&mutex_);
  if (VisualNode* p = currentNode_->getParent(*na_)) {
    setCurrentNode(p);
    centerCurrentNode();
  }
}

void TreeCanvas::navDown() {
  QMutexLocker tree(&mutex_);
  VisualNode* n = currentNode_;
  NodeStatus s = n->getStatus();
  // Only a visible branch or stop node that has children can be entered.
  if (n->isHidden() || (s != BRANCH && s != STOP && s != UNSTOP) || n->getNumberOfChildren() == 0) return;
  // A negative path alternative means no child is on the marked path, so the walk takes the first
  // child instead.
  int alt = n->getPathAlternative(*na_);
  setCurrentNode(n->getChild(*na_, alt < 0 ? 0 : alt));
  centerCurrentNode();
}

void TreeCanvas::navLeft() {
  QMutexLocker tree(&mutex_);
  VisualNode* p = currentNode_->getParent(*na_);
  if (p == nullptr) return;
  int alt = currentNode_->getAlternative(*na_);
  if (alt > 0) {
    setCurrentNode(p->getChild(*na_, alt - 1));
    centerCurrentNode();
  }
}

void TreeCanvas::navRight() {
  QMutexLocker tree(&mutex_);
  VisualNode* p = currentNode_->getParent(*na_);
  if (p == nullptr) return;
  int alt = currentNode_->getAlternative(*na_);
  // For example, with 3 children, the node at alternative 2 has no right sibling, so nothing
  // happens.
  if (alt + 1 < p->getNumberOfChildren()) {
    setCurrentNode(p->getChild(*na_, alt + 1));
    centerCurrentNode();
  }
}

void TreeCanvas::navRoot() {
  QMutexLocker tree(&mutex_);
  setCurrentNode(root_);
  centerCurrentNode();
}

// Finds the next solved node in pre-order (back: reverse pre-order). It enters only subtrees that
// are visible, have children and have solved children. The root and the current node are skipped,
// and null means the end of the tree was reached.
VisualNode* TreeCanvas::nextSolution(bool back) {
  QMutexLocker tree(&mutex_);
  NodeAllocator& na = *na_;
  VisualNode* n = currentNode_;
  auto enterable = [](VisualNode* m) {
    return !m->isHidden() && m->getNumberOfChildren() > 0 && m->hasSolvedChildren();
  };
  // Descends into m as far as the walk allows: forward to the first child,
  // backward to the last; returns the deepest node reached.
  auto descend = [&](VisualNode* m) {
    while (enterable(m)) m = m->getChild(na, back ? m->getNumberOfChildren() - 1 : 0);
    return m;
  };
  // Forward, the current node's own subtree comes first. Backward, or when the node cannot be
  // entered, the walk climbs to a sibling.
  if (!back && enterable(n)) {
    n = n->getChild(na, 0);
  } else {
    // Climb until a sibling in the walk's direction exists.
    for (;;) {
      if (n->isRoot()) return nullptr;
      VisualNode* p = n->getParent(na);
      int alt = n->getAlternative(na);
      int next = back ? alt - 1 : alt + 1;
      if (next >= 0 && next < p->getNumberOfChildren()) {
        n = p->getChild(na, next);
        if (back) n = descend(n);
        break;
      }
      n = p;
      // In reverse pre-order a parent follows its children, so a solved parent reached while
      // climbing is the answer.
      if (back && n->getStatus() == SOLVED) return n;
    }
  }
  // Walk on in pre-order (or reverse pre-order) until a solution.
  for (;;) {
    if (n->getStatus() == SOLVED && n != currentNode_ && !n->isRoot()) return n;
    if (!back && enterable(n)) {
      n = n->getChild(na, 0);
      continue;
    }
    for (;;) {
      if (n->isRoot()) return nullptr;
      VisualNode* p = n->getParent(na);
      int alt = n->getAlternative(na);
      int next = back ? alt - 1 : alt + 1;
      if (next >= 0 && next < p->getNumberOfChildren()) {
        n = p->getChild(na, next);
        if (back) n = descend(n);
        break;
      }
      n = p;
    }
  }
}

void TreeCanvas::navNextSol(bool back) {
  QMutexLocker tree(&mutex_);
  if (VisualNode* n = nextSolution(back)) {
    setCurrentNode(n);
    centerCurrentNode();
  }
}

// ---- bookmarks, path, comparison ---------------------------------------

void TreeCanvas::bookmarkNode() {
  QMutexLocker tree(&mutex_);
  if (currentNode_->isBookmarked()) {
    // A node that is already bookmarked is unbookmarked without a dialog. Cancelling the dialog
    // only repaints.
    bookmarkNode(QString());
    return;
  }
  bool ok = false;
  QString text = QInputDialog::getText(this, "Add bookmark", "Name:", QLineEdit::Normal, "", &ok);
  if (ok) {
    bookmarkNode(text);
  } else {
    update();
  }
}

void TreeCanvas::bookmarkNode(const QString& name) {
  QMutexLocker tree(&mutex_);
  if (currentNode_->isBookmarked()) {
    // The index is taken before the erase, so it is the position the removal signal reports.
    auto it = std::find(bookmarks_.begin(), bookmarks_.end(), currentNode_);
    int idx = static_cast<int>(it - bookmarks_.begin());
    currentNode_->setBookmarked(false);
    if (it != bookmarks_.end()) bookmarks_.erase(it);
    emit removedBookmark(idx);
  } else {
    currentNode_->setBookmarked(true);
    bookmarks_.push_back(currentNode_);
    // An empty name becomes "Node k", where k is the new count. For example, the third bookmark is
    // named "Node 3".
    emit addedBookmark(name.isEmpty() ? QString("Node ") + QString::number(bookmarks_.size()) : name);
  }
  {
    QMutexLocker lay(&layoutMutex_);
    currentNode_->dirtyUp(*na_);
  }
  update();
}

void TreeCanvas::setPath() {
  QMutexLocker tree(&mutex_);
  if (pathHead_ == currentNode_) return;
  {
    QMutexLocker lay(&layoutMutex_);
    // The old head's path is cleared before the new head's path is set, all under the layout
    // mutex.
    pathHead_->unPathUp(*na_);
    pathHead_ = currentNode_;
    currentNode_->pathUp(*na_);
    currentNode_->dirtyUp(*na_);
  }
  update();
}

// Walks from the root down the marked path, showing each node to all enabled click inspectors and
// leaving the path's head current. Nothing is inspected when the root is not on the path.
void TreeCanvas::inspectPath() {
  QMutexLocker tree(&mutex_);
  setCurrentNode(root_);
  if (root_->isOnPath()) {
    inspectCurrentNode(true, -1);
    // The walk stops when the current node reports a negative path alternative.
    for (int alt = currentNode_->getPathAlternative(*na_); alt >= 0; alt = currentNode_->getPathAlternative(*na_)) {
      setCurrentNode(currentNode_->getChild(*na_, alt));
      inspectCurrentNode(true, -1);
    }
  }
  update();
}

// Arms the next left click in mousePressEvent. The BeforeFP variant shows the clicked node as
// spaceBeforeFP rebuilds it.
void TreeCanvas::startCompareNodes() {
  QMutexLocker tree(&mutex_);
  compareNodes_ = true;
  compareNodesBeforeFP_ = false;
  setCursor(QCursor(Qt::CrossCursor));
}

void TreeCanvas::startCompareNodesBeforeFP() {
  QMutexLocker tree(&mutex_);
  compareNodes_ = true;
  compareNodesBeforeFP_ = true;
  setCursor(QCursor(Qt::CrossCursor));
}

void TreeCanvas::emitStatusChanged() { emit statusChanged(currentNode_, stats_, true); }

// ---- reset --------------------------------------------------------------

void TreeCanvas::reset() {
  QMutexLocker tree(&mutex_);
  // The root's space is taken before the allocator is deleted, because spaceOf needs it. A failed
  // root gives null.
  Space* s = root_->getStatus() == FAILED ? nullptr : spaceOf(root_);
  {
    QMutexLocker lay(&layoutMutex_);
    delete na_;
    delete curBest_;
    buildTree(s);
  }
  // Bookmarks are removed from the last one down, so each emitted index is still valid in the
  // receiver's list. For example, with 3 bookmarks it emits 2, 1, then 0.
  for (int i = static_cast<int>(bookmarks_.size()) - 1; i >= 0; --i) emit removedBookmark(i);
  bookmarks_.clear();
  emit scaleChanged(100);
  emit statusChanged(currentNode_, stats_, true);
  update();
}

// ---- mouse --------------------------------------------------------------

void TreeCanvas::mousePressEvent(QMouseEvent* e) {
  // tryLock lets the UI skip the click rather than block while a search holds the tree mutex. This
  // applies to all three mouse handlers.
  if (!mutex_.tryLock()) return;
  if (e->button() == Qt::LeftButton) {
    VisualNode* n = eventNode(e);
    if (!compareNodes_) {
      setCurrentNode(n);
    } else if (n != nullptr && n->getStatus() != UNDETERMINED && currentNode_->getStatus() != UNDETERMINED) {
      std::unique_ptr<Space> s1, s2;
      for (int i = 0; i < static_cast<int>(comparators_.size()); ++i) {
        if (!comparators_[i].second) continue;
        try {
          if (s1 == nullptr) {
            s1.reset(spaceOf(currentNode_));
            s2.reset(compareNodesBeforeFP_ && !n->isRoot() ? spaceBeforeFP(n) : spaceOf(n));
          }
          if (s1 != nullptr && s2 != nullptr) comparators_[i].first->compare(*s1, *s2);
        } catch (const Exception& ex) {
          plugin_failed("comparator", i, ex);
        }
      }
    }
    // Any left click ends compare mode, even one on empty canvas.
    compareNodes_ = false;
    setCursor(QCursor(Qt::ArrowCursor));
    if (n != nullptr) e->accept();
  }
  mutex_.unlock();
}

void TreeCanvas::mouseDoubleClickEvent(QMouseEvent* e) {
  if (!mutex_.tryLock()) return;
  // Qt delivers a press before a double click, so the node was already made current by
  // mousePressEvent.
  if (e->button() == Qt::LeftButton && eventNode(e) == currentNode_ && currentNode_ != nullptr) {
    inspectCurrentNode(true, -1);
    e->accept();
  }
  mutex_.unlock();
}

void TreeCanvas::contextMenuEvent(QContextMenuEvent* e) {
  if (!mutex_.tryLock()) return;
  if (VisualNode* n = eventNode(e)) {
    setCurrentNode(n);
    emit contextMenu(e);
    e->accept();
  }
  mutex_.unlock();
}

}  // namespace Tarvane::Sylvo
