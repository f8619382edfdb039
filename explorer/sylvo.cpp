// The explorer widget: actions, menus, plug-ins, bookmarks and the enabling
// rules.
#include "explorer/sylvo.h"

#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QMetaMethod>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace Tarvane::Sylvo {

namespace {

/// The zoom-to-fit icon, drawn rather than loaded: a square frame with four
/// arrows pointing to its corners.
QIcon zoom_to_fit_icon() {
  QPixmap pm(22, 22);
  // The transparent fill lets the tool button's background show around the drawing; the 15-pixel
  // frame starting at 3.5 leaves a margin of three and a half pixels on each side of the 22-pixel
  // icon.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 40, 40), 1.5));
  p.drawRect(QRectF(3.5, 3.5, 15, 15));
  p.setPen(QPen(QColor(0, 92, 161), 1.5));
  p.drawLine(QPointF(7, 7), QPointF(15, 15));
  p.drawLine(QPointF(15, 7), QPointF(7, 15));
  return QIcon(pm);
}

// Position of a among g's actions, or -1 if it is not there; the select handlers pass this
// position straight to the canvas, so a group's actions must stay in the order the canvas received
// its plug-ins.
int index_in(QActionGroup* g, QAction* a) { return static_cast<int>(g->actions().indexOf(a)); }

}  // namespace

QAction* Sylvo::makeAction(const char* text, const char* shortcut) {
  auto* a = new QAction(tr(text), this);
  a->setShortcut(QKeySequence(shortcut));
  return a;
}

