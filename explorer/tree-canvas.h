// The tree canvas: the widget that owns the explorer's search tree (node
// store, root, best solution of branch and bound, current node, path,
// bookmarks, statistics, plug-ins), draws the visible part of it, maps mouse
// positions back to nodes, keeps scroll ranges and zoom in step with the
// layout, exports PDF and prints. Searches run in its SearcherThread.
//
// Two recursive mutexes: the tree mutex guards the tree and is held by the
// searcher for a whole search; the layout mutex guards layout, scale and
// painting. Where both are needed the tree mutex is taken first. The
// searcher propagates a node's space without the layout mutex and holds it
// while it adds the children, so a repaint never walks nodes (or a node
// block array) whose shape is being changed.
#pragma once

#include <QMutex>
#include <QTransform>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <QSlider>
#include <QString>
#include <QThread>
#include <QWidget>
#include <utility>
#include <vector>

#include "explorer/options.h"
#include "explorer/visual-node.h"

class QAbstractScrollArea;
class QTimeLine;

namespace Tarvane::Sylvo {

class TreeCanvas;

/// A recursive mutex on the C++ library's, which thread checkers see
/// through (the tests run under ThreadSanitizer); QMutexLocker takes it.
class RecursiveMutex {
public:
  void lock() { m_.lock(); }
  void unlock() { m_.unlock(); }
  bool tryLock() { return m_.try_lock(); }
  bool try_lock() { return m_.try_lock(); }

private:
  std::recursive_mutex m_;
};

/// Expands the tree below a node depth first in its own thread.
class SearcherThread : public QThread {
  Q_OBJECT
public:
  explicit SearcherThread(TreeCanvas* canvas) : t_(canvas) {}
  /// Starts a search from n (all: every solution; otherwise up to the next).
  void search(VisualNode* n, bool all);

signals:
  void update(int w, int h, int scale100);
  void statusChanged(bool finished);
  void scaleChanged(int percent);
  void solution(const Tarvane::Space* s);
  void moveToNode(Tarvane::Sylvo::VisualNode* n, bool finished);
  void searchFinished();

protected:
  void run() override;

private:
  /// Lays out and reports the new size (inside the tree mutex).
  void updateCanvas();
  TreeCanvas* t_;
  VisualNode* node_ = nullptr;
  int depth_ = 0;
  bool all_ = false;
};

class TreeCanvas : public QWidget {
  Q_OBJECT
  friend class SearcherThread;

public:
  /// Milliseconds from a search's refresh to the repaint that shows it; a
  /// running search also refreshes no more often than this.
  static constexpr int RefreshInterval = 15;

  TreeCanvas(Space* root, bool bab, QWidget* parent, const Options& opt = Options::def);
  ~TreeCanvas() override;

  void addDoubleClickInspector(Inspector* i) { clickInspectors_.emplace_back(i, false); }
  void addSolutionInspector(Inspector* i) { solutionInspectors_.emplace_back(i, false); }
  void addMoveInspector(Inspector* i) { moveInspectors_.emplace_back(i, false); }
  void addComparator(Comparator* c) { comparators_.emplace_back(c, false); }
  void activateDoubleClickInspector(int i, bool a) { setActive(clickInspectors_, i, a); }
  void activateSolutionInspector(int i, bool a);
  void activateMoveInspector(int i, bool a) { setActive(moveInspectors_, i, a); }
  void activateComparator(int i, bool a) { setActive(comparators_, i, a); }

  void setAutoHideFailed(bool b) { autoHideFailed_ = b; }
  bool getAutoHideFailed() const { return autoHideFailed_; }
  void setAutoZoom(bool b);
  bool getAutoZoom() const { return autoZoom_; }
  void setShowCopies(bool b) { showCopies_ = b; }
  bool getShowCopies() const { return showCopies_; }
  void setRefresh(int i) { refresh_ = i; }
  void setRefreshPause(int i) {
    refreshPause_ = i;
    if (i > 0) refresh_ = 1;
  }
  void setSmoothScrollAndZoom(bool b) { smoothScrollAndZoom_ = b; }
  bool getSmoothScrollAndZoom() const { return smoothScrollAndZoom_; }
  void setMoveDuringSearch(bool b) { moveDuringSearch_ = b; }
  bool getMoveDuringSearch() const { return moveDuringSearch_; }
  void setRecompDistances(int c_d, int a_d) {
    c_d_ = c_d;
    a_d_ = a_d;
  }
  int getCd() const { return c_d_; }
  int getAd() const { return a_d_; }

