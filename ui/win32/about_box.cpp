// The About box: the icon, the program's name and version, one line on what it is, OK. OK,
// Escape and the close box close it; it runs its own loop over the disabled panel.
#include <windows.h>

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

DialogBytes AboutBoxBytes() {
  using K = ControlKind;
  return BoxDialogBytes("About OrvaneGUIV2", 170, 62,
                        {
                            {K::kLabel, -1, "", 14, 14, 21, 20, ORVANE_IDR_MAINFRAME},
                            {K::kLabel, -1, "OrvaneGUIV2, Version 1.0", 42, 14, 114, 8},
                            {K::kLabel, -1, "Illumination unit control", 42, 26, 114, 8},
                            {K::kButton, IDOK, "OK", 113, 41, 50, 14, 0, true},
                        });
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