Sylvo::Sylvo(Space* root, bool bab, QWidget* parent, const Options& opt) : QWidget(parent) {
  auto* layout = new QGridLayout(this);
  auto* scrollArea = new QAbstractScrollArea(this);
  scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scrollArea->setAutoFillBackground(true);
  QPalette pal = scrollArea->palette();
  pal.setColor(QPalette::Window, Qt::white);
  scrollArea->setPalette(pal);

  // The canvas fills the scroll area's viewport through a margin-free layout, and both scroll bars
  // call its scroll() whenever their value changes.
  canvas = new TreeCanvas(root, bab, scrollArea->viewport(), opt);
  canvas->setPalette(pal);
  canvas->setObjectName("canvas");
  connect(scrollArea->horizontalScrollBar(), &QScrollBar::valueChanged, canvas, qOverload<>(&TreeCanvas::scroll));
  connect(scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, canvas, qOverload<>(&TreeCanvas::scroll));
  auto* sa_layout = new QVBoxLayout();
  sa_layout->setContentsMargins(0, 0, 0, 0);
  sa_layout->addWidget(canvas);
  scrollArea->viewport()->setLayout(sa_layout);

  connect(canvas, &TreeCanvas::searchFinished, this, &Sylvo::searchFinished);
  // The relay alone shows solutions to nobody (see connectNotify).
  connect(canvas, &TreeCanvas::solution, this, &Sylvo::solution);
  // Takes back the count for the relay connection just made, so the canvas counts only receivers
  // of Sylvo::solution, which connectNotify adds one by one.
  canvas->countSolutionReceivers(-1);

  autoZoomButton = new QToolButton(this);
  autoZoomButton->setCheckable(true);
  autoZoomButton->setIcon(zoom_to_fit_icon());

  nodeStatInspector = new NodeStatInspector(this);

  inspect = makeAction("Inspect", "Return");
  // The plain Inspect action passes -1 as the index, where the per-inspector actions of
  // inspectGroup pass their position (see inspectWithAction).
  connect(inspect, &QAction::triggered, canvas, [this] { canvas->inspectCurrentNode(true, -1); });
  inspectBeforeFP = makeAction("Inspect before fixpoint", "Ctrl+Return");
  connect(inspectBeforeFP, &QAction::triggered, canvas, &TreeCanvas::inspectBeforeFP);
  stop = makeAction("Stop search", "Esc");
  connect(stop, &QAction::triggered, canvas, &TreeCanvas::stopSearch);
  reset = makeAction("Reset", "Ctrl+R");
  connect(reset, &QAction::triggered, canvas, &TreeCanvas::reset);
  navUp = makeAction("Up", "Up");
  connect(navUp, &QAction::triggered, canvas, &TreeCanvas::navUp);
  navDown = makeAction("Down", "Down");
  connect(navDown, &QAction::triggered, canvas, &TreeCanvas::navDown);
  navLeft = makeAction("Left", "Left");
  connect(navLeft, &QAction::triggered, canvas, &TreeCanvas::navLeft);
  navRight = makeAction("Right", "Right");
  connect(navRight, &QAction::triggered, canvas, &TreeCanvas::navRight);
  navRoot = makeAction("Root", "R");
  connect(navRoot, &QAction::triggered, canvas, &TreeCanvas::navRoot);
  navNextSol = makeAction("To next solution", "Shift+Right");
  // false here matches the nextSolution(false) probe that enables this action in
  // on_canvas_statusChanged; the previous-solution action is enabled by nextSolution(true).
  connect(navNextSol, &QAction::triggered, canvas, [this] { canvas->navNextSol(false); });
  navPrevSol = makeAction("To previous solution", "Shift+Left");
  connect(navPrevSol, &QAction::triggered, canvas, &TreeCanvas::navPrevSol);
  searchNext = makeAction("Next solution", "N");
  connect(searchNext, &QAction::triggered, canvas, &TreeCanvas::searchOne);
  searchAll = makeAction("All solutions", "A");
  connect(searchAll, &QAction::triggered, canvas, &TreeCanvas::searchAll);
  toggleHidden = makeAction("Hide/unhide", "H");
  connect(toggleHidden, &QAction::triggered, canvas, &TreeCanvas::toggleHidden);
  hideFailed = makeAction("Hide failed subtrees", "F");
  connect(hideFailed, &QAction::triggered, canvas, &TreeCanvas::hideFailed);
  unhideAll = makeAction("Unhide all", "U");
  connect(unhideAll, &QAction::triggered, canvas, &TreeCanvas::unhideAll);
  labelBranches = makeAction("Label/clear branches", "L");
  connect(labelBranches, &QAction::triggered, canvas, &TreeCanvas::labelBranches);
  labelPath = makeAction("Label/clear path", "Shift+L");
  connect(labelPath, &QAction::triggered, canvas, &TreeCanvas::labelPath);
  toggleStop = makeAction("Stop/unstop", "X");
  connect(toggleStop, &QAction::triggered, canvas, &TreeCanvas::toggleStop);
  unstopAll = makeAction("Do not stop in subtree", "Shift+X");
  connect(unstopAll, &QAction::triggered, canvas, &TreeCanvas::unstopAll);
  zoomToFit = makeAction("Zoom to fit", "Z");
  connect(zoomToFit, &QAction::triggered, canvas, &TreeCanvas::zoomToFit);
  center = makeAction("Center current node", "C");
  connect(center, &QAction::triggered, canvas, &TreeCanvas::centerCurrentNode);
  exportPDF = makeAction("Export subtree PDF...", "P");
  connect(exportPDF, &QAction::triggered, canvas, &TreeCanvas::exportPDF);
  exportWholeTreePDF = makeAction("Export PDF...", "Ctrl+Shift+P");
  connect(exportWholeTreePDF, &QAction::triggered, canvas, &TreeCanvas::exportWholeTreePDF);
  print = makeAction("Print...", "Ctrl+P");
  connect(print, &QAction::triggered, canvas, &TreeCanvas::print);
  bookmarkNode = makeAction("Add/remove bookmark", "Shift+B");
  connect(bookmarkNode, &QAction::triggered, canvas, qOverload<>(&TreeCanvas::bookmarkNode));
  compareNode = makeAction("Compare", "V");
  connect(compareNode, &QAction::triggered, canvas, &TreeCanvas::startCompareNodes);
  compareNodeBeforeFP = makeAction("Compare before fixpoint", "Ctrl+V");
  connect(compareNodeBeforeFP, &QAction::triggered, canvas, &TreeCanvas::startCompareNodesBeforeFP);
  setPath = makeAction("Set path", "Shift+P");
  connect(setPath, &QAction::triggered, canvas, &TreeCanvas::setPath);
  inspectPath = makeAction("Inspect path", "Shift+I");
  connect(inspectPath, &QAction::triggered, canvas, &TreeCanvas::inspectPath);
  showNodeStats = makeAction("Node statistics", "S");
  connect(showNodeStats, &QAction::triggered, this, &Sylvo::showStats);

  connect(canvas, &TreeCanvas::addedBookmark, this, &Sylvo::addBookmark);
  connect(canvas, &TreeCanvas::removedBookmark, this, &Sylvo::removeBookmark);

  bookmarksGroup = new QActionGroup(this);
  bookmarksGroup->setExclusive(false);
  bookmarksNone = new QAction("<none>", this);
  bookmarksNone->setEnabled(false);
  bookmarksGroup->addAction(bookmarksNone);
  connect(bookmarksGroup, &QActionGroup::triggered, this, &Sylvo::selectBookmark);
  bookmarksMenu = new QMenu("Bookmarks", this);
  // The menu is refilled each time it opens, because bookmarks are added and removed while it is
  // closed.
  connect(bookmarksMenu, &QMenu::aboutToShow, this, &Sylvo::populateBookmarksMenu);

  // Adding the actions to the widget makes their shortcuts work even though several appear in no
  // menu.
  for (QAction* a : {inspect, inspectBeforeFP, compareNode, compareNodeBeforeFP, stop, reset, navUp, navDown, navLeft,
                     navRight, navRoot, navNextSol, navPrevSol, searchNext, searchAll, toggleHidden, hideFailed,
                     unhideAll, labelBranches, labelPath, toggleStop, unstopAll, zoomToFit, center, exportPDF,
                     exportWholeTreePDF, print, setPath, inspectPath, showNodeStats})
    addAction(a);
  // Bookmarking asks for a name; its shortcut works from the bookmark menu.
  addAction(bookmarkNode);

  auto makeGroup = [this](QAction*& none, QActionGroup*& g, QMenu*& m, const char* title) {
    g = new QActionGroup(this);
    g->setExclusive(false);
    none = new QAction("<none>", this);
    none->setEnabled(false);
    g->addAction(none);
    m = new QMenu(title, this);
    m->addActions(g->actions());
  };
  makeGroup(solutionInspectorNone, solutionInspectorGroup, solutionInspectorMenu, "Solution inspectors");
  connect(solutionInspectorGroup, &QActionGroup::triggered, this, &Sylvo::selectSolutionInspector);
  makeGroup(doubleClickInspectorNone, doubleClickInspectorGroup, doubleClickInspectorMenu, "Double click inspectors");
  connect(doubleClickInspectorGroup, &QActionGroup::triggered, this, &Sylvo::selectDoubleClickInspector);
  makeGroup(moveInspectorNone, moveInspectorGroup, moveInspectorMenu, "Move inspectors");
  connect(moveInspectorGroup, &QActionGroup::triggered, this, &Sylvo::selectMoveInspector);
  makeGroup(comparatorNone, comparatorGroup, comparatorMenu, "Comparators");
  connect(comparatorGroup, &QActionGroup::triggered, this, &Sylvo::selectComparator);

  inspectGroup = new QActionGroup(this);
  inspectGroup->setExclusive(false);
  connect(inspectGroup, &QActionGroup::triggered, this, &Sylvo::inspectWithAction);
  inspectBeforeFPGroup = new QActionGroup(this);
  inspectBeforeFPGroup->setExclusive(false);
  connect(inspectBeforeFPGroup, &QActionGroup::triggered, this, &Sylvo::inspectBeforeFPWithAction);
  inspectMenu = new QMenu("Inspect", this);
  inspectBeforeFPMenu = new QMenu("Inspect before fixpoint", this);
  connect(inspectMenu, &QMenu::aboutToShow, this, &Sylvo::populateInspectors);
  connect(inspectBeforeFPMenu, &QMenu::aboutToShow, this, &Sylvo::populateInspectors);
  // Filled once here so the menus already hold the plain actions; aboutToShow refills them with
  // inspectors added since.
  populateInspectors();

  contextMenu = new QMenu(this);
  contextMenu->addMenu(inspectMenu);
  contextMenu->addMenu(inspectBeforeFPMenu);
  contextMenu->addAction(compareNode);
  contextMenu->addAction(compareNodeBeforeFP);
  contextMenu->addAction(showNodeStats);
  contextMenu->addAction(center);
  contextMenu->addSeparator();
  contextMenu->addAction(searchNext);
  contextMenu->addAction(searchAll);
  contextMenu->addSeparator();
  for (QAction* a : {toggleHidden, hideFailed, unhideAll, labelBranches, labelPath, toggleStop, unstopAll})
    contextMenu->addAction(a);
  contextMenu->addSeparator();
  contextMenu->addMenu(bookmarksMenu);
  contextMenu->addAction(setPath);
  contextMenu->addAction(inspectPath);
  contextMenu->addSeparator();
  contextMenu->addMenu(doubleClickInspectorMenu);
  contextMenu->addMenu(solutionInspectorMenu);
  contextMenu->addMenu(moveInspectorMenu);

  connect(autoZoomButton, &QToolButton::toggled, canvas, &TreeCanvas::setAutoZoom);
  connect(canvas, &TreeCanvas::autoZoomChanged, autoZoomButton, &QToolButton::setChecked);

  // Plug-ins from the options are added in order; each add call unchecks and deactivates the
  // earlier ones of that kind and activates the new one.
  for (Inspector* i : plugins_of(opt.inspect_solution)) addSolutionInspector(i);
  for (Inspector* i : plugins_of(opt.inspect_click)) addDoubleClickInspector(i);
  for (Inspector* i : plugins_of(opt.inspect_move)) addMoveInspector(i);
  for (Comparator* c : plugins_of(opt.compare)) addComparator(c);

  // The scroll area spans every row of column 0; column 1 holds the auto-zoom button in row 0 and
  // the canvas's scale bar in row 1.
  layout->addWidget(scrollArea, 0, 0, -1, 1);
  layout->addWidget(canvas->scaleBar, 1, 1, Qt::AlignHCenter);
  layout->addWidget(autoZoomButton, 0, 1, Qt::AlignHCenter);
  canvas->show();
  resize(500, 400);
  // Connected last and fired at once, so the enabling rules run for the initial tree only after
  // every action and menu exists.
  connect(canvas, qOverload<VisualNode*, const Statistics&, bool>(&TreeCanvas::statusChanged), this,
          &Sylvo::on_canvas_statusChanged);
  connect(canvas, &TreeCanvas::contextMenu, this, &Sylvo::on_canvas_contextMenu);
  canvas->emitStatusChanged();
}

