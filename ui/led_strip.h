#pragma once

#include <array>
#include <cstdint>

#include "ui/window_events.h"

namespace orvane {

// The LED strip: every appearance of an LED as one 16x16 cell of a 48x128 picture with
// 4-bit pixels. Columns are the modes (lit, dark, grey), rows the colours, round ones first.
// Pixels outside an LED's shape carry the transparent key colour.
class LedStrip {
 public:
  static constexpr int kWidth = 48;
  static constexpr int kHeight = 128;
  static constexpr int kCellSize = 16;
  static constexpr std::uint8_t kTransparentIndex = 13;
  static constexpr Rgb kTransparentKey = 0xFF00FF;

  LedStrip();

  // The palette index of one pixel; x and y inside the strip.
  std::uint8_t IndexAt(int x, int y) const { return pixels_[y * kWidth + x]; }
  Rgb ColourAt(int x, int y) const;

 private:
  std::array<std::uint8_t, kWidth * kHeight> pixels_{};
};

// The standard 16-colour palette, in its usual order.
extern const std::array<Rgb, 16> kLedPalette;

struct PixelPoint {
  int x;
  int y;
  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// Top-left corner of the strip cell for an appearance; the values are used as given.
constexpr PixelPoint StripCell(int color, int mode, int shape) {
  return {mode * LedStrip::kCellSize, color + shape};
}

// Where the cell goes in an LED of the given client size: centred (rounded toward the
// top-left) when both sides have room for it, else at the corner without any centring.
constexpr PixelPoint CellPlacement(int width, int height) {
  if (width < LedStrip::kCellSize || height < LedStrip::kCellSize) return {0, 0};
  return {(width - LedStrip::kCellSize) / 2, (height - LedStrip::kCellSize) / 2};
}

}  // namespace orvane
