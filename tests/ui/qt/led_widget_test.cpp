#include "ui/qt/led_widget.h"

#include <gtest/gtest.h>

#include <QLinearGradient>
#include <QPalette>
#include <QScreen>
#include <QTest>

#include "ui/led_strip.h"

namespace orvane {
namespace {

constexpr QRgb kBackground = qRgb(0x33, 0x66, 0xCC);

// An LED on a plain coloured dialog background.
struct LedOnBackground {
  explicit LedOnBackground(QSize size) {
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(kBackground));
    parent.setPalette(palette);
    parent.setAutoFillBackground(true);
    parent.resize(size + QSize(8, 8));
    led.setGeometry(QRect(QPoint(4, 4), size));
  }

  QImage Picture() { return led.grab().toImage().convertToFormat(QImage::Format_RGB32); }

  QWidget parent;
  CLed led{&parent, QStringLiteral("Lamp On")};
};

QRgb Expected(const LedStrip& strip, PixelPoint cell, int x, int y) {
  const Rgb colour = strip.ColourAt(cell.x + x, cell.y + y);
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
      const int cx = x - c.cell_at.x;
      const int cy = y - c.cell_at.y;
      const bool in_cell =
          cx >= 0 && cy >= 0 && cx < LedStrip::kCellSize && cy < LedStrip::kCellSize;
      ASSERT_EQ(picture.pixel(x, y), in_cell ? Expected(strip, cell, cx, cy) : kBackground)
          << "at " << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LedPictureTest,
                         testing::Values(SizeCase{16, 16, {0, 0}}, SizeCase{18, 16, {1, 0}},
                                         SizeCase{19, 21, {1, 2}}, SizeCase{20, 15, {0, 0}}));

TEST(LedWidgetTest, GreyIsTheSameLampInEveryColour) {
  LedOnBackground view(QSize(18, 16));
  view.led.SetAppearance(LED_RED, LED_GREY, LED_ROUND);
  const QImage red = view.Picture();
  for (int colour : {LED_GREEN, LED_YELLOW, LED_BLUE}) {
    view.led.SetAppearance(colour, LED_GREY, LED_ROUND);
    EXPECT_EQ(view.Picture(), red) << colour;
  }
}

TEST(LedWidgetTest, ANewLedIsRedDarkAndRound) {
  LedOnBackground view(QSize(16, 16));
  EXPECT_EQ(view.led.Appearance(), (LedAppearance{LED_RED, LED_DARK, LED_ROUND}));
  EXPECT_EQ(view.led.accessibleDescription(), "dark");
  EXPECT_EQ(view.led.accessibleName(), "Lamp On");
}

struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    paints += event->type() == QEvent::Paint;
    return false;
  }
};

// The change reaches the screen before the call returns, without waiting for the event loop,
// and the LED paints its box alone: what lies behind it is not drawn again.
TEST(LedWidgetTest, SetAppearanceDrawsAtOnceAndAlone) {
  LedOnBackground view(QSize(16, 16));
  view.parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view.parent));
  QCoreApplication::processEvents();
  PaintCounter led_paints;
  PaintCounter parent_paints;
  view.led.installEventFilter(&led_paints);
  view.parent.installEventFilter(&parent_paints);
  view.led.SetAppearance(LED_GREEN, LED_LIT, LED_ROUND);
  EXPECT_EQ(led_paints.paints, 1);
  EXPECT_EQ(parent_paints.paints, 0);
  EXPECT_EQ(view.led.accessibleDescription(), "lit");
}

// A window whose background is a gradient, with a plain panel beneath the left half of the
// LED: nothing behind the LED is one colour.
class LedOnPatternTest : public testing::Test {
 protected:
  static constexpr QRect kBox{20, 10, 19, 21};

  LedOnPatternTest() {
    window_.resize(60, 40);
    window_.setAutoFillBackground(true);
    SetGradient(Qt::darkBlue, Qt::yellow);
    beneath_.setGeometry(0, 0, kBox.x() + kBox.width() / 2, 40);
    beneath_.setAutoFillBackground(true);
    QPalette palette = beneath_.palette();
    palette.setColor(QPalette::Window, QColor(200, 40, 90));
    beneath_.setPalette(palette);
    led_.setGeometry(kBox);
    window_.show();
  }

