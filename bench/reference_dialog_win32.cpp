// The reference for the Windows panel's start-up: a dialog with one editable combo box, made
// from a template in memory and run modally, with the panel's manifest, the way the panel is.
#include <windows.h>
// After <windows.h>, whose types it uses.
#include <commctrl.h>

#include <cstdint>
#include <vector>

namespace {

INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_CLOSE || (message == WM_COMMAND && LOWORD(wparam) == IDCANCEL)) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  return FALSE;
}

void Text(std::vector<std::uint16_t>& out, const wchar_t* text) {
  for (; *text != 0; ++text) out.push_back(static_cast<std::uint16_t>(*text));
  out.push_back(0);
}

void Dword(std::vector<std::uint16_t>& out, DWORD value) {
  out.push_back(static_cast<std::uint16_t>(value & 0xFFFF));
  out.push_back(static_cast<std::uint16_t>(value >> 16));
}

std::vector<std::uint16_t> Template() {
  std::vector<std::uint16_t> out;
  Dword(out, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT | DS_FIXEDSYS);
  Dword(out, 0);
  out.insert(out.end(), {1, 0, 0, 120, 40});  // one control; x, y, width, height
  out.insert(out.end(), {0, 0});              // no menu, the dialog class
  Text(out, L"Reference");
  out.push_back(8);
  Text(out, L"MS Shell Dlg");
  if (out.size() % 2 != 0) out.push_back(0);
  Dword(out, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN);
  Dword(out, 0);
  out.insert(out.end(), {8, 8, 104, 60, 1000, 0xFFFF, 0x0085, 0, 0});
  return out;
}

}  // namespace

int main() {
  INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&classes);
  const std::vector<std::uint16_t> bytes = Template();
  return static_cast<int>(DialogBoxIndirectParamW(
      GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), nullptr,
      &Procedure, 0));
}
