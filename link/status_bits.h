#pragma once

#include <iterator>
#include <string_view>

namespace orvane {

// The bits of the unit's status value with the words the panel and orvane-ctl show for them,
// in the order the panel decodes them (bit order, which is not the top-to-bottom order of the
// rows on the panel). Bits above 5 carry nothing.
struct StatusBit {
  int bit;
  std::string_view row;        // the row label on the panel
  std::string_view set_label;  // the column that lights while the bit is set
  std::string_view clear_label;
};

inline constexpr int kStatusAlarm = 0;
inline constexpr int kStatusLamp = 1;
inline constexpr int kStatusShutter = 2;
inline constexpr int kStatusShutterHome = 3;
inline constexpr int kStatusLampReady = 4;
inline constexpr int kStatusLock = 5;

inline constexpr StatusBit kStatusBits[] = {
    {kStatusAlarm, "Alarm", "On", "Off"},
    {kStatusLamp, "Lamp", "On", "Off"},
    {kStatusShutter, "Shutter", "Open", "Close"},
    {kStatusShutterHome, "Shutter Home", "Fault", "Pass"},
    {kStatusLampReady, "Lamp Ready", "Yes", "No"},
    {kStatusLock, "Lock", "On", "Off"},
};

// Indexed by bit: kStatusBits[b] describes bit b.
static_assert([] {
  for (int i = 0; i < static_cast<int>(std::size(kStatusBits)); ++i) {
    if (kStatusBits[i].bit != i) return false;
  }
  return true;
}());

constexpr bool StatusBitSet(int status, int bit) { return ((status >> bit) & 1) != 0; }

}  // namespace orvane
