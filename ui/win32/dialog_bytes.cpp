/*
 * Builds extended dialog templates in memory, word by word, for the panel's main dialog and for
 * boxes such as About. A Writer appends 16-bit words to a DialogBytes vector. Header writes the
 * dialog's fixed part with the shell font. Each control then goes through Item, which aligns and
 * writes the fixed fields and class ordinal, after which the caller appends a caption (text or
 * resource ordinal) and an empty creation-data word. StyleOf maps each ControlKind and its flags
 * to a predefined class and styles, and the count given to Header has to match the items that
 * follow.
 */
#include "ui/win32/dialog_bytes.h"

#include <windows.h>

#include "base/win32_text.h"

namespace orvane {

namespace {

// The predefined window classes, as a template names them by number.
constexpr std::uint16_t kButtonClass = 0x0080;
constexpr std::uint16_t kEditClass = 0x0081;
constexpr std::uint16_t kStaticClass = 0x0082;
constexpr std::uint16_t kComboBoxClass = 0x0085;

constexpr std::wstring_view kShellFont = L"MS Shell Dlg";
constexpr std::uint16_t kShellFontPoints = 8;

// It only appends to the vector it refers to, so it must not outlive that vector; nothing already
// written is ever changed.
class Writer {
 public:
  explicit Writer(DialogBytes& bytes) : bytes_(bytes) {}

  void Word(std::uint16_t word) { bytes_.push_back(word); }
  // Low word first, so 0x00010002 goes out as 0x0002, then 0x0001.
  void Dword(std::uint32_t dword) {
    Word(static_cast<std::uint16_t>(dword & 0xFFFF));
    Word(static_cast<std::uint16_t>(dword >> 16));
  }
  // Narrowed through int16 so that negative values keep their two's-complement bits: -1 becomes
  // 0xFFFF.
  void Short(int value) { Word(static_cast<std::uint16_t>(static_cast<std::int16_t>(value))); }
  void Text(std::string_view text) {
    for (wchar_t c : Widen(std::string(text))) Word(static_cast<std::uint16_t>(c));
    Word(0);
  }
  void WideText(std::wstring_view text) {
    for (wchar_t c : text) Word(static_cast<std::uint16_t>(c));
    Word(0);
  }
  // The 0xFFFF word tells the dialog manager that a number, not a string, follows.
  void Ordinal(std::uint16_t number) {
    Word(0xFFFF);
    Word(number);
  }
  // Every item starts on a double word.
  void Align() {
    // An odd word count leaves the end two bytes off a four-byte boundary: after 13 words (26
    // bytes), one zero word brings it to 28.
    if (bytes_.size() % 2 != 0) Word(0);
  }