// The canvas is deleted before QWidget's destructor runs, and canvas is cleared so connectNotify
// and disconnectNotify skip the counting when the remaining connections to solution are dropped
// during teardown.
Sylvo::~Sylvo() {
  delete canvas;
  canvas = nullptr;
}

// QMenu::addActions copies the current list, so a menu shows a group's later actions only after
// this rebuild.
void Sylvo::rebuildMenu(QMenu* m, QActionGroup* g) {
  m->clear();
  m->addActions(g->actions());
}

// One inspector joins all three kinds at once, so the three placeholders are removed together and
// the double-click group's placeholder tells whether any inspector exists yet.
void Sylvo::addInspector(Inspector* i) {
  if (doubleClickInspectorGroup->actions().indexOf(doubleClickInspectorNone) >= 0) {
    solutionInspectorGroup->removeAction(solutionInspectorNone);
    doubleClickInspectorGroup->removeAction(doubleClickInspectorNone);
    moveInspectorGroup->removeAction(moveInspectorNone);
  }
  // Adding to each canvas list and appending one checkable action per group keeps the canvas's
  // list index equal to the action's position, which index_in relies on.
  canvas->addSolutionInspector(i);
  canvas->addDoubleClickInspector(i);
  canvas->addMoveInspector(i);
  QString name = QString::fromStdString(i->name());
  for (auto [g, m] : {std::pair{solutionInspectorGroup, solutionInspectorMenu},
                      std::pair{doubleClickInspectorGroup, doubleClickInspectorMenu},
                      std::pair{moveInspectorGroup, moveInspectorMenu}}) {
    auto* a = new QAction(name, this);
    a->setCheckable(true);
    g->addAction(a);
    rebuildMenu(m, g);
  }
  // Each inspector also gets an action in both inspect groups; these have no placeholder, so a
  // position there is the inspector's index.
  auto* ia = new QAction(name, this);
  inspectGroup->addAction(ia);
  auto* ib = new QAction(name, this);
  inspectBeforeFPGroup->addAction(ib);
  // k is the number of inspectors now, so the first nine get Ctrl+1 to Ctrl+9 and Ctrl+Alt+1 to
  // Ctrl+Alt+9, e.g. the third added gets Ctrl+3; from the tenth on the actions get no shortcut
  // and are reached only through the menus.
  int k = static_cast<int>(inspectGroup->actions().size());
  if (k <= 9) {
    ia->setShortcut(QKeySequence(QString("Ctrl+%1").arg(k)));
    ib->setShortcut(QKeySequence(QString("Ctrl+Alt+%1").arg(k)));
    addAction(ia);
    addAction(ib);
  }
}

