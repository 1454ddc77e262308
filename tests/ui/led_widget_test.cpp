/*
 * Tests CLed as the toolkit draws it. LedOnBackground places the widget 4 pixels inside a parent
 * filled with a solid window colour, and Picture grabs what it paints. The expected picture is
 * rebuilt pixel by pixel from LedStrip and StripCell, with the background wherever the strip is
 * transparent. Other tests check the default appearance and accessible texts, that SetAppearance
 * paints before returning, and that OnTimer darkens the lamp only for the stored timer id.
 */
#include "ui/led_widget.h"

#include <gtest/gtest.h>

#include <QPalette>
#include <QTest>

#include "ui/led_strip.h"

namespace orvane {
namespace {

// The colour the grabbed picture must show through transparent strip pixels and all around the
// cell.
constexpr QRgb kBackground = qRgb(0x33, 0x66, 0xCC);

// An LED on a plain coloured dialog background.
struct LedOnBackground {
  explicit LedOnBackground(QSize size) {
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(kBackground));
    parent.setPalette(palette);
    // The parent fills itself with kBackground, which the picture tests expect to see wherever the
    // LED leaves a pixel unpainted.
    parent.setAutoFillBackground(true);
    // Eight pixels larger so the LED at (4,4) has a 4-pixel margin on every side.
    parent.resize(size + QSize(8, 8));
    led.setGeometry(QRect(QPoint(4, 4), size));
  }

  // Converted to RGB32 so pixel() yields opaque 0xFFRRGGBB values, comparable with Expected.
  QImage Picture() { return led.grab().toImage().convertToFormat(QImage::Format_RGB32); }

  QWidget parent;
  CLed led{&parent, QStringLiteral("Lamp On")};
};

QRgb Expected(const LedStrip& strip, PixelPoint cell, int x, int y) {
  const Rgb colour = strip.ColourAt(cell.x + x, cell.y + y);
  // Adds full alpha to the strip's 0xRRGGBB colour; the transparent key maps to the background
  // instead.
  return colour == LedStrip::kTransparentKey ? kBackground : (0xFF000000u | colour);
}

struct SizeCase {
  int width;
  int height;
  PixelPoint cell_at;
};

class LedPictureTest : public testing::TestWithParam<SizeCase> {};

// Every pixel of the LED: the cell where the centring rule puts it, with the background
// wherever the strip is transparent and all around the cell.
TEST_P(LedPictureTest, DrawsTheCellTransparentlyWhereTheRulePutsIt) {
  const SizeCase& c = GetParam();
  const LedStrip strip;
  LedOnBackground view(QSize(c.width, c.height));
  view.led.SetAppearance(LED_YELLOW, LED_LIT, LED_SQUARE);
  const QImage picture = view.Picture();
  const PixelPoint cell = StripCell(LED_YELLOW, LED_LIT, LED_SQUARE);
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      // Widget pixel to cell pixel: at 19×21 the cell starts at (1,2), so pixel (1,2) is cell
      // pixel (0,0) and column 0 is all background.
      const int cx = x - c.cell_at.x;
      const int cy = y - c.cell_at.y;
      const bool in_cell =
          cx >= 0 && cy >= 0 && cx < LedStrip::kCellSize && cy < LedStrip::kCellSize;
      ASSERT_EQ(picture.pixel(x, y), in_cell ? Expected(strip, cell, cx, cy) : kBackground)
          << "at " << x << "," << y;
    }
  }
}

// The same sizes and offsets as the CellPlacement cases, so the widget is held to that rule.
INSTANTIATE_TEST_SUITE_P(Sizes, LedPictureTest,
                         testing::Values(SizeCase{16, 16, {0, 0}}, SizeCase{18, 16, {1, 0}},
                                         SizeCase{19, 21, {1, 2}}, SizeCase{20, 15, {0, 0}}));

TEST(LedWidgetTest, GreyIsTheSameLampInEveryColour) {
  LedOnBackground view(QSize(18, 16));
  view.led.SetAppearance(LED_RED, LED_GREY, LED_ROUND);
  const QImage red = view.Picture();
  for (int colour : {LED_GREEN, LED_YELLOW, LED_BLUE}) {
    view.led.SetAppearance(colour, LED_GREY, LED_ROUND);
    // Whole-picture equality, so any colour leaking into a grey lamp fails.
    EXPECT_EQ(view.Picture(), red) << colour;
  }
}

TEST(LedWidgetTest, ANewLedIsRedDarkAndRound) {
  LedOnBackground view(QSize(16, 16));
  EXPECT_EQ(view.led.Appearance(), (LedAppearance{LED_RED, LED_DARK, LED_ROUND}));
  EXPECT_EQ(view.led.accessibleDescription(), "dark");
  EXPECT_EQ(view.led.accessibleName(), "Lamp On");
}

// The change reaches the screen before the call returns, without waiting for the event loop.
TEST(LedWidgetTest, SetAppearanceDrawsAtOnce) {
  LedOnBackground view(QSize(16, 16));
  view.parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view.parent));
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      // Counts paint events only; returning false passes every event on to the LED unchanged.
      paints += event->type() == QEvent::Paint;
      return false;
    }
  } counter;
  view.led.installEventFilter(&counter);
  view.led.SetAppearance(LED_GREEN, LED_LIT, LED_ROUND);
  // Exactly one paint, delivered inside SetAppearance, since nothing runs the event loop between
  // the call and this check.
  EXPECT_EQ(counter.paints, 1);
  EXPECT_EQ(view.led.accessibleDescription(), "lit");
}

TEST(LedWidgetTest, OnlyTimerOneDarkensTheLamp) {
  LedOnBackground view(QSize(16, 16));
  view.led.SetAppearance(LED_GREEN, LED_LIT, LED_ROUND);
  // An id that is not the stored timer id leaves the mode lit.
  view.led.OnTimer(2);
  EXPECT_EQ(view.led.m_nMode, LED_LIT);
  // Setting the member directly makes 1 the current timer id. OnTimer(1) then darkens the lamp,
  // keeps colour and shape, and clears the id to 0.
  view.led.m_nTimerId = 1;
  view.led.OnTimer(1);
  EXPECT_EQ(view.led.Appearance(), (LedAppearance{LED_GREEN, LED_DARK, LED_ROUND}));
  EXPECT_EQ(view.led.m_nTimerId, 0u);
}

}  // namespace
}  // namespace orvane
