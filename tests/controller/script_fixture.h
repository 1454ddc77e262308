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
  ScopedRuntimeDir runtime;
  PanelFixture panel;

  static std::filesystem::path Socket() { return ControlSocketPathOfPort(PanelFixture::kPortPath); }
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