// The test runs before addInspector removes the placeholders: for the first inspector there is
// nothing to turn off, while later ones first deactivate and uncheck every existing solution
// inspector, so the new one ends up the only active one of this kind.
void Sylvo::addSolutionInspector(Inspector* i) {
  if (doubleClickInspectorGroup->actions().indexOf(doubleClickInspectorNone) < 0) {
    QList<QAction*> as = solutionInspectorGroup->actions();
    for (int k = 0; k < as.size(); ++k) {
      canvas->activateSolutionInspector(k, false);
      as[k]->setChecked(false);
    }
  }
  addInspector(i);
  // The new action is last in the group; checking it and calling selectSolutionInspector activates
  // the inspector at that position on the canvas, since setChecked alone does not trigger the
  // group.
  QAction* a = solutionInspectorGroup->actions().last();
  a->setChecked(true);
  selectSolutionInspector(a);
}

// Same scheme as addSolutionInspector for the double-click kind; the new inspector's actions in
// the other two kinds stay unchecked.
void Sylvo::addDoubleClickInspector(Inspector* i) {
  if (doubleClickInspectorGroup->actions().indexOf(doubleClickInspectorNone) < 0) {
    QList<QAction*> as = doubleClickInspectorGroup->actions();
    for (int k = 0; k < as.size(); ++k) {
      canvas->activateDoubleClickInspector(k, false);
      as[k]->setChecked(false);
    }
  }
  addInspector(i);
  QAction* a = doubleClickInspectorGroup->actions().last();
  a->setChecked(true);
  selectDoubleClickInspector(a);
}

