#pragma once

#include <cstdint>
#include <iterator>

#include "ui/window_events.h"

namespace orvane {

// The colour states of the exposure edit box.
enum EditState : std::uint8_t {
  kEditNormal = 0,
  kEditEdited = 1,   // the operator has changed the text
  kEditInvalid = 2,  // Enter found the value out of range
};

inline constexpr Rgb kRgbRed = 0xFF0000;
inline constexpr Rgb kRgbYellow = 0xFFFF00;
inline constexpr Rgb kRgbWhite = 0xFFFFFF;
inline constexpr Rgb kRgbBlack = 0x000000;

// Indexed by the colour state.
inline constexpr ControlColours kExposureEditColours[] = {
    {.background = kRgbWhite, .text = kRgbBlack},
    {.background = kRgbYellow, .text = kRgbBlack},
    {.background = kRgbRed, .text = kRgbWhite},
};
static_assert(std::size(kExposureEditColours) == kEditInvalid + 1);

}  // namespace orvane
