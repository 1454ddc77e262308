#pragma once

#include <QDialog>

#include "ui/dialog_units.h"

namespace orvane {

// The About box: the icon, the program's name and version, one line on what it is, OK.
// OK, Escape and the close box close it.
class CAboutDlg final : public QDialog {
  Q_OBJECT

 public:
  CAboutDlg(QWidget* owner, DialogBaseUnits base);
};

}  // namespace orvane
