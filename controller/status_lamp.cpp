#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "controller/orvane_dialog.h"
#include "link/command_set.h"
#include "link/status_bits.h"
#include "ui/control_ids.h"
#include "ui/led.h"
#include "ui/led_slots.h"

namespace orvane {

namespace {

consteval int LedIndexOf(int control) {
  for (int i = 0; i < kLedCount; ++i) {
    if (kLedSlots[i].control == control) return i;
  }
  return -1;
}

// One row of the status board: a set bit lights the left LED and greys the right one, a clear
// bit the other way round. Each LED keeps its own colour.
struct StatusRow {
  int bit;
  int left_led;
  int left_color;
  int right_led;
  int right_color;
};

// In bit order, which is not the order of the rows on the panel.
constexpr StatusRow kStatusRows[] = {
    {kStatusAlarm, LedIndexOf(IDC_LED_ALARM_ON), LED_RED, LedIndexOf(IDC_LED_ALARM_OFF), LED_GREEN},
    {kStatusLamp, LedIndexOf(IDC_LED_LAMP_ON), LED_GREEN, LedIndexOf(IDC_LED_LAMP_OFF), LED_RED},
    {kStatusShutter, LedIndexOf(IDC_LED_SHUTTER_OPEN), LED_GREEN, LedIndexOf(IDC_LED_SHUTTER_CLOSE),
     LED_GREEN},
    {kStatusShutterHome, LedIndexOf(IDC_LED_SHUTTER_HOME_FAULT), LED_RED,
     LedIndexOf(IDC_LED_SHUTTER_HOME_PASS), LED_GREEN},
    {kStatusLampReady, LedIndexOf(IDC_LED_LAMP_READY_YES), LED_GREEN,
     LedIndexOf(IDC_LED_LAMP_READY_NO), LED_RED},
    {kStatusLock, LedIndexOf(IDC_LED_LOCK_ON), LED_GREEN, LedIndexOf(IDC_LED_LOCK_OFF), LED_GREEN},
};

constexpr int kVersionMin = 10;
constexpr int kVersionMax = 99;

std::optional<std::string> Command(std::string_view text) { return std::string(text); }

}  // namespace

std::uint8_t COrvaneGUIV2Dlg::QueryStatus() {
  return RunProcedure(
      0, [] { return Command(kCmdStatus); },
      [this](ReplyCode code) -> std::uint8_t {
        if (code != RC_DATA) return 1;
        PumpWhileCounting();
        const int status = m_exchange.ParseNumber();
        return status == CommandExchange::kNotANumber ? 1 : ShowStatus(status);
      },
      [this] { PumpWhileCounting(); });
}

std::uint8_t COrvaneGUIV2Dlg::ShowStatus(int status) {
  for (const StatusRow& row : kStatusRows) {
    const bool set = StatusBitSet(status, row.bit);
    SetAppearance(row.left_led, row.left_color, set ? LED_LIT : LED_GREY, LED_ROUND);
    SetAppearance(row.right_led, row.right_color, set ? LED_GREY : LED_LIT, LED_ROUND);
    if (row.bit == kStatusAlarm) m_window.EnableControl(IDC_CLEAR_ALARM, set);
    if (row.bit == kStatusShutter && !set && m_bCountdownTimerOn) {
      // The unit has closed the shutter: the next tick ends the timed exposure.
      m_nCountdownEndMs = std::min(m_nCountdownEndMs, m_clock.NowMs());
      PumpWhileCounting();
    }
  }
  std::uint8_t result = 1;
  // The lamp hours are read once per session, on the first reply that finds the lamp on or a
  // session just started; after that only on request.
  if ((StatusBitSet(status, kStatusLamp) || m_bLampRefreshPending) &&
      m_window.IsDisabled(IDC_LAMP_HOURS_GET)) {
    m_window.EnableControl(IDC_LAMP_HOURS_EDIT, true);
    m_window.EnableControl(IDC_LAMP_HOURS_GET, true);
    if (!QueryLampHours()) result = 0;
  }
  ApplyLampButtons(status);
  ApplyShutterButtons(status);
  return result;
}

void COrvaneGUIV2Dlg::ApplyLampButtons(int status) {
  if (StatusBitSet(status, kStatusLampReady)) {
    m_window.EnableControl(IDC_LAMP_ON, false);
    m_window.EnableControl(IDC_LAMP_OFF, true);
    m_bLampReady = 1;
    m_bLampFaultSeen = 0;
  } else if (StatusBitSet(status, kStatusShutterHome)) {
    m_window.EnableControl(IDC_LAMP_ON, false);
    m_window.EnableControl(IDC_LAMP_OFF, false);
    m_bLampReady = 0;
    m_bLampFaultSeen = 1;
  } else if (StatusBitSet(status, kStatusLamp)) {
    // Warming up: neither lamp button may be pressed until the lamp is ready.
  } else if (m_bLampReady || m_bLampRefreshPending || m_bLampFaultSeen) {
    // The lamp is off. Without one of the flags this is the reply right after "bb" was
    // accepted, before the unit reports the lamp on: Turn Lamp ON stays disabled then.
    m_window.EnableControl(IDC_LAMP_ON, true);
    m_window.EnableControl(IDC_LAMP_OFF, false);
    m_bLampReady = 0;
    m_bLampRefreshPending = 0;
    m_bLampFaultSeen = 0;
  }
}

void COrvaneGUIV2Dlg::ApplyShutterButtons(int status) {
  if (StatusBitSet(status, kStatusShutter)) {
    m_window.EnableControl(IDC_SHUTTER_OPEN, false);
    m_window.EnableControl(IDC_SHUTTER_CLOSE, true);
  } else if (!m_bLampReady) {
    m_window.EnableControl(IDC_SHUTTER_OPEN, false);
  } else if (!m_window.IsDisabled(IDC_DISCONNECT)) {
    m_window.EnableControl(IDC_SHUTTER_OPEN, true);
    m_window.EnableControl(IDC_SHUTTER_CLOSE, false);
  }
}

void COrvaneGUIV2Dlg::PumpWhileCounting() {
  if (m_bCountdownTimerOn) m_window.PumpMessage();
}

std::uint8_t COrvaneGUIV2Dlg::QueryLampHours() {
  const std::uint8_t result = RunProcedure(
      IDC_LAMP_HOURS_GET, [] { return Command(kCmdLampHours); },
      [this](ReplyCode code) -> std::uint8_t {
        if (code != RC_DATA) return 1;
        const int hours = m_exchange.ParseNumber();
        if (hours != CommandExchange::kNotANumber) {
          m_window.SetText(IDC_LAMP_HOURS_EDIT, std::to_string(hours));
        }
        return 1;
      });
  // Usable again whatever the unit said, once the poll timer runs again.
  m_window.EnableControl(IDC_LAMP_HOURS_GET, true);
  return result;
}

std::uint8_t COrvaneGUIV2Dlg::QueryVersion() {
  const std::uint8_t result = RunProcedure(
      IDC_VERSION_GET, [] { return Command(kCmdVersion); },
      [this](ReplyCode code) -> std::uint8_t {
        if (code != RC_DATA) return 1;
        const int version = m_exchange.ParseNumber();
        if (version >= kVersionMin && version <= kVersionMax) {
          // The unit reports the version times ten. Built by hand rather than with printf,
          // whose decimal point follows the desktop's locale ("2,3").
          m_window.SetText(IDC_VERSION_EDIT,
                           std::to_string(version / 10) + "." + std::to_string(version % 10));
        }
        return 1;
      });
  m_window.EnableControl(IDC_VERSION_GET, true);
  return result;
}

std::uint8_t COrvaneGUIV2Dlg::ClearAlarm() {
  return RunProcedure(
      IDC_CLEAR_ALARM, [] { return Command(kCmdClearAlarm); },
      [this](ReplyCode code) -> std::uint8_t {
        // A plain acknowledgement leaves the button to the next status reply.
        if (code == RC_DATA) m_window.EnableControl(IDC_CLEAR_ALARM, true);
        return 1;
      });
}

std::uint8_t COrvaneGUIV2Dlg::LampOn() {
  // The button stays disabled; the status replies of the warm-up decide both lamp buttons.
  return RunProcedure(
      IDC_LAMP_ON, [] { return Command(kCmdLampOn); }, [](ReplyCode) -> std::uint8_t { return 1; });
}

std::uint8_t COrvaneGUIV2Dlg::LampOff() {
  return RunProcedure(
      IDC_LAMP_OFF, [] { return Command(kCmdLampOff); },
      [this](ReplyCode code) -> std::uint8_t {
        if (code != RC_ACK) return 1;
        m_bLampRefreshPending = 0;
        return QueryStatus();
      });
}

std::uint8_t COrvaneGUIV2Dlg::SendInitCommand() {
  // Outside the frame: the initialisation around it owns the timer, the slot and the controls.
  switch (m_exchange.SendCommand(kCmdInit.data())) {
    case RC_NO_RESPONSE:
      return 0;
    case RC_REFUSED:
      ShowCommandWrong();
      return 1;
    default:
      return 1;
  }
}

void COrvaneGUIV2Dlg::OnLampOffClicked() {
  if (m_bBusy || m_bExposureActive) return;
  if (m_window.ShowMessage("Are you sure you want to turn lamp off?", "Info", MsgButtons::kYesNo,
                           MsgIcon::kNone) != MsgResult::kYes) {
    return;
  }
  // Taken over even if a poll tick filled the slot while the question was open: the
  // operator's answer is worth more than one status reading.
  m_nPendingCommand = PC_LAMP_OFF;
  m_bBusy = 1;
}

}  // namespace orvane
