#pragma once

#include <cstdint>
#include <optional>

#include "ui/descriptor_watcher.h"

namespace orvane {

// An RGB colour as 0xRRGGBB.
using Rgb = std::uint32_t;

// Colours a control asks for when it is drawn; none means the toolkit's defaults.
struct ControlColours {
  Rgb background;
  Rgb text;
};

inline constexpr int kKeyReturn = 0x0D;

// What the window tells the controller. Handlers run one at a time on one thread.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  // Once, after the controls exist and before the window is first shown.
  virtual void OnInitDialog() = 0;
  // A push button or the check box was clicked.
  virtual void OnClicked(int control) = 0;
  // The text of an edit box changed, by typing or by the program.
  virtual void OnEditChange(int control) = 0;
  // The operator picked another row of a combo box.
  virtual void OnSelChange(int control) = 0;
  // The drop-down list of a combo box is about to open.
  virtual void OnDropDown(int control) = 0;
  virtual void OnTimer(int timer_id) = 0;
  // A descriptor watched through the window can be read or written without blocking; on
  // Windows, a watched event has been signalled.
  virtual void OnDescriptorReady(WatchedHandle handle) = 0;
  // The loop has handled what was queued. Never called while a message box or the About box
  // is open, nor while a procedure runs.
  virtual void OnKickIdle() = 0;
  // A key went down; true when the controller handled it.
  virtual bool PreTranslateKeyDown(int key) = 0;
  // Close box, Alt+F4, window-menu Close, Escape.
  virtual void OnCancel() = 0;
  virtual void OnMenuCommand(int command) = 0;
  virtual std::optional<ControlColours> OnCtlColor(int control) = 0;
};

}  // namespace orvane
