// Windows has no control socket yet: the same service would be a named pipe
// (\\.\pipe\orvane-COM3) with the same line protocol; until it is built, the panel serves
// nothing there and scripts use orvane-ctl on a port the panel does not hold.
#include "script_service/control_socket_server.h"

namespace orvane {

struct ControlSocketServer::Impl {};

ControlSocketServer::ControlSocketServer(DescriptorWatcher&) : impl_(std::make_unique<Impl>()) {}
ControlSocketServer::~ControlSocketServer() = default;

bool ControlSocketServer::Serve(const std::string&, std::string& error) {
  error = "the control socket is not available on Windows";
  return false;
}

void ControlSocketServer::Stop() {}
bool ControlSocketServer::Serving() const { return false; }
std::filesystem::path ControlSocketServer::Path() const { return {}; }
void ControlSocketServer::OnReady(int) {}
std::optional<ScriptLine> ControlSocketServer::NextLine() { return std::nullopt; }
void ControlSocketServer::Answer(ScriptClientId, std::string_view) {}
int ControlSocketServer::ClientCount() const { return 0; }

}  // namespace orvane
