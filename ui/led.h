#pragma once

namespace orvane {

// An LED's appearance picks one 16x16 cell of the LED strip: colour and shape are pixel-row
// offsets into the strip, the mode is its column.
inline constexpr int LED_RED = 0;
inline constexpr int LED_GREEN = 16;
inline constexpr int LED_YELLOW = 32;
inline constexpr int LED_BLUE = 48;

inline constexpr int LED_LIT = 0;
inline constexpr int LED_DARK = 1;
inline constexpr int LED_GREY = 2;

inline constexpr int LED_ROUND = 0;
inline constexpr int LED_SQUARE = 64;

struct LedAppearance {
  int color = LED_RED;
  int mode = LED_DARK;
  int shape = LED_ROUND;
  friend bool operator==(const LedAppearance&, const LedAppearance&) = default;
};

}  // namespace orvane
