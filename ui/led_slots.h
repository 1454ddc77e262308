#pragma once

#include <array>
#include <iterator>
#include <string_view>

#include "link/status_bits.h"
#include "ui/control_ids.h"
#include "ui/status_board.h"

namespace orvane {

// One of the panel's LEDs with the row and column it stands in.
struct LedSlot {
  int control = 0;
  std::string_view row;
  std::string_view column;  // empty for the exposure LED
};

inline constexpr int kLedCount = 2 * static_cast<int>(std::size(kStatusBoard)) + 1;

// The status board row by row from the top, each row's left LED then its right one, named with
// the status bit's words; then the exposure LED.
consteval std::array<LedSlot, kLedCount> MakeLedSlots() {
  std::array<LedSlot, kLedCount> table;
  std::size_t next = 0;
  for (const StatusBoardRow& row : kStatusBoard) {
    const StatusBit& bit = kStatusBits[row.bit];
    table[next++] = {row.left_led, bit.row, bit.set_label};
    table[next++] = {row.right_led, bit.row, bit.clear_label};
  }
  table[next] = {IDC_LED_EXPOSURE, "Exposure", ""};
  return table;
}

inline constexpr std::array<LedSlot, kLedCount> kLedSlots = MakeLedSlots();

}  // namespace orvane
