// The panel for the Python client's tests: the program as main() starts it with --simulate,
// offscreen and connected by a click on Connect, in this process. Once the panel serves its
// control socket, it prints the socket's path and the simulated unit's port, one a line.
// Then each line on its standard input is a control line of the simulated unit ("silent on",
// "refuse vv", as orvane-unitsim reads them); the end of its input ends the panel as SIGTERM
// does, so a test run that dies leaves no panel behind.
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTest>
#include <filesystem>
#include <iostream>
#include <string>

#include "script_service/control_socket_path.h"
#include "tests/ui/qt/connected_panel_child.h"

namespace orvane::test {
namespace {

// The lamp is ready this soon after "bb", so that a test need not wait out a real warm-up.
constexpr const char* kQuickWarmUp = "warmup 200";

void TakeControlLines(SimulatedUnit& unit) {
  auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
  QObject::connect(input, &QSocketNotifier::activated, [&unit, pending = std::string()]() mutable {
    char buffer[256];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
      ::raise(SIGTERM);
      return;
    }
    pending.append(buffer, static_cast<std::size_t>(got));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      unit.Control(pending.substr(0, end));
      pending.erase(0, end + 1);
    }
  });
}

}  // namespace
}  // namespace orvane::test

int main() {
  orvane::PanelOptions options;
  options.simulate = true;
  orvane::test::RunConnectedPanel(options, [](orvane::PanelSession& session) {
    orvane::SimulatedUnit& unit = *session.Simulated();
    unit.Control(orvane::test::kQuickWarmUp);
    const std::filesystem::path socket = orvane::ControlSocketPath(unit.DevicePath());
    if (!QTest::qWaitFor([&socket] { return std::filesystem::exists(socket); },
                         orvane::test::kConnectWaitMs)) {
      ::_exit(3);
    }
    std::cout << socket.string() << '\n' << unit.DevicePath() << std::endl;
    orvane::test::TakeControlLines(unit);
  });
}