  /// Asks the searcher to stop and calls finalize on every plug-in; true
  /// when the owner may close now (otherwise searchFinished follows).
  bool finish();
  /// The node under the position of a mouse, context-menu or tool-tip
  /// event, or null.
  VisualNode* eventNode(QEvent* event);
  /// The node drawn at a canvas position, or null.
  VisualNode* nodeAt(QPoint p);
  /// Canvas position of the centre of n's figure.
  QPoint nodePosition(VisualNode* n);

  // Read access for the widget that hosts the canvas (and for tests). The
  // tree must not be used while a search runs.
  RecursiveMutex& treeMutex() { return mutex_; }
  /// Held by a running search around every change of the tree: whoever
  /// reads the tree during a search holds it.
  RecursiveMutex& layoutMutex() { return layoutMutex_; }
  NodeAllocator& allocator() { return *na_; }
  VisualNode* root() const { return root_; }
  VisualNode* currentNode() const { return currentNode_; }
  VisualNode* pathHead() const { return pathHead_; }
  const Statistics& statistics() const { return stats_; }
  const std::vector<VisualNode*>& bookmarks() const { return bookmarks_; }
  bool isBab() const { return curBest_ != nullptr; }
  const BestNode* best() const { return curBest_; }
  double scale() const { return scale_; }
  bool compareMode() const { return compareNodes_; }
  /// Whether a smooth zoom or centring is under way.
  bool animating() const;
  bool searching() const { return searcher_.isRunning(); }
  /// Whether a solution found by a search must be shown to someone: an
  /// active solution inspector or a receiver of solution(). Read by the
  /// searcher, which otherwise does not wait for the GUI thread at each
  /// solution.
  bool solutionWanted() const { return activeSolutionInspectors_ > 0 || solutionReceivers_ > 0; }
  /// Adds delta to the count of solution() receivers: a widget that relays
  /// solution() to a signal of its own takes its relay back (-1) and counts
  /// the receivers of its own signal instead.
  void countSolutionReceivers(int delta) { solutionReceivers_ += delta; }
  /// The solution navNextSol(back) would move to, or null.
  VisualNode* nextSolution(bool back);
  /// Exports n's subtree to file as one PDF page; false when the file
  /// cannot be written.
  bool exportNodePDF(VisualNode* n, const QString& file);
  /// Toggles the bookmark of the current node; an empty name becomes
  /// "Node k" (k the new number of bookmarks).
  void bookmarkNode(const QString& name);

  QSlider* scaleBar;

signals:
  void scaleChanged(int);
  void autoZoomChanged(bool);
  void contextMenu(QContextMenuEvent*);
  void statusChanged(Tarvane::Sylvo::VisualNode*, const Tarvane::Sylvo::Statistics&, bool);
  void addedBookmark(const QString& name);
  void removedBookmark(int idx);
  void solution(const Tarvane::Space*);
  void searchFinished();

public slots:
  void searchAll();
  void searchOne();
  void stopSearch();
  void reset();
  void toggleHidden();
  void hideFailed();
  void unhideAll();
  void toggleStop();
  void unstopAll();
  void labelBranches();
  void labelPath();
  void inspectCurrentNode(bool fix = true, int inspectorNum = -1);
  void inspectBeforeFP() { inspectCurrentNode(false, -1); }
  void inspectSolution(const Tarvane::Space* s);
  void setCurrentNode(Tarvane::Sylvo::VisualNode* n, bool finished = true, bool update = true);
  void navUp();
  void navDown();
  void navLeft();
  void navRight();
  void navRoot();
  void navNextSol(bool back = false);
  void navPrevSol() { navNextSol(true); }
  void bookmarkNode();
  void setPath();
  void inspectPath();
  void startCompareNodes();
  void startCompareNodesBeforeFP();
  void emitStatusChanged();

