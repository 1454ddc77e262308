/*
 * Builds the LED strip's pixels once, at construction, and answers pixel queries from them. For
 * each shape, one letter template is stamped into the cell of each colour block and mode.
 * TemplateIndex turns each letter into a palette index, and the fill letter takes its index from
 * kFill. ColourAt then looks that index up in kLedPalette.
 */
#include "ui/led_strip.h"

#include <string_view>

#include "ui/led.h"

namespace orvane {

const std::array<Rgb, 16> kLedPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

namespace {

// One letter per pixel: M transparent, D dark grey, L light grey, W white, F the fill colour.
using Template = std::array<std::string_view, LedStrip::kCellSize>;

constexpr Template kRoundTemplate = {
    "MMMMMMMMMMMMMMMM", "MMMMMMMMMMMMMMMM", "MMMMMMDDDMMMMMMM", "MMMMDDLLLDDMMMMM",
    "MMMDLLFFFLLWMMMM", "MMMDLFFFFFLWMMMM", "MMDLFFWWFFFLWMMM", "MMDLFWFFFFFLWMMM",
    "MMDLFFFFFFFLWMMM", "MMMDLFFFFFLWMMMM", "MMMDLLFFFLLWMMMM", "MMMMWWLLLWWMMMMM",
    "MMMMMMWWWMMMMMMM", "MMMMMMMMMMMMMMMM", "MMMMMMMMMMMMMMMM", "MMMMMMMMMMMMMMMM",
};

constexpr Template kSquareTemplate = {
    "MMMMMMMMMMMMMMMM", "MMMMMMMMMMMMMMMM", "MMWWWWWWWWWWWMMM", "MMWLLLLLLLLLDMMM",
    "MMWLFFFFFFFLDMMM", "MMWLFFFFFFFLDMMM", "MMWLFFFFFFFLDMMM", "MMWLFFFFFFFLDMMM",
    "MMWLFFFFFFFLDMMM", "MMWLFFFFFFFLDMMM", "MMWLFFFFFFFLDMMM", "MMWLLLLLLLLLDMMM",
    "MMDDDDDDDDDDDMMM", "MMMMMMMMMMMMMMMM", "MMMMMMMMMMMMMMMM", "MMMMMMMMMMMMMMMM",
};

// Fill colour (palette index) by colour block and mode column; grey is one grey for all.
constexpr std::uint8_t kFill[4][3] = {
    {9, 1, 8},   // red
    {10, 2, 8},  // green
    {11, 3, 8},  // yellow
    {12, 4, 8},  // blue
};

// Only F depends on the cell's fill. M, and any letter not listed, gives the transparent index.
std::uint8_t TemplateIndex(char letter, std::uint8_t fill) {
  switch (letter) {
    case 'D':
      return 8;
    case 'L':
      return 7;
    case 'W':
      return 15;
    case 'F':
      return fill;
    default:
      return LedStrip::kTransparentIndex;
  }
}

}  // namespace

LedStrip::LedStrip() {
  for (int shape : {LED_ROUND, LED_SQUARE}) {
    const Template& cell = shape == LED_ROUND ? kRoundTemplate : kSquareTemplate;
    for (int colour_block = 0; colour_block < 4; ++colour_block) {
      for (int mode : {LED_LIT, LED_DARK, LED_GREY}) {
        // Example: colour block 2 in mode column 1 starts at x = 16, y = 32 plus shape, and fills
        // with kFill[2][1] = 3. Mode also indexes kFill's columns, so it must be 0, 1 or 2.
        const PixelPoint origin = StripCell(colour_block * kCellSize, mode, shape);
        for (int y = 0; y < kCellSize; ++y) {
          for (int x = 0; x < kCellSize; ++x) {
            pixels_[(origin.y + y) * kWidth + origin.x + x] =
                TemplateIndex(cell[y][x], kFill[colour_block][mode]);
          }
        }
      }
    }
  }
}

// Nothing is bounds-checked, so x and y must lie inside the strip. A transparent pixel yields
// kLedPalette[13], which equals kTransparentKey.
Rgb LedStrip::ColourAt(int x, int y) const { return kLedPalette[IndexAt(x, y)]; }

}  // namespace orvane
