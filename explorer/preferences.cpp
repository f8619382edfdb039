// The preferences dialog.
#include "explorer/preferences.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Tarvane::Sylvo {

PreferencesDialog::PreferencesDialog(const Options& opt, QWidget* parent) : QDialog(parent) {
  // Each stored setting falls back to the value defaults() uses when its key is missing. The keys
  // match the ones writeBack stores.
  QSettings settings("Tarvane", "Sylvo");
  hideFailed = settings.value("search/hideFailed", true).toBool();
  zoom = settings.value("search/zoom", false).toBool();
  copies = settings.value("search/copies", false).toBool();
  refresh = settings.value("search/refresh", 500).toInt();
  refreshPause = settings.value("search/refreshPause", 0).toInt();
  smoothScrollAndZoom = settings.value("smoothScrollAndZoom", true).toBool();
  // moveDuringSearch always starts off. c_d and a_d are copied from the options passed in, not
  // from QSettings. writeBack stores none of these three.
  moveDuringSearch = false;
  c_d = static_cast<int>(opt.c_d);
  a_d = static_cast<int>(opt.a_d);

  hideCheck = new QCheckBox(tr("Hide failed subtrees automatically"));
  zoomCheck = new QCheckBox(tr("Automatic zoom enabled on start-up"));
  smoothCheck = new QCheckBox(tr("Smooth scrolling and zooming"));
  refreshBox = new QSpinBox();
  // A refresh rate of 0 is accepted here. The box steps in hundreds.
  refreshBox->setRange(0, 1000000);
  refreshBox->setSingleStep(100);
  slowBox = new QCheckBox(tr("Slow down search"));
  // Checking "Slow down search" disables the refresh box through toggleSlow. showValues sets the
  // same enabled state from refreshPause, so the box agrees with the checkbox whether the change
  // comes from the user or from defaults().
  connect(slowBox, &QCheckBox::stateChanged, this, &PreferencesDialog::toggleSlow);
  moveDuringSearchBox = new QCheckBox(tr("Move cursor during search"));
  cdBox = new QSpinBox();
  cdBox->setRange(0, 10000);
  adBox = new QSpinBox();
  adBox->setRange(0, 10000);
  copiesCheck = new QCheckBox(tr("Show clones in the tree"));

  auto* drawing = new QWidget();
  auto* dl = new QVBoxLayout(drawing);
  dl->addWidget(hideCheck);
  dl->addWidget(zoomCheck);
  dl->addWidget(smoothCheck);
  auto* refreshRow = new QHBoxLayout();
  refreshRow->addWidget(new QLabel(tr("Display refresh rate:")));
  refreshRow->addWidget(refreshBox);
  dl->addLayout(refreshRow);
  dl->addWidget(slowBox);
  dl->addWidget(moveDuringSearchBox);
  auto* search = new QWidget();
  auto* sl = new QVBoxLayout(search);
  auto* cdRow = new QHBoxLayout();
  cdRow->addWidget(new QLabel(tr("Commit distance:")));
  cdRow->addWidget(cdBox);
  sl->addLayout(cdRow);
  auto* adRow = new QHBoxLayout();
  adRow->addWidget(new QLabel(tr("Adaptive distance:")));
  adRow->addWidget(adBox);
  sl->addLayout(adRow);
  sl->addWidget(copiesCheck);
  auto* tabs = new QTabWidget();
  tabs->addTab(drawing, tr("Drawing"));
  tabs->addTab(search, tr("Search"));

  auto* defButton = new QPushButton(tr("Defaults"));
  auto* cancelButton = new QPushButton(tr("Cancel"));
  auto* okButton = new QPushButton(tr("Ok"));
  okButton->setDefault(true);
  // Defaults changes the public fields at once, not only the widgets. A later Cancel therefore
  // leaves the fields at the default values.
  connect(defButton, &QPushButton::clicked, this, &PreferencesDialog::defaults);
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  // OK goes through writeBack, which copies the widgets into the fields before it accepts. Cancel
  // rejects without touching the fields.
  connect(okButton, &QPushButton::clicked, this, &PreferencesDialog::writeBack);
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(defButton);
  buttons->addStretch();
  buttons->addWidget(cancelButton);
  buttons->addWidget(okButton);
  auto* main = new QVBoxLayout(this);
  main->addWidget(tabs);
  main->addLayout(buttons);
  setWindowTitle(tr("Preferences"));
  // Must run after every widget above exists, since it writes into all of them.
  showValues();
}

void PreferencesDialog::showValues() {
  hideCheck->setChecked(hideFailed);
  zoomCheck->setChecked(zoom);
  smoothCheck->setChecked(smoothScrollAndZoom);
  refreshBox->setValue(refresh);
  // The slow-down checkbox has no field of its own. It is checked when refreshPause is positive,
  // and the refresh box is disabled while it is.
  slowBox->setChecked(refreshPause > 0);
  refreshBox->setEnabled(refreshPause <= 0);
  moveDuringSearchBox->setChecked(moveDuringSearch);
  cdBox->setValue(c_d);
  adBox->setValue(a_d);
  copiesCheck->setChecked(copies);
}

void PreferencesDialog::writeBack() {
  hideFailed = hideCheck->isChecked();
  zoom = zoomCheck->isChecked();
  copies = copiesCheck->isChecked();
  smoothScrollAndZoom = smoothCheck->isChecked();
  moveDuringSearch = moveDuringSearchBox->isChecked();
  refresh = refreshBox->value();
  c_d = cdBox->value();
  a_d = adBox->value();
  // Slowing down is stored as a fixed pause of 200, or as 0. Any stored pause above zero shows as
  // checked again on the next opening.
  refreshPause = slowBox->isChecked() ? 200 : 0;
  // Only six values persist. moveDuringSearch, c_d and a_d live only in the fields.
  QSettings settings("Tarvane", "Sylvo");
  settings.setValue("search/hideFailed", hideFailed);
  settings.setValue("search/zoom", zoom);
  settings.setValue("search/copies", copies);
  settings.setValue("search/refresh", refresh);
  settings.setValue("search/refreshPause", refreshPause);
  settings.setValue("smoothScrollAndZoom", smoothScrollAndZoom);
  accept();
}

void PreferencesDialog::defaults() {
  hideFailed = true;
  zoom = false;
  copies = false;
  refresh = 500;
  refreshPause = 0;
  smoothScrollAndZoom = true;
  moveDuringSearch = false;
  c_d = 8;
  a_d = 2;
  showValues();
}

// Any state other than Qt::Checked enables the refresh box again.
void PreferencesDialog::toggleSlow(int state) { refreshBox->setEnabled(state != Qt::Checked); }

}  // namespace Tarvane::Sylvo
