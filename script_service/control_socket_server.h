#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "link/command_exchange.h"
#include "ui/descriptor_watcher.h"

namespace orvane {

// Names one connection for as long as the server lives; never reused, so an answer meant for
// a client that has gone can never reach the next one on the same descriptor.
using ScriptClientId = std::uint64_t;

// A request line as a client sent it, without its line end.
struct ScriptLine {
  ScriptClientId client;
  std::string text;
  // The line ran past the longest command; `text` holds its start, the rest was discarded.
  bool too_long;
};

// The panel's local control socket: a Unix domain socket at the port's socket path, or on
// Windows a named pipe named by the port (script_service/control_pipe.h), open only to the
// user's own processes. Everything is non-blocking and driven by the event loop through
// the watcher, with bounded work at each readiness. Each client has at most one request taken
// and unanswered; its next line waits in its bounded input buffer, and once that is full the
// server stops reading from it, so a flood pushes back on the sender instead of growing the
// panel. A client whose unread answers fill its output buffer is dropped.
class ControlSocketServer {
 public:
  static constexpr int kMaxClients = 64;
  static constexpr std::size_t kMaxLine = CommandExchange::kMaxCommandLength;
  static constexpr std::size_t kInputBufferBytes = 512;
  static constexpr std::size_t kOutputBufferBytes = 4096;
  // Connections taken at one readiness of the listener; the rest wait for the next, after the
  // window's other messages.
  static constexpr int kAcceptsPerReadiness = 8;

  // A line for the panel's console: what stops the service short while it serves, said once a
  // session.
  using ConsoleReport = std::function<void(const std::string& line)>;

  ControlSocketServer(DescriptorWatcher& watcher, ConsoleReport report);
  ~ControlSocketServer();
  ControlSocketServer(const ControlSocketServer&) = delete;
  ControlSocketServer& operator=(const ControlSocketServer&) = delete;

  // Serves the port `device` (any of its names) until Stop. Replaces a socket left by a
  // program that has gone; refuses one that a live program serves, and a directory that is not
  // the user's own. `error` says why.
  bool Serve(const std::string& device, std::string& error);
  // Closes every client and removes the socket.
  void Stop();
  bool Serving() const;
  // The socket's path, or the pipe's name, while serving.
  std::filesystem::path Path() const;

  // A watched descriptor is ready: accepts, reads and writes what it can without blocking.
  void OnReady(WatchedHandle handle);
  // Tries again what the system refused and no readiness will bring back: on Linux accepting,
  // stopped when the panel had no descriptor left; on Windows making the instances that wait
  // for connections, and letting go a turned-away client that holds its end. The controller
  // asks at each poll tick.
  void Retry();
  // The next whole line of a client that has no request unanswered; the client then waits for
  // its Answer. Clients take turns.
  std::optional<ScriptLine> NextLine();
  // Sends one answer line; nothing happens when the client has gone.
  void Answer(ScriptClientId client, std::string_view answer);
  // The clients connected now.
  int ClientCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orvane