void Sylvo::addMoveInspector(Inspector* i) {
  if (doubleClickInspectorGroup->actions().indexOf(doubleClickInspectorNone) < 0) {
    QList<QAction*> as = moveInspectorGroup->actions();
    for (int k = 0; k < as.size(); ++k) {
      canvas->activateMoveInspector(k, false);
      as[k]->setChecked(false);
    }
  }
  addInspector(i);
  QAction* a = moveInspectorGroup->actions().last();
  a->setChecked(true);
  selectMoveInspector(a);
}

void Sylvo::addComparator(Comparator* c) {
  if (comparatorGroup->actions().indexOf(comparatorNone) >= 0) {
    comparatorGroup->removeAction(comparatorNone);
  } else {
    QList<QAction*> as = comparatorGroup->actions();
    for (int k = 0; k < as.size(); ++k) {
      canvas->activateComparator(k, false);
      as[k]->setChecked(false);
    }
  }
  canvas->addComparator(c);
  auto* a = new QAction(QString::fromStdString(c->name()), this);
  a->setCheckable(true);
  comparatorGroup->addAction(a);
  rebuildMenu(comparatorMenu, comparatorGroup);
  a->setChecked(true);
  selectComparator(a);
}

// The groups are not exclusive, so unchecking an action deactivates its plug-in and several of a
// kind can be active at once; the action's position is the canvas index.
void Sylvo::selectSolutionInspector(QAction* a) {
  canvas->activateSolutionInspector(index_in(solutionInspectorGroup, a), a->isChecked());
}
void Sylvo::selectDoubleClickInspector(QAction* a) {
  canvas->activateDoubleClickInspector(index_in(doubleClickInspectorGroup, a), a->isChecked());
}
void Sylvo::selectMoveInspector(QAction* a) {
  canvas->activateMoveInspector(index_in(moveInspectorGroup, a), a->isChecked());
}
void Sylvo::selectComparator(QAction* a) { canvas->activateComparator(index_in(comparatorGroup, a), a->isChecked()); }
// Inspects the current node after fixpoint (true) with the inspector at the action's position; the
// before-fixpoint variant passes false.
void Sylvo::inspectWithAction(QAction* a) { canvas->inspectCurrentNode(true, index_in(inspectGroup, a)); }
void Sylvo::inspectBeforeFPWithAction(QAction* a) {
  canvas->inspectCurrentNode(false, index_in(inspectBeforeFPGroup, a));
}

