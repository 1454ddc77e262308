#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script_service/control_socket_path.h"
#include "tests/support/panel_fixture.h"
#include "tests/support/scoped_runtime_dir.h"
#include "tests/support/script_client.h"

namespace orvane::test {

// The panel on the headless window with scripts beside the operator: the socket (the pipe on
// Windows) is where the panel serves the simulated unit's port.
struct ScriptFixture {
  // A port's name on Windows too, where only a port's name becomes a pipe's; no other test
  // serves it there (pipe names are machine-wide).
  static constexpr const char* kPort = "COM200";

  ScriptFixture() { panel.device.AddPort(kPort); }

  ScopedRuntimeDir runtime;
  PanelFixture panel{{{kPort, "simulated unit"}}};

  static std::filesystem::path Socket() { return ControlSocketPathOfPort(kPort); }
  // A script connected and accepted by the panel.
  std::unique_ptr<ScriptClient> Script() {
    auto client = std::make_unique<ScriptClient>(Socket());
    panel.window.Settle();
    return client;
  }
  // Sends `bytes` as a fresh script and lets the panel handle them: the answers.
  std::vector<std::string> Ask(std::string_view bytes) {
    const std::unique_ptr<ScriptClient> client = Script();
    client->Send(bytes);
    panel.window.Settle();
    return client->Answers();
  }
  // What the unit received, without the panel's polls.
  std::vector<std::string> CommandsBesidesPolls() const {
    std::vector<std::string> commands;
    for (const std::string& command : panel.Commands()) {
      if (command != "uu") commands.push_back(command);
    }
    return commands;
  }
};

}  // namespace orvane::test
