#pragma once

#include <QApplication>

#include "app/font_warm_up.h"
#include "app/panel_options.h"

namespace orvane {

// The application object: runs the panel's dialog modally; when it ends, the program ends.
class COrvaneGUIV2App {
 public:
  COrvaneGUIV2App(int& argc, char** argv, PanelOptions options);

  // Runs the whole session and returns the process's exit code.
  int InitInstance();

 private:
  // First, so that it runs while the toolkit starts.
  FontWarmUp fonts_;
  QApplication application_;
  PanelOptions options_;
};

}  // namespace orvane
