// The explorer's main window and explore().
#include "explorer/main-window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QStatusBar>

#include "explorer/logos.h"
#include "explorer/node-widget.h"
#include "explorer/preferences.h"

namespace Tarvane::Sylvo {

// Default options, used as the default argument of the constructor and of explore().
const Options Options::def;

namespace {

// Copies every dialog value onto the explorer widget. The constructor and the "Ok" path both use
// it, so both set the same properties.
void apply(Sylvo* w, const PreferencesDialog& p) {
  w->setAutoHideFailed(p.hideFailed);
  w->setAutoZoom(p.zoom);
  w->setShowCopies(p.copies);
  w->setRefresh(p.refresh);
  w->setRefreshPause(p.refreshPause);
  w->setSmoothScrollAndZoom(p.smoothScrollAndZoom);
  w->setMoveDuringSearch(p.moveDuringSearch);
  w->setRecompDistances(p.c_d, p.a_d);
}

}  // namespace

SylvoMainWindow::SylvoMainWindow(Space* root, bool bab, const Options& opt) : opt_(opt) {
  sylvo_ = new Sylvo(root, bab, this, opt);
  // The dialog is built from opt only to reuse apply(); it is never shown here, and the widget
  // starts with the option values.
  apply(sylvo_, PreferencesDialog(opt));
  setCentralWidget(sylvo_);
  setWindowTitle("Sylvo");
  setWindowIcon(Logos::main_window_icon());
  status_ = new QLabel(this);
  // Status 0 and 1 are the solved and failed figures. The status label that follows gets stretch 1
  // and takes the remaining width.
  statusBar()->addPermanentWidget(new NodeWidget(0, this));
  statusBar()->addPermanentWidget(new NodeWidget(1, this));
  statusBar()->addPermanentWidget(status_, 1);

  QMenu* file = menuBar()->addMenu("&File");
  file->addAction(sylvo_->exportWholeTreePDF);
  file->addAction(sylvo_->exportPDF);
  file->addAction(sylvo_->print);
  file->addSeparator();
  QAction* prefs = file->addAction("Preferences...");
  connect(prefs, &QAction::triggered, this, &SylvoMainWindow::preferences);
  file->addSeparator();
  QAction* quit = file->addAction("Quit");
  quit->setShortcut(QKeySequence("Ctrl+Q"));
  connect(quit, &QAction::triggered, this, &QWidget::close);

  QMenu* node = menuBar()->addMenu("&Node");
  for (QAction* a : {sylvo_->inspect, sylvo_->inspectBeforeFP, sylvo_->compareNode, sylvo_->compareNodeBeforeFP,
                     sylvo_->showNodeStats})
    node->addAction(a);
  node->addSeparator();
  for (QAction* a : {sylvo_->navUp, sylvo_->navDown, sylvo_->navLeft, sylvo_->navRight, sylvo_->navRoot,
                     sylvo_->navNextSol, sylvo_->navPrevSol})
    node->addAction(a);
  node->addSeparator();
  for (QAction* a : {sylvo_->toggleHidden, sylvo_->hideFailed, sylvo_->unhideAll, sylvo_->labelBranches,
                     sylvo_->labelPath, sylvo_->toggleStop, sylvo_->unstopAll})
    node->addAction(a);
  node->addSeparator();
  node->addMenu(sylvo_->bookmarksMenu);
  node->addAction(sylvo_->setPath);
  node->addAction(sylvo_->inspectPath);
  node->addSeparator();
  node->addAction(sylvo_->zoomToFit);
  node->addAction(sylvo_->center);

  QMenu* search = menuBar()->addMenu("&Search");
  search->addAction(sylvo_->searchNext);
  search->addAction(sylvo_->searchAll);
  search->addAction(sylvo_->stop);
  search->addSeparator();
  search->addAction(sylvo_->reset);

  QMenu* tools = menuBar()->addMenu("&Tools");
  tools->addMenu(sylvo_->doubleClickInspectorMenu);
  tools->addMenu(sylvo_->solutionInspectorMenu);
  tools->addMenu(sylvo_->moveInspectorMenu);
  tools->addMenu(sylvo_->comparatorMenu);

  connect(sylvo_, &Sylvo::statusChanged, this, &SylvoMainWindow::statusChanged);
  // Together with closeEvent: a close that had to stop a running search completes when this signal
  // arrives.
  connect(sylvo_, &Sylvo::searchFinished, this, &QWidget::close);
  // One emission fills the status bar before any search reports.
  sylvo_->canvas->emitStatusChanged();
  resize(800, 600);
  show();
}

void SylvoMainWindow::statusChanged(const Statistics& stats, bool finished) {
  // Example: 3 solutions, 5 failures, 7 choices and 2 undetermined give "17 nodes (2 unexplored)".
  // The ", searching" suffix appears only while finished is false.
  int nodes = stats.solutions + stats.failures + stats.choices + stats.undetermined;
  status_->setText(QString("%1 nodes (%2 unexplored), depth %3, %4 solutions, %5 failures%6")
                       .arg(nodes)
                       .arg(stats.undetermined)
                       .arg(stats.maxDepth)
                       .arg(stats.solutions)
                       .arg(stats.failures)
                       .arg(finished ? "" : ", searching"));
}

void SylvoMainWindow::preferences() {
  // The dialog starts from the stored options. Then the recomputation distances and the move flag
  // are replaced by the widget's current values, including its boxes, because these can differ
  // from opt_.
  PreferencesDialog p(opt_, this);
  p.c_d = sylvo_->getCd();
  p.a_d = sylvo_->getAd();
  p.moveDuringSearch = sylvo_->getMoveDuringSearch();
  p.cdBox->setValue(p.c_d);
  p.adBox->setValue(p.a_d);
  p.moveDuringSearchBox->setChecked(p.moveDuringSearch);
  if (p.exec() == QDialog::Accepted) apply(sylvo_, p);
}

void SylvoMainWindow::closeEvent(QCloseEvent* e) {
  // When finish() returns false, the close is refused for now and happens later through
  // searchFinished.
  if (sylvo_->finish()) {
    e->accept();
  } else {
    e->ignore();  // the search stops and searchFinished closes the window
  }
}

int explore(Space* root, bool bab, const Options& opt) {
  int argc = 1;
  char name[] = "sylvo";
  // argc and argv stay alive for the whole run of the application created below, as QApplication
  // requires.
  char* argv[] = {name, nullptr};
  // A program that already runs an application (a test, a larger GUI)
  // keeps its own.
  QApplication* own = QApplication::instance() == nullptr ? new QApplication(argc, argv) : nullptr;
  int rc;
  {
    SylvoMainWindow w(root, bab, opt);
    rc = QApplication::exec();
  }
  delete own;
  return rc;
}

}  // namespace Tarvane::Sylvo
