// The explorer's main window and the entry point a model program calls:
// the explorer widget with a menu bar of its actions and a status bar with
// the node counts, the depth, solutions and failures.
#pragma once

#include <QLabel>
#include <QMainWindow>

#include "explorer/sylvo.h"

namespace Tarvane::Sylvo {

class SylvoMainWindow : public QMainWindow {
  Q_OBJECT
public:
  SylvoMainWindow(Space* root, bool bab, const Options& opt = Options::def);
  Sylvo* sylvo() const { return sylvo_; }
  /// The status bar's text.
  QString statusText() const { return status_->text(); }

public slots:
  void statusChanged(const Tarvane::Sylvo::Statistics& stats, bool finished);
  /// Opens the preferences dialog and applies its values after "Ok".
  void preferences();

protected:
  void closeEvent(QCloseEvent* e) override;

private:
  Sylvo* sylvo_;
  Options opt_;
  QLabel* status_;
};

/// Opens the explorer on root (bab: branch and bound) and runs the event
/// loop; its exit code.
int explore(Space* root, bool bab, const Options& opt = Options::def);

}  // namespace Tarvane::Sylvo
