// The About box: the icon, the program's name and version, one line on what it is, OK. OK,
// Escape and the close box close it; it runs its own loop over the disabled panel.
#include <windows.h>

#include "ui/about_box_template.h"
#include "ui/win32/dialog_bytes.h"
#include "ui/win32/panel_window.h"
#include "ui/win32/resource_ids.h"

namespace orvane {

namespace {

INT_PTR CALLBACK AboutProcedure(HWND box, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
        ::EndDialog(box, LOWORD(wparam));
        return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      ::EndDialog(box, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

BoxItem AboutBoxItem(ControlKind kind, int id, std::string_view caption, AboutBoxPlace place) {
  return {kind, id, caption, place.x, place.y, place.width, place.height};
}

DialogBytes AboutBoxBytes() {
  BoxItem icon = AboutBoxItem(ControlKind::kLabel, -1, "", kAboutBoxIcon);
  icon.icon = ORVANE_IDR_MAINFRAME;
  std::vector<BoxItem> items = {icon};
  for (const AboutBoxLine& line : kAboutBoxLines)
    items.push_back(AboutBoxItem(ControlKind::kLabel, -1, line.text, line.place));
  BoxItem ok = AboutBoxItem(ControlKind::kButton, IDOK, "OK", kAboutBoxOk);
  ok.default_button = true;
  items.push_back(ok);
  return BoxDialogBytes(kAboutBoxCaption, kAboutBoxWidth, kAboutBoxHeight, items);
}

}  // namespace

void PanelWindow::ShowAboutBox() {
  static const DialogBytes bytes = AboutBoxBytes();
  RunOperatorLoop([this] {
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                            reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), dialog_,
                            &AboutProcedure, 0);
  });
}

}  // namespace orvane
