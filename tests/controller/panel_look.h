/*
 * Helpers that let panel tests check what the operator sees. LookOf takes a snapshot of every
 * control's enabled state and text, plus each LED's appearance, so two snapshots compared with the
 * defaulted equality show whether a step changed anything. BoxesOf turns the window's record of
 * message boxes into BoxSeen values that a test can compare with the kUnitLostBox and
 * kCommandWrongBox constants. ExpectLastBox checks only the latest box. ExpectDisconnectedPanel
 * checks the panel's state when no session is open.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/headless_window.h"
#include "ui/control_ids.h"
#include "ui/led.h"
#include "ui/led_slots.h"

namespace orvane::test {

// What the operator sees of every control of the dialog, to show that a step changed nothing.
struct PanelLook {
  std::map<int, bool> enabled;
  std::map<int, std::string> text;
  std::map<int, LedAppearance> leds;
  friend bool operator==(const PanelLook&, const PanelLook&) = default;
};

inline PanelLook LookOf(HeadlessWindow& window) {
  PanelLook look;
  // This walks every id from IDC_PORT_LIST to IDC_ACTIVE_LABEL, so it covers only controls whose
  // ids lie between those two.
  for (int id = IDC_PORT_LIST; id <= IDC_ACTIVE_LABEL; ++id) {
    look.enabled[id] = window.IsEnabled(id);
    look.text[id] = window.GetText(id);
  }
  // Each LED is keyed by its slot's control and compared by its whole appearance.
  for (const LedSlot& slot : kLedSlots)
    look.leds[slot.control] = window.GetLedAppearance(slot.control);
  return look;
}

struct BoxSeen {
  std::string text;
  std::string caption;
  MsgButtons buttons;
  MsgIcon icon;
  friend bool operator==(const BoxSeen&, const BoxSeen&) = default;
};

// Boxes are kept in the order the window recorded them, so a test compares the whole sequence at
// once.
inline std::vector<BoxSeen> BoxesOf(const HeadlessWindow& window) {
  std::vector<BoxSeen> seen;
  for (const HeadlessWindow::Box& box : window.Boxes()) {
    seen.push_back({box.text, box.caption, box.buttons, box.icon});
  }
  return seen;
}

inline void PrintTo(const BoxSeen& box, std::ostream* os) {
  *os << '"' << box.text << "\" / \"" << box.caption << '"';
}

// The last box shown had this text, caption and icon.
inline void ExpectLastBox(const HeadlessWindow& window, const std::string& text,
                          const std::string& caption, MsgIcon icon) {
  // The ASSERT returns from this helper before LastBox() is dereferenced when no box was shown;
  // the calling test keeps running.
  ASSERT_NE(window.LastBox(), nullptr);
  EXPECT_EQ(window.LastBox()->text, text);
  EXPECT_EQ(window.LastBox()->caption, caption);
  EXPECT_EQ(window.LastBox()->icon, icon);
}

inline const BoxSeen kUnitLostBox{"No responds from the unit", "Information", MsgButtons::kOk,
                                  MsgIcon::kNone};
inline const BoxSeen kCommandWrongBox{"Command is wrong", "Warning", MsgButtons::kOk,
                                      MsgIcon::kWarning};

// The panel with no session: every LED grey, only the port list and Connect usable.
inline void ExpectDisconnectedPanel(HeadlessWindow& window) {
  EXPECT_TRUE(window.IsEnabled(IDC_CONNECT));
  EXPECT_FALSE(window.IsEnabled(IDC_DISCONNECT));
  for (const int button : kCommandButtons) EXPECT_FALSE(window.IsEnabled(button)) << button;
  for (const int edit : kEditBoxes) EXPECT_FALSE(window.IsEnabled(edit)) << edit;
  for (const int id : {IDC_INTENSITY_LIST, IDC_EXPOSURE_TIMER, IDC_ACTIVE_LABEL}) {
    EXPECT_FALSE(window.IsEnabled(id)) << id;
  }
  for (const LedSlot& slot : kLedSlots) {
    // The expected look is a whole LedAppearance built from LED_GREEN, LED_GREY and LED_ROUND in
    // that order.
    EXPECT_EQ(window.GetLedAppearance(slot.control),
              (LedAppearance{LED_GREEN, LED_GREY, LED_ROUND}))
        << slot.control;
  }
}

}  // namespace orvane::test
