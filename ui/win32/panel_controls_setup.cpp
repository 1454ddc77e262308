// What the dialog's controls get once they exist: the pictures and fonts at the display's
// DPI, labels as wide as their text, and the LEDs' and combo rows' drawing.
#include <windows.h>

#include <algorithm>
#include <array>

#include "ui/control_ids.h"
#include "ui/dialog_template.h"
#include "ui/led_slots.h"
#include "ui/led_strip.h"
#include "ui/win32/panel_window.h"
#include "ui/win32/resource_ids.h"

namespace orvane {

namespace {

// The sizes the pictures were drawn for.
constexpr int kDesignDpi = 96;
constexpr int kLogoWidth = 226;
constexpr int kLogoHeight = 78;
// The group captions' cell height at the design DPI, in Arial Black.
constexpr int kGroupFontPixels = 8;
constexpr int kSemiBold = 600;
// Between a row's text and its description, in average characters.
constexpr int kGapChars = 2;

const LedStrip& Strip() {
  static const LedStrip strip;
  return strip;
}

int CALLBACK NoteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool HasFace(HDC hdc, const wchar_t* face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  EnumFontFamiliesExW(hdc, &wanted, &NoteFace, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

SIZE TextExtent(HWND control, const std::wstring& text) {
  HDC hdc = GetDC(control);
  const HGDIOBJ old =
      SelectObject(hdc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(hdc, old);
  ReleaseDC(control, hdc);
  return size;
}

std::wstring RowText(HWND combo, UINT row) {
  const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, row, 0);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(combo, CB_GETLBTEXT, row, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace

void PanelWindow::SetUpControls() {
  HDC screen = GetDC(dialog_);
  dpi_ = GetDeviceCaps(screen, LOGPIXELSY);
  // The captions were drawn in Arial Black at a small size, legible because that face is so
  // heavy; a bold fallback of an ordinary face needs the dialog font's own size.
  LOGFONTW group{};
  GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessageW(dialog_, WM_GETFONT, 0, 0)), sizeof group,
             &group);
  if (HasFace(screen, L"Arial Black")) {
    lstrcpynW(group.lfFaceName, L"Arial Black", LF_FACESIZE);
    group.lfHeight = MulDiv(kGroupFontPixels, dpi_, kDesignDpi);
    group.lfWidth = 0;
  }
  group.lfWeight = kSemiBold;
  ReleaseDC(dialog_, screen);
  group_font_ = CreateFontIndirectW(&group);
  for (int id : kGroupBoxes) {
    SendMessageW(Item(id), WM_SETFONT, reinterpret_cast<WPARAM>(group_font_), TRUE);
  }

  logo_ = static_cast<HBITMAP>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ORVANE_IDB_LOGO), IMAGE_BITMAP,
                 MulDiv(kLogoWidth, dpi_, kDesignDpi), MulDiv(kLogoHeight, dpi_, kDesignDpi), 0));
  if (logo_ != nullptr) {
    SendMessageW(Item(IDC_LOGO), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(logo_));
  }

  for (const LedSlot& slot : kLedSlots) leds_[slot.control] = LedAppearance{};

