#pragma once

#include <memory>
#include <string>
#include <thread>

#include "base/unique_fd.h"
#include "sim/pseudo_terminal.h"
#include "sim/unit_line.h"
#include "sim/unit_model.h"

namespace orvane {

// The simulated unit served on a thread of its own inside another program, such as the panel
// run with --simulate: no signal handlers and no standard input. Control lines come through
// Control, and the host stops when this object goes. The model and line belong to the host's
// thread while it runs; change them only through Control.
class PtyHostThread {
 public:
  // Nothing, with the reason in error, when no pseudo-terminal can be had.
  static std::unique_ptr<PtyHostThread> Start(UnitModel& model, UnitLine& line, std::string& error);

  PtyHostThread(const PtyHostThread&) = delete;
  PtyHostThread& operator=(const PtyHostThread&) = delete;
  // Stops the host and waits for its thread.
  ~PtyHostThread();

  const std::string& DevicePath() const { return device_path_; }

  // A line as orvane-unitsim reads them on its standard input ("silent on", "alarm on"),
  // applied on the host's thread.
  void Control(const std::string& line);

 private:
  PtyHostThread(PseudoTerminal pty, UniqueFd control_read, UniqueFd control_write);

  PseudoTerminal pty_;
  std::string device_path_;
  UniqueFd control_read_;
  UniqueFd control_write_;
  std::thread thread_;
};

}  // namespace orvane
