// The LED slots and the status board are read from the status bits' own table; the panel
// shows them exactly as laid out here.
#include <gtest/gtest.h>

#include <string_view>

#include "ui/control_ids.h"
#include "ui/led_slots.h"

namespace orvane {
namespace {

struct ShownSlot {
  int control;
  std::string_view row;
  std::string_view column;
};

constexpr ShownSlot kShown[] = {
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

TEST(LedSlots, AreTheBoardRowByRowFromTheTopThenTheExposureLed) {
  ASSERT_EQ(std::size(kLedSlots), std::size(kShown));
  for (std::size_t i = 0; i < std::size(kShown); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kLedSlots[i].control, kShown[i].control);
    EXPECT_EQ(kLedSlots[i].row, kShown[i].row);
    EXPECT_EQ(kLedSlots[i].column, kShown[i].column);
  }
}

}  // namespace
}  // namespace orvane
