// The reference for the Win32 panel's start-up: a dialog with one editable drop-down combo box,
// built at run time from a template in memory and run modally with the common controls of the
// panel's manifest, as the panel is.
#include <windows.h>
// After the types it uses.
#include <commctrl.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace {

constexpr std::wstring_view kTitle = L"Orvane reference dialog";
constexpr std::wstring_view kFont = L"MS Shell Dlg";
constexpr WORD kComboClass = 0x0085;
constexpr WORD kComboId = 1002;

// A DLGTEMPLATE with one item, laid out as the dialog manager reads it: WORD-aligned strings,
// the item DWORD-aligned.
class OneComboTemplate {
 public:
  OneComboTemplate() {
    DLGTEMPLATE dialog{};
    dialog.style = DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    dialog.cdit = 1;
    dialog.cx = 120;
    dialog.cy = 40;
    Append(&dialog, sizeof dialog);
    AppendWord(0);  // no menu
    AppendWord(0);  // the standard dialog class
    AppendText(kTitle);
    AppendWord(8);  // point size
    AppendText(kFont);
    Align(sizeof(DWORD));

    DLGITEMTEMPLATE combo{};
    combo.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN;
    combo.x = 10;
    combo.y = 10;
    combo.cx = 100;
    combo.cy = 60;
    combo.id = kComboId;
    Append(&combo, sizeof combo);
    AppendWord(0xFFFF);
    AppendWord(kComboClass);
    AppendWord(0);  // no text
    AppendWord(0);  // no creation data
  }

  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }

 private:
  void Append(const void* data, std::size_t size) {
    std::memcpy(bytes_.data() + used_, data, size);
    used_ += size;
  }
  void AppendWord(WORD word) { Append(&word, sizeof word); }
  void AppendText(std::wstring_view text) {
    Append(text.data(), text.size() * sizeof(wchar_t));
    AppendWord(0);
  }
  void Align(std::size_t to) { used_ = (used_ + to - 1) / to * to; }

  alignas(DWORD) std::array<std::byte, 256> bytes_{};
  std::size_t used_ = 0;
};

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && LOWORD(wparam) == IDCANCEL) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  const OneComboTemplate dialog_template;
  DialogBoxIndirectParamW(instance, dialog_template.Get(), nullptr, DialogProc, 0);
  return 0;
}
