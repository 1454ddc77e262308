#pragma once

#include <QApplication>

#include "app/panel_options.h"
#include "app/warm_up.h"

namespace orvane {

// The application object: runs the panel's dialog modally; when it ends, the program ends.
class COrvaneGUIV2App {
 public:
  COrvaneGUIV2App(int& argc, char** argv, PanelOptions options);

  // Runs the whole session and returns the process's exit code.
  int InitInstance();

 private:
  // First, so that it runs while the toolkit starts.
  WarmUp fonts_{FontConfigurationReading()};
  QApplication application_;
  PanelOptions options_;
  // After the toolkit, and gone before it.
  WarmUp session_bus_{SessionBusConnecting()};
};

}  // namespace orvane