  void SetGradient(const QColor& from, const QColor& to) {
    QLinearGradient gradient(0, 0, window_.width(), window_.height());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    QPalette palette = window_.palette();
    palette.setBrush(QPalette::Window, gradient);
    window_.setPalette(palette);
  }

  // The window's pixels in the LED's box as the screen shows them now.
  QImage Shown() {
    return window_.screen()
        ->grabWindow(window_.winId(), kBox.x(), kBox.y(), kBox.width(), kBox.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }

  // The same, once the whole window has been drawn again.
  QImage OnScreen() {
    window_.repaint();
    return Shown();
  }

  // The lamp's own pixels are the cell's, every other pixel of the LED's box is what lay behind.
  static void ExpectLampOver(const QImage& behind, const QImage& drawn) {
    const PixelPoint at = CellPlacement(kBox.width(), kBox.height());
    const PixelPoint cell = StripCell(LED_RED, LED_LIT, LED_ROUND);
    const LedStrip strip;
    for (int y = 0; y < kBox.height(); ++y) {
      for (int x = 0; x < kBox.width(); ++x) {
        const int cx = x - at.x;
        const int cy = y - at.y;
        const bool in_cell =
            cx >= 0 && cy >= 0 && cx < LedStrip::kCellSize && cy < LedStrip::kCellSize;
        const Rgb colour =
            in_cell ? strip.ColourAt(cell.x + cx, cell.y + cy) : LedStrip::kTransparentKey;
        const QRgb expected =
            colour == LedStrip::kTransparentKey ? behind.pixel(x, y) : (0xFF000000u | colour);
        ASSERT_EQ(drawn.pixel(x, y), expected) << "at " << x << "," << y;
      }
    }
  }

  // What lies behind the LED, and then the red round lamp drawn over it. The square lamp drawn
  // first covers pixels that the round one leaves to the background.
  void ExpectLampOverWhatLiesBehind() {
    led_.hide();
    const QImage behind = OnScreen();
    led_.show();
    led_.SetAppearance(LED_BLUE, LED_LIT, LED_SQUARE);
    led_.SetAppearance(LED_RED, LED_LIT, LED_ROUND);
    ExpectLampOver(behind, OnScreen());
  }

  QWidget window_;
  QWidget beneath_{&window_};
  CLed led_{&window_, QStringLiteral("Lamp On")};
};

TEST_F(LedOnPatternTest, ShowsWhatLiesBehindOutsideTheLamp) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  ExpectLampOverWhatLiesBehind();
}

// The LED keeps a copy of what lies behind it; a new palette must not leave the old one.
TEST_F(LedOnPatternTest, FollowsANewPalette) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  ExpectLampOverWhatLiesBehind();
  SetGradient(Qt::white, Qt::darkGreen);
  ExpectLampOverWhatLiesBehind();
}

// The window's first frame comes before the LED has its copy of what lies behind it: the LED is
// then drawn over what the window has just drawn there, with the same picture. A new palette
// drops the copy; the window's next frame, with the LED shown again, is drawn without one.
TEST_F(LedOnPatternTest, ShowsWhatLiesBehindBeforeItHasItsCopy) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  SetGradient(Qt::white, Qt::darkGreen);
  led_.hide();
  const QImage behind = OnScreen();
  led_.SetAppearance(LED_RED, LED_LIT, LED_ROUND);
  led_.show();
  QCoreApplication::processEvents();
  ExpectLampOver(behind, Shown());
}

TEST(LedWidgetTest, OnlyTimerOneDarkensTheLamp) {
  LedOnBackground view(QSize(16, 16));
  view.led.SetAppearance(LED_GREEN, LED_LIT, LED_ROUND);
  view.led.OnTimer(2);
  EXPECT_EQ(view.led.m_nMode, LED_LIT);
  view.led.m_nTimerId = 1;
  view.led.OnTimer(1);
  EXPECT_EQ(view.led.Appearance(), (LedAppearance{LED_GREEN, LED_DARK, LED_ROUND}));
  EXPECT_EQ(view.led.m_nTimerId, 0u);
}

}  // namespace
}  // namespace orvane
