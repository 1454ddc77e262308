// The dialog template as the dialog manager reads it: read back word by word here, the way
// the system walks it, so that a misaligned item or a wrong class shows as the control it
// would break.
#include "ui/win32/dialog_bytes.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "ui/control_ids.h"

namespace orvane {
namespace {

// A cursor over the template's 16-bit words. at_ counts words, not bytes, and every read goes
// through at(), so the container checks the index.
class Reader {
 public:
  explicit Reader(const DialogBytes& bytes) : bytes_(bytes) {}

  std::uint16_t Word() { return bytes_.at(at_++); }
  // low is read into a local first because the order in which the two operands of | are evaluated
  // is unspecified. With the words 0x0001 then 0x0002, the result is 0x00020001.
  std::uint32_t Dword() {
    const std::uint32_t low = Word();
    return low | (static_cast<std::uint32_t>(Word()) << 16);
  }
  // Reads the word as signed, so 0xFFFF becomes -1.
  int Short() { return static_cast<std::int16_t>(Word()); }
  // Reads up to a zero word and consumes that terminator without adding it to the text.
  std::wstring Text() {
    std::wstring text;
    for (std::uint16_t c = Word(); c != 0; c = Word()) text += static_cast<wchar_t>(c);
    return text;
  }
  // An ordinal as its number, or -1 for a name (read and dropped) and 0 for none.
  int Ordinal() {
    // Checks the next word without moving; only the 0xFFFF mark is skipped, and the word after it
    // is returned.
    if (bytes_.at(at_) == 0xFFFF) {
      Word();
      return Word();
    }
    // A lone zero word reads as an empty name, which means none.
    return Text().empty() ? 0 : -1;
  }
  // Since at_ counts words, an odd index means the cursor is off a DWORD boundary; the padding
  // word there must be zero.
  void Align() {
    if (at_ % 2 != 0) {
      EXPECT_EQ(Word(), 0) << "padding before an item";
    }
  }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  const DialogBytes& bytes_;
  std::size_t at_ = 0;
};

struct Header {
  DWORD style;
  DWORD ex_style;
  int count;
  int width;
  int height;
  int menu;
  std::wstring caption;
  int points;
  std::wstring font;
};

// Reads the extended header fields in the order the system walks them. The font fields are read
// without a check because the main test requires DS_SETFONT.
Header ReadHeader(Reader& in) {
  EXPECT_EQ(in.Word(), 1) << "version";
  EXPECT_EQ(in.Word(), 0xFFFF) << "the extended template's signature";
  in.Dword();  // help
  Header header{};
  header.ex_style = in.Dword();
  header.style = in.Dword();
  header.count = in.Word();
  // The dialog's x and y are read and dropped.
  in.Short();
  in.Short();
  header.width = in.Short();
  header.height = in.Short();
  header.menu = in.Ordinal();
  EXPECT_EQ(in.Ordinal(), 0) << "the dialog's own class";
  header.caption = in.Text();
  header.points = in.Word();
  in.Word();  // weight
  in.Word();  // italic, character set
  header.font = in.Text();
  return header;
}

struct ItemRead {
  DWORD style;
  DWORD ex_style;
  int x;
  int y;
  int width;
  int height;
  int id;
  int window_class;
  std::wstring caption;
  int caption_ordinal;
};

// Each item starts on a DWORD boundary, so padding is checked before the item's fields.
ItemRead ReadItem(Reader& in) {
  in.Align();
  in.Dword();  // help
  ItemRead item{};
  item.ex_style = in.Dword();
  item.style = in.Dword();
  item.x = in.Short();
  item.y = in.Short();
  item.width = in.Short();
  item.height = in.Short();
  item.id = static_cast<int>(in.Dword());
  item.window_class = in.Ordinal();
  constexpr std::uint16_t kOrdinalMark = 0xFFFF;
  // Copying the Reader copies its position but shares the bytes, so peek can look ahead while in
  // stays where it is. The look-ahead is needed because Ordinal throws away a caption given as
  // text.
  Reader peek = in;
  if (peek.Word() == kOrdinalMark) {
    item.caption_ordinal = in.Ordinal();
  } else {
    item.caption = in.Text();
  }
  // The word after the caption gives the size of the creation data, which must be zero.
  EXPECT_EQ(in.Word(), 0) << "creation data of control " << item.id;
  return item;
}

// The class ordinal expected for each control kind. The default branch covers every kind not
// listed, such as labels and LEDs.
int ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::kEdit:
      return 0x0081;
    case ControlKind::kCombo:
      return 0x0085;
    case ControlKind::kButton:
    case ControlKind::kGroupBox:
    case ControlKind::kCheckBox:
      return 0x0080;
    default:
      return 0x0082;
  }
}

// Widens char by char, which matches the template only for ASCII captions.
std::wstring Wide(std::string_view text) { return {text.begin(), text.end()}; }

