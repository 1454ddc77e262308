#pragma once

#include <optional>
#include <string>

#include "base/unique_fd.h"

namespace orvane {

// A new pseudo-terminal whose device the panel opens as its serial port; the unit works the
// master side. The device is also held open here, in raw mode, because a master whose device
// nobody has open reports a hang-up on every poll: the panel could not disconnect without the
// unit going deaf, and the host would spin. Holding it lets a panel connect, disconnect and
// connect again.
class PseudoTerminal {
 public:
  // Nothing, with the reason in error, when the system gives no pseudo-terminal.
  static std::optional<PseudoTerminal> Open(std::string& error);

  // Non-blocking.
  int MasterFd() const { return master_.Get(); }
  const std::string& DevicePath() const { return device_path_; }

  // Closes both sides, so that whoever has the device open sees the line hang up.
  void HangUp();

 private:
  PseudoTerminal(UniqueFd master, UniqueFd device, std::string device_path)
      : master_(std::move(master)),
        device_(std::move(device)),
        device_path_(std::move(device_path)) {}

  UniqueFd master_;
  UniqueFd device_;
  std::string device_path_;
};

}  // namespace orvane