// Rebuilt before either menu shows: the plain action, a separator, then one action per inspector
// in the order they were added.
void Sylvo::populateInspectors() {
  inspectMenu->clear();
  inspectMenu->addAction(inspect);
  inspectMenu->addSeparator();
  inspectMenu->addActions(inspectGroup->actions());
  inspectBeforeFPMenu->clear();
  inspectBeforeFPMenu->addAction(inspectBeforeFP);
  inspectBeforeFPMenu->addSeparator();
  inspectBeforeFPMenu->addActions(inspectBeforeFPGroup->actions());
}

// The placeholder goes with the first bookmark; the new action's position in the group is the
// index selectBookmark looks up in canvas->bookmarks().
void Sylvo::addBookmark(const QString& name) {
  if (bookmarksGroup->actions().indexOf(bookmarksNone) >= 0) bookmarksGroup->removeAction(bookmarksNone);
  auto* a = new QAction(name, this);
  a->setCheckable(true);
  bookmarksGroup->addAction(a);
}

// An out-of-range index is ignored. The action is deleted later, so one still shown in an open
// menu or in a signal being delivered stays valid until control returns to the event loop; an
// empty group gets its placeholder back.
void Sylvo::removeBookmark(int idx) {
  QList<QAction*> as = bookmarksGroup->actions();
  if (idx >= 0 && idx < as.size()) {
    bookmarksGroup->removeAction(as[idx]);
    as[idx]->deleteLater();
  }
  if (bookmarksGroup->actions().isEmpty()) bookmarksGroup->addAction(bookmarksNone);
}

void Sylvo::populateBookmarksMenu() {
  bookmarksMenu->clear();
  bookmarksMenu->addAction(bookmarkNode);
  bookmarksMenu->addSeparator();
  bookmarksMenu->addActions(bookmarksGroup->actions());
}

// Selecting a bookmark makes its node current and centres it; the bounds check skips positions the
// canvas's list does not have.
void Sylvo::selectBookmark(QAction* a) {
  int idx = index_in(bookmarksGroup, a);
  const auto& b = canvas->bookmarks();
  if (idx >= 0 && idx < static_cast<int>(b.size())) {
    canvas->setCurrentNode(b[idx], true, true);
    canvas->centerCurrentNode();
  }
}

// Emitting the status afterwards hands the shown inspector the current node and statistics through
// on_canvas_statusChanged.
void Sylvo::showStats() {
  nodeStatInspector->showStats();
  canvas->emitStatusChanged();
}

void Sylvo::on_canvas_contextMenu(QContextMenuEvent* e) { contextMenu->popup(e->globalPos()); }

