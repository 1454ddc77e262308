#pragma once

#include <memory>
#include <string>

#include "app/panel_options.h"
#include "app/panel_wiring.h"
#include "app/simulated_unit.h"
#include "ui/qt/panel_dialog.h"

namespace orvane {

// One run of the Qt panel: its dialog and the wiring behind it. The dialog is initialised and
// ready to show.
class PanelSession {
 public:
  // Nothing, with the reason in error, when the simulated unit cannot be started.
  static std::unique_ptr<PanelSession> Create(const PanelOptions& options, std::string& error);

  ~PanelSession() { dialog_.Detach(); }
  PanelSession(const PanelSession&) = delete;
  PanelSession& operator=(const PanelSession&) = delete;

  PanelDialog& Dialog() { return dialog_; }
  // Null without --simulate.
  SimulatedUnit* Simulated() { return wiring_->Simulated(); }

 private:
  PanelSession() = default;

  PanelDialog dialog_;
  // Goes first, so that the controller never outlives the dialog it talks to.
  std::unique_ptr<PanelWiring> wiring_;
};

}  // namespace orvane
