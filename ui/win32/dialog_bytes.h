#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/dialog_template.h"

namespace orvane {

// An extended dialog template (DLGTEMPLATEEX and its items) in memory, as
// CreateDialogIndirectParamW and DialogBoxIndirectParamW take it. Words, so that the start is
// aligned as the dialog manager needs.
using DialogBytes = std::vector<std::uint16_t>;

// Whether the dialog is the program's main window or a box over it.
enum class DialogFrame { kMain, kBox };

// The panel's dialog: every control of `dialog` in its order, in the shell font ("MS Shell
// Dlg" 8 point), which the system scales to the display's DPI. `menu` names the menu resource,
// 0 for none. Controls start hidden or shown as the table says; the dialog starts hidden,
// and opens in the middle of the screen's work area.
DialogBytes MainDialogBytes(const DialogTemplate& dialog, int menu);

// One control of a box that the shell lays out itself, such as the About box.
struct BoxItem {
  ControlKind kind;
  int id;
  std::string_view caption;
  int x;
  int y;
  int width;
  int height;
  // The resource a static icon shows, 0 for none.
  int icon = 0;
  bool default_button = false;
};

DialogBytes BoxDialogBytes(std::string_view caption, int width, int height,
                           const std::vector<BoxItem>& items);

}  // namespace orvane
