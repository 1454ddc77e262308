#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "link/command_exchange.h"
#include "link/reply_bytes.h"
#include "link/serial_port.h"
#include "sim/unit_line.h"
#include "sim/unit_model.h"
#include "tests/support/fake_serial_device.h"
#include "tests/support/virtual_clock.h"

namespace orvane::test {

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
  CSerialPort port{device};
  CommandExchange exchange{port, clock};
  int attempt_timeouts = 0;
};

}  // namespace orvane::test
