#pragma once

#include <string_view>

#include "ui/control_ids.h"

namespace orvane {

// The thirteen LEDs: the two columns of the status board, row by row, then the exposure LED.
struct LedSlot {
  int control;
  std::string_view row;
  std::string_view column;  // empty for the exposure LED
};

inline constexpr int kLedCount = 13;
inline constexpr int kExposureLedIndex = 12;

inline constexpr LedSlot kLedSlots[kLedCount] = {
    {IDC_LED_ALARM_ON, "Alarm", "On"},
    {IDC_LED_ALARM_OFF, "Alarm", "Off"},
    {IDC_LED_SHUTTER_HOME_FAULT, "Shutter Home", "Fault"},
    {IDC_LED_SHUTTER_HOME_PASS, "Shutter Home", "Pass"},
    {IDC_LED_LAMP_ON, "Lamp", "On"},
    {IDC_LED_LAMP_OFF, "Lamp", "Off"},
    {IDC_LED_LAMP_READY_YES, "Lamp Ready", "Yes"},
    {IDC_LED_LAMP_READY_NO, "Lamp Ready", "No"},
    {IDC_LED_SHUTTER_OPEN, "Shutter", "Open"},
    {IDC_LED_SHUTTER_CLOSE, "Shutter", "Close"},
    {IDC_LED_LOCK_ON, "Lock", "On"},
    {IDC_LED_LOCK_OFF, "Lock", "Off"},
    {IDC_LED_EXPOSURE, "Exposure", ""},
};

}  // namespace orvane
