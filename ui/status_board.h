#pragma once

#include <algorithm>
#include <iterator>

#include "link/status_bits.h"
#include "ui/control_ids.h"
#include "ui/led.h"

namespace orvane {

// One row of the Unit Status board: the status bit it shows and its two LEDs. The left LED
// lights while the bit is set and the right one while it is clear, each in its own colour; the
// other one is grey.
struct StatusBoardRow {
  int bit;
  int left_led;
  int left_color;
  int right_led;
  int right_color;
};

// From the top of the board down, which is not the order of the bits.
inline constexpr StatusBoardRow kStatusBoard[] = {
    {kStatusAlarm, IDC_LED_ALARM_ON, LED_RED, IDC_LED_ALARM_OFF, LED_GREEN},
    {kStatusShutterHome, IDC_LED_SHUTTER_HOME_FAULT, LED_RED, IDC_LED_SHUTTER_HOME_PASS, LED_GREEN},
    {kStatusLamp, IDC_LED_LAMP_ON, LED_GREEN, IDC_LED_LAMP_OFF, LED_RED},
    {kStatusLampReady, IDC_LED_LAMP_READY_YES, LED_GREEN, IDC_LED_LAMP_READY_NO, LED_RED},
    {kStatusShutter, IDC_LED_SHUTTER_OPEN, LED_GREEN, IDC_LED_SHUTTER_CLOSE, LED_GREEN},
    {kStatusLock, IDC_LED_LOCK_ON, LED_GREEN, IDC_LED_LOCK_OFF, LED_GREEN},
};

// The board row that shows `bit`.
constexpr const StatusBoardRow& StatusBoardRowOf(int bit) {
  return *std::ranges::find(kStatusBoard, bit, &StatusBoardRow::bit);
}

// Every status bit has its row, and no row shows a bit of its own.
static_assert(std::size(kStatusBoard) == std::size(kStatusBits) &&
              std::ranges::all_of(kStatusBits, [](const StatusBit& status) {
                return std::ranges::find(kStatusBoard, status.bit, &StatusBoardRow::bit) !=
                       std::end(kStatusBoard);
              }));

}  // namespace orvane
