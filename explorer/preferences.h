// The preferences dialog: edits the explorer's settings and stores the
// persistent ones with QSettings (organisation "Tarvane", application
// "Sylvo"). The owner reads the public fields after the dialog was accepted.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QSpinBox>

#include "explorer/options.h"

namespace Tarvane::Sylvo {

class PreferencesDialog : public QDialog {
  Q_OBJECT
public:
  explicit PreferencesDialog(const Options& opt, QWidget* parent = nullptr);

  bool hideFailed;
  bool zoom;
  bool copies;
  int refresh;
  int refreshPause;
  bool smoothScrollAndZoom;
  bool moveDuringSearch;
  int c_d;
  int a_d;

  QCheckBox* hideCheck;
  QCheckBox* zoomCheck;
  QCheckBox* smoothCheck;
  QCheckBox* slowBox;
  QCheckBox* moveDuringSearchBox;
  QCheckBox* copiesCheck;
  QSpinBox* refreshBox;
  QSpinBox* cdBox;
  QSpinBox* adBox;

public slots:
  /// Takes the widgets' values, stores the persistent ones and accepts.
  void writeBack();
  /// Shows the default values in every widget.
  void defaults();
  void toggleSlow(int state);

private:
  void showValues();
};

}  // namespace Tarvane::Sylvo