// Runs on each canvas status change: first the statistics inspector gets the node, then every
// action is enabled or disabled from the node and from whether the search has finished, and
// finally the status is passed on to the widget's own listeners.
void Sylvo::on_canvas_statusChanged(VisualNode* n, const Statistics& stats, bool finished) {
  {
    // A running search changes the tree under the layout mutex.
    QMutexLocker lay(&canvas->layoutMutex());
    nodeStatInspector->node(canvas->allocator(), n, stats, finished);
  }
  // While a search runs only stop is usable; every action that reads or changes the tree is off,
  // including all per-inspector actions.
  QList<QAction*> treeOps = {inspect, inspectBeforeFP, compareNode, compareNodeBeforeFP, showNodeStats, reset,
                             navUp, navDown, navLeft, navRight, navRoot, navNextSol, navPrevSol, searchNext, searchAll,
                             toggleHidden, hideFailed, unhideAll, labelBranches, labelPath, toggleStop, unstopAll};
  if (!finished) {
    stop->setEnabled(true);
    for (QAction* a : treeOps) a->setEnabled(false);
    inspectGroup->setEnabled(false);
    inspectBeforeFPGroup->setEnabled(false);
  } else {
    // With the search finished, the rules follow the current node: an unexpanded node cannot be
    // compared or inspected with a chosen inspector, and a hidden or closed one cannot be
    // searched.
    NodeAllocator& na = canvas->allocator();
    NodeStatus s = n->getStatus();
    bool undet = s == UNDETERMINED;
    bool hasKids = n->getNumberOfChildren() > 0;
    VisualNode* p = n->getParent(na);
    int alt = n->getAlternative(na);
    stop->setEnabled(false);
    for (QAction* a : {reset, navRoot, inspect, showNodeStats, labelPath}) a->setEnabled(true);
    bool open = !n->isHidden() && (undet || n->hasOpenChildren());
    searchNext->setEnabled(open);
    searchAll->setEnabled(open);
    for (QAction* a : {navDown, toggleHidden, hideFailed, unhideAll, unstopAll}) a->setEnabled(hasKids);
    // Only stop points (STOP, or UNSTOP after the user let one pass) can be toggled;
    // before-fixpoint inspection is off at the root.
    toggleStop->setEnabled(s == STOP || s == UNSTOP);
    inspectGroup->setEnabled(!undet);
    compareNode->setEnabled(!undet);
    compareNodeBeforeFP->setEnabled(!undet);
    inspectBeforeFP->setEnabled(!undet && !n->isRoot());
    inspectBeforeFPGroup->setEnabled(!undet && !n->isRoot());
    labelBranches->setEnabled(!undet && !n->isHidden());
    navUp->setEnabled(!n->isRoot());
    // alt is the node's position among its siblings: for the second of two children alt is 1, so
    // Left is on (1 > 0) and Right is off (1 + 1 < 2 fails).
    navLeft->setEnabled(p != nullptr && alt > 0);
    navRight->setEnabled(p != nullptr && alt + 1 < p->getNumberOfChildren());
    navNextSol->setEnabled(canvas->nextSolution(false) != nullptr);
    navPrevSol->setEnabled(canvas->nextSolution(true) != nullptr);
  }
  // These are usable only once the search has finished; zoom to fit stays usable while it runs.
  for (QAction* a : {center, exportPDF, exportWholeTreePDF, print, setPath, inspectPath, bookmarkNode})
    a->setEnabled(finished);
  bookmarksGroup->setEnabled(finished);
  zoomToFit->setEnabled(true);
  emit statusChanged(stats, finished);
}

// Qt calls these with its connection lock held: they may only count.
void Sylvo::connectNotify(const QMetaMethod& signal) {
  // Only connections to Sylvo::solution are counted, and none once the destructor has cleared
  // canvas.
  if (canvas != nullptr && signal == QMetaMethod::fromSignal(&Sylvo::solution)) canvas->countSolutionReceivers(1);
  QWidget::connectNotify(signal);
}

void Sylvo::disconnectNotify(const QMetaMethod& signal) {
  if (canvas != nullptr && signal == QMetaMethod::fromSignal(&Sylvo::solution)) canvas->countSolutionReceivers(-1);
  QWidget::disconnectNotify(signal);
}

void Sylvo::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // After the base handler has processed the new size, the canvas adapts to the widget's new outer
  // size.
  canvas->resizeToOuter();
}

}  // namespace Tarvane::Sylvo