  // A label is never narrower than its text: the table's widths were measured in another font.
  for (HWND child = GetWindow(dialog_, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t class_name[16] = {};
    GetClassNameW(child, class_name, 16);
    const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
    if (lstrcmpiW(class_name, L"Static") != 0 || (style & SS_TYPEMASK) != SS_LEFT) continue;
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(child)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(child, text.data(), static_cast<int>(text.size()))));
    RECT box{};
    GetWindowRect(child, &box);
    const SIZE needed = TextExtent(child, text);
    if (needed.cx > box.right - box.left) {
      SetWindowPos(child, nullptr, 0, 0, needed.cx, box.bottom - box.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  NameControls();
}

// One cell of the LED strip over the dialog's background, each strip pixel a square of the
// display's scale, so that the lamp keeps its size to the text at any DPI.
void PanelWindow::DrawLed(int id, void* draw_item) {
  const auto& item = *static_cast<const DRAWITEMSTRUCT*>(draw_item);
  const auto found = leds_.find(id);
  const LedAppearance appearance = found == leds_.end() ? LedAppearance{} : found->second;
  FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
  const int size = MulDiv(LedStrip::kCellSize, dpi_, kDesignDpi);
  const int width = item.rcItem.right - item.rcItem.left;
  const int height = item.rcItem.bottom - item.rcItem.top;
  const PixelPoint at = width < size || height < size
                            ? PixelPoint{0, 0}
                            : PixelPoint{(width - size) / 2, (height - size) / 2};
  const PixelPoint cell = StripCell(appearance.color, appearance.mode, appearance.shape);
  std::array<HBRUSH, 16> brushes{};
  for (int y = 0; y < LedStrip::kCellSize; ++y) {
    for (int x = 0; x < LedStrip::kCellSize; ++x) {
      const int sx = cell.x + x;
      const int sy = cell.y + y;
      if (sx >= LedStrip::kWidth || sy >= LedStrip::kHeight) continue;
      const std::uint8_t index = Strip().IndexAt(sx, sy);
      if (index == LedStrip::kTransparentIndex) continue;
      HBRUSH& brush = brushes[index];
      if (brush == nullptr) brush = BrushOf(kLedPalette[index]);
      const RECT pixel{item.rcItem.left + at.x + x * size / LedStrip::kCellSize,
                       item.rcItem.top + at.y + y * size / LedStrip::kCellSize,
                       item.rcItem.left + at.x + (x + 1) * size / LedStrip::kCellSize,
                       item.rcItem.top + at.y + (y + 1) * size / LedStrip::kCellSize};
      FillRect(item.hDC, &pixel, brush);
    }
  }
}

// A row's text, and its description beside it in the grey of secondary text.
void PanelWindow::DrawComboRow(int id, void* draw_item) {
  const auto& item = *static_cast<const DRAWITEMSTRUCT*>(draw_item);
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  if (item.itemID == static_cast<UINT>(-1)) return;
  const std::wstring text = RowText(item.hwndItem, item.itemID);
  SetBkMode(item.hDC, TRANSPARENT);
  SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  RECT box = item.rcItem;
  box.left += 2;
  DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &box,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  const std::vector<std::wstring>& rows = descriptions_[id];
  if (item.itemID >= rows.size() || rows[item.itemID].empty()) return;
  const std::wstring& description = rows[item.itemID];
  TEXTMETRICW metrics{};
  GetTextMetricsW(item.hDC, &metrics);
  SIZE extent{};
  GetTextExtentPoint32W(item.hDC, text.c_str(), static_cast<int>(text.size()), &extent);
  box.left += extent.cx + kGapChars * metrics.tmAveCharWidth;
  SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_GRAYTEXT));
  DrawTextW(item.hDC, description.c_str(), static_cast<int>(description.size()), &box,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// The list widens its drop-down to the longest row with its description: the box is narrow.
void PanelWindow::FitDropDown(int id) {
  HWND combo = Item(id);
  if (combo == nullptr) return;
  const std::vector<std::wstring>& rows = descriptions_[id];
  const SIZE average = TextExtent(combo, L"x");
  int widest = 0;
  for (UINT row = 0; row < rows.size(); ++row) {
    int width = TextExtent(combo, RowText(combo, row)).cx + 4;
    if (!rows[row].empty()) width += kGapChars * average.cx + TextExtent(combo, rows[row]).cx;
    widest = std::max(widest, width);
  }
  SendMessageW(combo, CB_SETDROPPEDWIDTH,
               static_cast<WPARAM>(widest + GetSystemMetrics(SM_CXVSCROLL) + 4), 0);
}

}  // namespace orvane
