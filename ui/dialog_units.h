#pragma once

namespace orvane {

// Dialog units scale with the dialog's font: four horizontal units to the average character
// width, eight vertical units to the character height.
struct DialogBaseUnits {
  int x;
  int y;
};

// The average width is taken the way the dialog manager takes it: half the advance of the 52
// Latin letters over 26, rounded.
constexpr DialogBaseUnits BaseUnitsFromFont(int alphabet_advance, int line_height) {
  return {(alphabet_advance / 26 + 1) / 2, line_height};
}

// Rounded to the nearest pixel, halves up, as the dialog manager maps (non-negative) units.
constexpr int DialogUnitsToPixels(int units, int base, int divisor) {
  return (units * base + divisor / 2) / divisor;
}

constexpr int HorizontalPixels(int units, DialogBaseUnits base) {
  return DialogUnitsToPixels(units, base.x, 4);
}

constexpr int VerticalPixels(int units, DialogBaseUnits base) {
  return DialogUnitsToPixels(units, base.y, 8);
}

}  // namespace orvane
