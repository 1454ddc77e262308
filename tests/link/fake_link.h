#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "link/command_exchange.h"
#include "link/message_box.h"
#include "link/reply_bytes.h"
#include "link/serial_port.h"
#include "sim/unit_line.h"
#include "sim/unit_model.h"
#include "tests/support/fake_serial_device.h"
#include "tests/support/virtual_clock.h"

namespace orvane::test {

struct ShownMessage {
  std::string text;
  std::string caption;
  MsgButtons buttons;
  MsgIcon icon;
  bool operator==(const ShownMessage&) const = default;
};

inline void PrintTo(const ShownMessage& m, std::ostream* os) {
  *os << '"' << m.text << "\" / \"" << m.caption << "\" buttons " << static_cast<int>(m.buttons)
      << " icon " << static_cast<int>(m.icon);
}

class RecordedMessageBoxes final : public MessageBoxes {
 public:
  MsgResult ShowMessage(const std::string& text, const std::string& caption, MsgButtons buttons,
                        MsgIcon icon) override {
    shown.push_back({text, caption, buttons, icon});
    return MsgResult::kOk;
  }
  std::vector<ShownMessage> shown;
};

// The port and the exchange exactly as the panel holds them, over the in-process fake device
// wired to the simulated unit, on virtual time.
struct FakeLink {
  static constexpr char kPortName[] = "/dev/ttyFAKE0";

  FakeLink() {
    device.AddPort(kPortName);
    exchange.SetAttemptObserver([this](const ExchangeAttempt& attempt) {
      if (attempt.TimedOut()) ++attempt_timeouts;
    });
  }

  // As Connect opens the port.
  bool Connect() {
    return port.OpenPort(kPortName) && port.ApplySettings() && port.ApplyTimeouts();
  }

  // The text of the last line received, zero bytes included.
  std::string_view LastLine() const { return ReplyBytes(exchange); }

  VirtualClock clock;
  UnitModel model;
  UnitLine line{model};
  FakeSerialDevice device{clock, line};
  RecordedMessageBoxes boxes;
  CSerialPort port{device, boxes};
  CommandExchange exchange{port, clock};
  int attempt_timeouts = 0;
};

}  // namespace orvane::test