 private:
  DialogBytes& bytes_;
};

struct ItemStyle {
  std::uint16_t window_class;
  DWORD style;
  DWORD ex_style;
};

ItemStyle StyleOf(ControlKind kind, unsigned style) {
  switch (kind) {
    case ControlKind::kBitmap:
      // The picture is set once the dialog exists, at the display's scale.
      return {kStaticClass, SS_BITMAP | SS_CENTERIMAGE, 0};
    case ControlKind::kLabel:
      return {kStaticClass, SS_LEFT | SS_NOPREFIX | WS_GROUP, 0};
    case ControlKind::kCombo:
      // Drawn by the shell, so that a row can show its description beside its text.
      return {kComboBoxClass,
              CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL,
              WS_EX_STATICEDGE};
    case ControlKind::kButton:
      return {kButtonClass, BS_PUSHBUTTON,
              static_cast<DWORD>((style & kHidden) ? 0 : WS_EX_DLGMODALFRAME)};
    case ControlKind::kGroupBox:
      return {kButtonClass, BS_GROUPBOX, 0};
    case ControlKind::kLed:
      return {kStaticClass, SS_OWNERDRAW, 0};
    case ControlKind::kCheckBox:
      return {kButtonClass, BS_AUTOCHECKBOX, 0};
    case ControlKind::kEdit: {
      DWORD edit = ES_AUTOHSCROLL | WS_BORDER;
      if (style & kCentred) edit |= ES_CENTER;
      if (style & kReadOnly) edit |= ES_READONLY;
      return {kEditClass, edit, 0};
    }
  }
  // Reached only for a value outside the enum, which gets a plain static with no style.
  return {kStaticClass, 0, 0};
}

void Header(Writer& out, DWORD style, DWORD ex_style, std::size_t count, int width, int height,
            int menu, std::string_view caption) {
  out.Word(1);       // version
  out.Word(0xFFFF);  // extended template
  out.Dword(0);      // help
  out.Dword(ex_style);
  // DS_SETFONT is what makes the dialog manager read the point size, weight, italic, character set
  // and face written at the end.
  out.Dword(style | DS_SETFONT | DS_FIXEDSYS);
  out.Word(static_cast<std::uint16_t>(count));
  out.Short(0);
  out.Short(0);
  out.Short(width);
  out.Short(height);
  // A single zero word means no menu; otherwise the resource number goes in as an ordinal.
  if (menu == 0) {
    out.Word(0);
  } else {
    out.Ordinal(static_cast<std::uint16_t>(menu));
  }
  out.Word(0);  // the dialog class
  out.Text(caption);
  out.Word(kShellFontPoints);
  out.Word(FW_NORMAL);
  out.Word(DEFAULT_CHARSET << 8);  // not italic, then the character set
  out.WideText(kShellFont);
}

// Writes the fixed part and class of one item; the caller follows with its title and a
// creation-data word before the next Align.
void Item(Writer& out, ItemStyle item, DWORD style, int id, int x, int y, int width, int height) {
  out.Align();
  out.Dword(0);  // help
  out.Dword(item.ex_style);
  out.Dword(WS_CHILD | item.style | style);
  out.Short(x);
  out.Short(y);
  out.Short(width);
  out.Short(height);
  out.Dword(static_cast<DWORD>(id));
  out.Ordinal(item.window_class);
}

}  // namespace

DialogBytes MainDialogBytes(const DialogTemplate& dialog, int menu) {
  DialogBytes bytes;
  Writer out(bytes);
  // In the middle of the screen's work area, where a program's main dialog opens.
  Header(out, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_CENTER, WS_EX_APPWINDOW,
         dialog.controls.size(), dialog.width, dialog.height, menu, dialog.caption);
  for (const ControlTemplate& control : dialog.controls) {
    DWORD style = 0;
    if (!(control.style & kHidden)) style |= WS_VISIBLE;
    if (control.style & kTabStop) style |= WS_TABSTOP;
    Item(out, StyleOf(control.kind, control.style), style, control.id, control.x, control.y,
         control.width, control.height);
    out.Text(control.caption);
    out.Word(0);  // no creation data
  }
  return bytes;
}

DialogBytes BoxDialogBytes(std::string_view caption, int width, int height,
                           const std::vector<BoxItem>& items) {
  DialogBytes bytes;
  Writer out(bytes);
  // In the middle of the screen, as the panel's message boxes open.
  Header(out, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0, items.size(),
         width, height, 0, caption);
  for (const BoxItem& item : items) {
    ItemStyle style = StyleOf(item.kind, kStyleNone);
    DWORD extra = WS_VISIBLE;
    // An icon replaces the kind's class and style; its title then names the icon resource by
    // number instead of text.
    if (item.icon != 0) style = {kStaticClass, SS_ICON, 0};
    if (item.kind == ControlKind::kButton) {
      // Buttons drop any extended style StyleOf gave them, and only the default button gets
      // BS_DEFPUSHBUTTON.
      style.ex_style = 0;
      extra |= WS_TABSTOP | (item.default_button ? BS_DEFPUSHBUTTON : 0);
    }
    Item(out, style, extra, item.id, item.x, item.y, item.width, item.height);
    if (item.icon != 0) {
      out.Ordinal(static_cast<std::uint16_t>(item.icon));
    } else {
      out.Text(item.caption);
    }
    out.Word(0);
  }
  return bytes;
}

}  // namespace orvane