TEST(DialogBytesTest, TheMainDialogCarriesEveryControlOfTheTableInItsOrder) {
  const DialogTemplate& dialog = MainDialogTemplate();
  // The 129 passed here must come back as the menu ordinal.
  const DialogBytes bytes = MainDialogBytes(dialog, 129);
  Reader in(bytes);
  const Header header = ReadHeader(in);
  EXPECT_EQ(header.count, static_cast<int>(dialog.controls.size()));
  EXPECT_EQ(header.width, 519);
  EXPECT_EQ(header.height, 207);
  EXPECT_EQ(header.menu, 129);
  EXPECT_EQ(header.caption, L"Orvane Control Panel (Version2.0)");
  EXPECT_EQ(header.points, 8);
  EXPECT_EQ(header.font, L"MS Shell Dlg");
  EXPECT_EQ(header.style & (DS_SETFONT | DS_FIXEDSYS), DWORD{DS_SETFONT | DS_FIXEDSYS});
  EXPECT_TRUE(header.style & WS_THICKFRAME);
  EXPECT_TRUE(header.style & WS_SYSMENU);
  EXPECT_FALSE(header.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_FALSE(header.style & WS_VISIBLE) << "shown once the controller has initialised it";
  EXPECT_TRUE(header.ex_style & WS_EX_APPWINDOW);

  // Items must follow the table's order; one misaligned item shifts every read after it.
  for (const ControlTemplate& control : dialog.controls) {
    const ItemRead item = ReadItem(in);
    SCOPED_TRACE(testing::Message()
                 << "control " << control.id << " \"" << control.caption << "\"");
    EXPECT_EQ(item.id, control.id);
    EXPECT_EQ(item.window_class, ClassOf(control.kind));
    EXPECT_EQ(item.x, control.x);
    EXPECT_EQ(item.y, control.y);
    EXPECT_EQ(item.width, control.width);
    EXPECT_EQ(item.height, control.height);
    EXPECT_EQ(item.caption, Wide(control.caption));
    EXPECT_TRUE(item.style & WS_CHILD);
    // kHidden is the inverse of WS_VISIBLE.
    EXPECT_EQ((item.style & WS_VISIBLE) != 0, !(control.style & kHidden));
    EXPECT_EQ((item.style & WS_TABSTOP) != 0, (control.style & kTabStop) != 0);
    if (control.kind == ControlKind::kEdit) {
      EXPECT_EQ((item.style & ES_READONLY) != 0, (control.style & kReadOnly) != 0);
      EXPECT_EQ((item.style & ES_CENTER) != 0, (control.style & kCentred) != 0);
    }
    if (control.kind == ControlKind::kCombo) {
      // CBS_DROPDOWNLIST covers both combo-type bits, so masking with it and comparing to
      // CBS_DROPDOWN rules out the simple and drop-down-list types.
      EXPECT_EQ(item.style & CBS_DROPDOWNLIST, DWORD{CBS_DROPDOWN}) << "an edit field of its own";
      EXPECT_TRUE(item.style & CBS_HASSTRINGS) << "drawn by the shell, read as text";
    }
    if (control.kind == ControlKind::kLed) {
      EXPECT_EQ(item.style & SS_TYPEMASK, DWORD{SS_OWNERDRAW});
    }
    if (control.kind == ControlKind::kCheckBox) {
      EXPECT_EQ(item.style & BS_TYPEMASK, DWORD{BS_AUTOCHECKBOX});
    }
    if (control.kind == ControlKind::kGroupBox) {
      EXPECT_EQ(item.style & BS_TYPEMASK, DWORD{BS_GROUPBOX});
    }
  }
  // No bytes may follow the last item.
  EXPECT_TRUE(in.AtEnd());
}

TEST(DialogBytesTest, TheAboutBoxHasItsIconByResourceAndOkAsTheDefaultButton) {
  // The icon label's trailing 128 is expected back as the caption ordinal, and the OK entry's
  // trailing true as BS_DEFPUSHBUTTON.
  const DialogBytes bytes =
      BoxDialogBytes("About OrvaneGUIV2", 170, 62,
                     {{ControlKind::kLabel, -1, "", 14, 14, 21, 20, 128},
                      {ControlKind::kLabel, -1, "OrvaneGUIV2, Version 1.0", 42, 14, 114, 8},
                      {ControlKind::kButton, IDOK, "OK", 113, 41, 50, 14, 0, true}});
  Reader in(bytes);
  const Header header = ReadHeader(in);
  EXPECT_EQ(header.count, 3);
  // A box with no menu stores an empty name, which Ordinal reads as 0.
  EXPECT_EQ(header.menu, 0);
  EXPECT_TRUE(header.style & DS_MODALFRAME);
  const ItemRead icon = ReadItem(in);
  EXPECT_EQ(icon.style & SS_TYPEMASK, DWORD{SS_ICON});
  EXPECT_EQ(icon.caption_ordinal, 128);
  const ItemRead title = ReadItem(in);
  EXPECT_TRUE(title.style & SS_NOPREFIX);
  EXPECT_EQ(title.caption, L"OrvaneGUIV2, Version 1.0");
  const ItemRead ok = ReadItem(in);
  EXPECT_EQ(ok.id, IDOK);
  EXPECT_EQ(ok.style & BS_TYPEMASK, DWORD{BS_DEFPUSHBUTTON});
  EXPECT_TRUE(ok.style & WS_TABSTOP);
  EXPECT_TRUE(in.AtEnd());
}

}  // namespace
}  // namespace orvane
