#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// orvane-ctl's side of the control socket of a panel that holds the port: one request a line,
// one answer a line. Every wait is bounded, so a panel that never answers cannot hold a script
// for ever.
class PanelClient {
 public:
  // Longer than a command that gets no answer after five attempts, plus the requests and
  // status reads the panel may run before it.
  static constexpr int kAnswerTimeoutSeconds = 30;
  // Longer than any answer a panel sends; a longer line is not one.
  static constexpr std::size_t kMaxAnswerLength = 4096;

  // A panel whose queue of connections is full may be hung: it is not waited for longer.
  static constexpr int kConnectTimeoutSeconds = 1;

  // Connected to the panel that serves the port `device` (any of its names); nothing when none
  // does: no socket, one left behind by a panel that has gone, or one in a directory that
  // another user owns, may write or has put a link at. Nothing, with why in `failure`, when the
  // socket is there but does not accept the connection within kConnectTimeoutSeconds. Nothing,
  // named in `passed_over`, when another user serves the socket; on Windows, where the port's
  // named pipe stands for the socket, when the pipe's owner is not this user's SID. The caller
  // then opens the port itself, as when there is none.
  static std::unique_ptr<PanelClient> Connect(const std::string& device, std::string& failure,
                                              std::string& passed_over);

  virtual ~PanelClient() = default;
  // The panel's process id.
  virtual long Pid() const = 0;
  // Where the panel was reached: the socket's path, or the pipe's name.
  virtual std::string Address() const = 0;
  // Sends one request and returns the answer line without its line feed; nothing, with why in
  // `failure`, when the panel goes away or does not answer in time.
  virtual std::optional<std::string> Ask(std::string_view request, std::string& failure) = 0;
};

}  // namespace orvane