  void update();
  void layoutDone(int w, int h, int scale100);
  void statusChanged(bool finished);
  void scaleTree(int percent, int x = -1, int y = -1);
  void zoomToFit();
  void centerCurrentNode();
  void scroll(int frame);
  void scroll();
  void exportPDF();
  void exportWholeTreePDF();
  void exportNodePDF(Tarvane::Sylvo::VisualNode* n);
  void print();
  void resizeToOuter();

protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  bool event(QEvent* e) override;
  void timerEvent(QTimerEvent* e) override;
  void connectNotify(const QMetaMethod& signal) override;
  void disconnectNotify(const QMetaMethod& signal) override;

private:
  template <class T>
  static void setActive(std::vector<std::pair<T*, bool>>& v, int i, bool a) {
    if (i >= 0 && i < static_cast<int>(v.size())) v[i].second = a;
  }
  QAbstractScrollArea* area() const;
  int hValue() const;
  int vValue() const;
  void setRanges();
  /// Zooms to percent, animated when smooth scrolling and zooming is on.
  void zoomTo(int percent);
  /// The solution inspectors, then the receivers of solution(), see s.
  void deliverSolution(const Tarvane::Space* s);
  /// A space of its own for n (working space taken or stored copy cloned).
  Space* spaceOf(VisualNode* n);
  /// A clone of n's parent committed to n's alternative, or null at the root.
  Space* spaceBeforeFP(VisualNode* n);
  int depthOf(const VisualNode* n) const;
  /// Horizontal offset of the drawing when the tree is narrower than the view.
  int drawOffset() const;
  /// From tree units to widget pixels at the current scale and scroll.
  QTransform viewTransform() const;
  /// The signature of the picture a full repaint would show now (layout
  /// mutex held).
  std::size_t viewSignature();
  void buildTree(Space* s);
  /// Applies op to the current node under both locks, then repaints, centres
  /// the current node and reports the new status.
  template <class Op>
  void changeCurrentNode(Op op);

  RecursiveMutex mutex_;
  RecursiveMutex layoutMutex_;
  SearcherThread searcher_;
  // Written by the GUI thread, read by the searcher before each step.
  std::atomic<bool> stopSearchFlag_{false};
  std::atomic<bool> finishedFlag_{false};
  // Qt orders the searcher's end before QThread::wait returns, and the GUI
  // thread's inspection of a solution before the blocking signal returns,
  // through its own locks, which thread checkers do not see; these two
  // release/acquire pairs state the same order where they can see it.
  std::atomic<unsigned> searchesEnded_{0};
  std::atomic<unsigned> solutionsDelivered_{0};
  // Set by the searcher when it reports a refresh, cleared when the GUI
  // thread has taken it in.
  std::atomic<bool> refreshPending_{false};
  // Kept by the GUI thread, read by the searcher at each solution.
  std::atomic<int> activeSolutionInspectors_{0};
  std::atomic<int> solutionReceivers_{0};
  NodeAllocator* na_ = nullptr;
  VisualNode* root_ = nullptr;
  BestNode* curBest_ = nullptr;
  VisualNode* currentNode_ = nullptr;
  VisualNode* pathHead_ = nullptr;
  std::vector<std::pair<Inspector*, bool>> clickInspectors_;
  std::vector<std::pair<Inspector*, bool>> solutionInspectors_;
  std::vector<std::pair<Inspector*, bool>> moveInspectors_;
  std::vector<std::pair<Comparator*, bool>> comparators_;
  std::vector<VisualNode*> bookmarks_;
  bool compareNodes_ = false;
  bool compareNodesBeforeFP_ = false;
  Statistics stats_;
  double scale_ = 1.0;
  int xtrans_ = 0;
  bool autoHideFailed_ = true;
  bool autoZoom_ = false;
  bool showCopies_ = false;
  int refresh_ = 500;
  int refreshPause_ = 0;
  bool smoothScrollAndZoom_ = false;
  bool moveDuringSearch_ = false;
  int c_d_;
  int a_d_;
  bool bab_;
  // Smooth zoom drives the scale bar, smooth centring the scroll bars from
  // the source to the target values.
  QTimeLine* zoomTimeLine_;
  QTimeLine* scrollTimeLine_;
  int targetX_ = 0, sourceX_ = 0, targetY_ = 0, sourceY_ = 0;
  int targetW_ = 0, targetH_ = 0, targetScale_ = 100;
  int layoutDoneTimerId_ = 0;
  // The signature of the picture the last full repaint left in the widget.
  std::size_t shownSignature_ = 0;
  bool shownValid_ = false;
};

}  // namespace Tarvane::Sylvo

Q_DECLARE_METATYPE(Tarvane::Sylvo::Statistics)
