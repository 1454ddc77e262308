/*
 * Tests the LED image strip and the arithmetic that locates a cell in it. CellPlacement gives the
 * offset of a cell inside a widget of a given size, and StripCell maps colour, mode and shape to a
 * cell's top-left pixel. LedStrip answers per-pixel palette index and colour queries. The pixel
 * tests walk cells through IndexAt and ColourAt, comparing transparency footprints across colours
 * and modes, grey cells across colours, the fill at the centre and a few rim pixels.
 */
#include "ui/led_strip.h"

#include <gtest/gtest.h>

#include "ui/led.h"

namespace orvane {
namespace {

// Every colour, mode and shape, so nested loops over these three reach all 24 combinations.
constexpr int kColours[] = {LED_RED, LED_GREEN, LED_YELLOW, LED_BLUE};
constexpr int kModes[] = {LED_LIT, LED_DARK, LED_GREY};
constexpr int kShapes[] = {LED_ROUND, LED_SQUARE};

// x and y are relative to the cell's top-left corner; transparency is judged by palette index, not
// by colour.
bool Transparent(const LedStrip& strip, PixelPoint cell, int x, int y) {
  return strip.IndexAt(cell.x + x, cell.y + y) == LedStrip::kTransparentIndex;
}

struct PlacementCase {
  int width;
  int height;
  PixelPoint expected;
};

class CellPlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(CellPlacementTest, CentresOnlyWhenBothSidesHaveRoom) {
  const PlacementCase& c = GetParam();
  EXPECT_EQ(CellPlacement(c.width, c.height), c.expected);
}

// The expected offsets match halving the spare room and rounding down: 18−16=2 gives 1, 19−16=3
// gives 1, 21−16=5 gives 2. Widths or heights below 16 (20×15, 15×40, 0×0) give (0,0) on both
// axes.
INSTANTIATE_TEST_SUITE_P(
    Sizes, CellPlacementTest,
    testing::Values(PlacementCase{16, 16, {0, 0}}, PlacementCase{18, 16, {1, 0}},
                    PlacementCase{19, 21, {1, 2}}, PlacementCase{20, 15, {0, 0}},
                    PlacementCase{15, 40, {0, 0}}, PlacementCase{0, 0, {0, 0}}));

TEST(StripCellTest, ModeIsTheColumnColourAndShapeTheRow) {
  // Steps are 16 pixels: blue dark round lands in column 1, row 3, and green grey square lands in
  // column 2, row 5. Rows therefore run four colours per shape.
  EXPECT_EQ(StripCell(LED_RED, LED_LIT, LED_ROUND), (PixelPoint{0, 0}));
  EXPECT_EQ(StripCell(LED_GREEN, LED_GREY, LED_SQUARE), (PixelPoint{32, 80}));
  EXPECT_EQ(StripCell(LED_BLUE, LED_DARK, LED_ROUND), (PixelPoint{16, 48}));
}

// All cells of one shape cover the same pixels, so drawing one appearance over another
// replaces it completely; both shapes stay inside the square from (2,2) to (12,12).
TEST(LedStripTest, EveryCellOfAShapeHasTheSameFootprintInsideItsSquare) {
  const LedStrip strip;
  for (int shape : kShapes) {
    const PixelPoint first = StripCell(LED_RED, LED_LIT, shape);
    for (int colour : kColours) {
      for (int mode : kModes) {
        const PixelPoint cell = StripCell(colour, mode, shape);
        for (int y = 0; y < LedStrip::kCellSize; ++y) {
          for (int x = 0; x < LedStrip::kCellSize; ++x) {
            // ASSERT so the first mismatching pixel stops the test instead of reporting every
            // later one.
            ASSERT_EQ(Transparent(strip, cell, x, y), Transparent(strip, first, x, y))
                << "shape " << shape << " colour " << colour << " mode " << mode << " at " << x
                << "," << y;
            // Outside the square from (2,2) to (12,12) inclusive, every cell must be fully
            // transparent.
            if (x < 2 || x > 12 || y < 2 || y > 12) {
              ASSERT_TRUE(Transparent(strip, cell, x, y)) << x << "," << y;
            }
          }
        }
      }
    }
  }
}

TEST(LedStripTest, GreyLooksTheSameForEveryColour) {
  const LedStrip strip;
  for (int shape : kShapes) {
    const PixelPoint red = StripCell(LED_RED, LED_GREY, shape);
    for (int colour : kColours) {
      const PixelPoint cell = StripCell(colour, LED_GREY, shape);
      for (int y = 0; y < LedStrip::kCellSize; ++y) {
        for (int x = 0; x < LedStrip::kCellSize; ++x) {
          // Each grey cell is compared pixel for pixel with the red grey cell of the same shape,
          // rim and key colour included.
          ASSERT_EQ(strip.ColourAt(cell.x + x, cell.y + y), strip.ColourAt(red.x + x, red.y + y));
        }
      }
    }
  }
}

struct FillCase {
  int colour;
  int mode;
  Rgb fill;
};

class LedFillTest : public testing::TestWithParam<FillCase> {};

// (8,8) lies in the fill of both templates.
TEST_P(LedFillTest, CentreShowsTheFillColour) {
  const LedStrip strip;
  const FillCase& c = GetParam();
  for (int shape : kShapes) {
    const PixelPoint cell = StripCell(c.colour, c.mode, shape);
    // Expected fills are 0xRRGGBB values; each dark fill has half the lit channel value, for
    // example 0xFF0000 lit against 0x800000 dark.
    EXPECT_EQ(strip.ColourAt(cell.x + 8, cell.y + 8), c.fill) << "shape " << shape;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cells, LedFillTest,
    testing::Values(FillCase{LED_RED, LED_LIT, 0xFF0000}, FillCase{LED_RED, LED_DARK, 0x800000},
                    FillCase{LED_GREEN, LED_LIT, 0x00FF00}, FillCase{LED_GREEN, LED_DARK, 0x008000},
                    FillCase{LED_YELLOW, LED_LIT, 0xFFFF00},
                    FillCase{LED_YELLOW, LED_DARK, 0x808000}, FillCase{LED_BLUE, LED_LIT, 0x0000FF},
                    FillCase{LED_BLUE, LED_DARK, 0x000080},
                    FillCase{LED_BLUE, LED_GREY, 0x808080}));

// The rim: the round lamp's top is dark grey and its highlight white, the square's top edge
// white and its bottom edge dark grey; everything else around is the key colour.
TEST(LedStripTest, TemplatesDrawTheirRims) {
  const LedStrip strip;
  const PixelPoint round = StripCell(LED_GREEN, LED_LIT, LED_ROUND);
  EXPECT_EQ(strip.ColourAt(round.x + 6, round.y + 2), 0x808080u);
  EXPECT_EQ(strip.ColourAt(round.x + 6, round.y + 6), 0xFFFFFFu);
  // (5,2) is one pixel left of the dark-grey rim pixel at (6,2) and must already be the key
  // colour.
  EXPECT_EQ(strip.ColourAt(round.x + 5, round.y + 2), LedStrip::kTransparentKey);
  const PixelPoint square = StripCell(LED_GREEN, LED_LIT, LED_SQUARE);
  EXPECT_EQ(strip.ColourAt(square.x + 2, square.y + 2), 0xFFFFFFu);
  EXPECT_EQ(strip.ColourAt(square.x + 12, square.y + 12), 0x808080u);
  // One pixel diagonally inside the square's white corner, the expected colour is 0xC0C0C0
  // instead.
  EXPECT_EQ(strip.ColourAt(square.x + 3, square.y + 3), 0xC0C0C0u);
}

}  // namespace
}  // namespace orvane
