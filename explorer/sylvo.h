// The explorer widget: the tree canvas in a scroll area with its scale bar
// and zoom button, an action with a keyboard shortcut for every canvas
// operation, the context menu, the plug-in and bookmark menus, and the rules
// that enable each action for the current node and while a search runs.
#pragma once

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

#include "explorer/node-stats.h"
#include "explorer/options.h"
#include "explorer/tree-canvas.h"

namespace Tarvane::Sylvo {

class Sylvo : public QWidget {
  Q_OBJECT
public:
  Sylvo(Space* root, bool bab, QWidget* parent, const Options& opt = Options::def);
  ~Sylvo() override;

  void addSolutionInspector(Inspector* i);
  void addDoubleClickInspector(Inspector* i);
  void addMoveInspector(Inspector* i);
  void addComparator(Comparator* c);

  bool finish() { return canvas->finish(); }
  void setAutoHideFailed(bool b) { canvas->setAutoHideFailed(b); }
  bool getAutoHideFailed() const { return canvas->getAutoHideFailed(); }
  void setAutoZoom(bool b) { canvas->setAutoZoom(b); }
  bool getAutoZoom() const { return canvas->getAutoZoom(); }
  void setRefresh(int i) { canvas->setRefresh(i); }
  void setRefreshPause(int i) { canvas->setRefreshPause(i); }
  void setSmoothScrollAndZoom(bool b) { canvas->setSmoothScrollAndZoom(b); }
  bool getSmoothScrollAndZoom() const { return canvas->getSmoothScrollAndZoom(); }
  void setMoveDuringSearch(bool b) { canvas->setMoveDuringSearch(b); }
  bool getMoveDuringSearch() const { return canvas->getMoveDuringSearch(); }
  void setRecompDistances(int c_d, int a_d) { canvas->setRecompDistances(c_d, a_d); }
  int getCd() const { return canvas->getCd(); }
  int getAd() const { return canvas->getAd(); }
  void setShowCopies(bool b) { canvas->setShowCopies(b); }
  bool getShowCopies() const { return canvas->getShowCopies(); }

  TreeCanvas* canvas = nullptr;
  QMenu* contextMenu;
  QMenu* bookmarksMenu;
  QMenu* solutionInspectorMenu;
  QMenu* doubleClickInspectorMenu;
  QMenu* moveInspectorMenu;
  QMenu* comparatorMenu;
  QMenu* inspectMenu;
  QMenu* inspectBeforeFPMenu;
  QToolButton* autoZoomButton;
  NodeStatInspector* nodeStatInspector;

  QAction* inspect;
  QAction* inspectBeforeFP;
  QAction* stop;
  QAction* reset;
  QAction* navUp;
  QAction* navDown;
  QAction* navLeft;
  QAction* navRight;
  QAction* navRoot;
  QAction* navNextSol;
  QAction* navPrevSol;
  QAction* searchNext;
  QAction* searchAll;
  QAction* toggleHidden;
  QAction* hideFailed;
  QAction* unhideAll;
  QAction* labelBranches;
  QAction* labelPath;
  QAction* toggleStop;
  QAction* unstopAll;
  QAction* zoomToFit;
  QAction* center;
  QAction* exportPDF;
  QAction* exportWholeTreePDF;
  QAction* print;
  QAction* bookmarkNode;
  QAction* compareNode;
  QAction* compareNodeBeforeFP;
  QAction* setPath;
  QAction* inspectPath;
  QAction* showNodeStats;

  QActionGroup* solutionInspectorGroup;
  QActionGroup* doubleClickInspectorGroup;
  QActionGroup* moveInspectorGroup;
  QActionGroup* comparatorGroup;
  QActionGroup* bookmarksGroup;
  QActionGroup* inspectGroup;
  QActionGroup* inspectBeforeFPGroup;

signals:
  void solution(const Tarvane::Space*);
  void searchFinished();
  void statusChanged(const Tarvane::Sylvo::Statistics&, bool finished);

public slots:
  void showStats();
  void selectSolutionInspector(QAction* a);
  void selectDoubleClickInspector(QAction* a);
  void selectMoveInspector(QAction* a);
  void selectComparator(QAction* a);
  void inspectWithAction(QAction* a);
  void inspectBeforeFPWithAction(QAction* a);
  void populateInspectors();
  void addBookmark(const QString& name);
  void removeBookmark(int idx);
  void populateBookmarksMenu();
  void selectBookmark(QAction* a);
  void on_canvas_contextMenu(QContextMenuEvent* e);
  void on_canvas_statusChanged(Tarvane::Sylvo::VisualNode* n, const Tarvane::Sylvo::Statistics& stats, bool finished);

protected:
  void resizeEvent(QResizeEvent* e) override;
  // The receivers of the widget's solution signal count as the canvas's
  // (a search waits for the GUI thread at each solution only for them).
  void connectNotify(const QMetaMethod& signal) override;
  void disconnectNotify(const QMetaMethod& signal) override;

private:
  QAction* makeAction(const char* text, const char* shortcut);
  /// Adds an inspector to all three inspector kinds, inactive.
  void addInspector(Inspector* i);
  static void rebuildMenu(QMenu* m, QActionGroup* g);
  QAction* solutionInspectorNone;
  QAction* doubleClickInspectorNone;
  QAction* moveInspectorNone;
  QAction* comparatorNone;
  QAction* bookmarksNone;
};

}  // namespace Tarvane::Sylvo
