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

  // Connected to the panel that serves the port `device` (any of its names); nothing when none
  // does: no socket, one left behind by a panel that has gone, or one served by another user.
  // Always nothing where the panel serves no socket (Windows).
  static std::unique_ptr<PanelClient> Connect(const std::string& device);

  virtual ~PanelClient() = default;
  // The panel's process id.
  virtual long Pid() const = 0;
  // Sends one request and returns the answer line without its line feed; nothing, with why in
  // `failure`, when the panel goes away or does not answer in time.
  virtual std::optional<std::string> Ask(std::string_view request, std::string& failure) = 0;
};

}  // namespace orvane
