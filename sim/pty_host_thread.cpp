/*
 * Runs ServePty on its own thread with a pipe as its control input and no stop descriptor. Control
 * writes lines into the pipe, and the destructor closes the pipe's write end, which the loop takes
 * as the end of its control input.
 */
#include "sim/pty_host_thread.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "sim/pty_host.h"

namespace orvane {

std::unique_ptr<PtyHostThread> PtyHostThread::Start(UnitModel& model, UnitLine& line,
                                                    std::string& error) {
  std::optional<PseudoTerminal> pty = PseudoTerminal::Open(error);
  if (!pty) return nullptr;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<PtyHostThread> host(
      new PtyHostThread(std::move(*pty), UniqueFd(ends[0]), UniqueFd(ends[1])));
  // The lambda keeps the object's raw pointer; it stays valid because the destructor joins the
  // thread before the members go.
  host->thread_ = std::thread([&model, &line, raw = host.get()] {
    ServePty(model, line, raw->pty_, -1, raw->control_read_.Get(), false);
  });
  return host;
}

PtyHostThread::PtyHostThread(PseudoTerminal pty, UniqueFd control_read, UniqueFd control_write)
    : pty_(std::move(pty)),
      device_path_(pty_.DevicePath()),
      control_read_(std::move(control_read)),
      control_write_(std::move(control_write)) {}

// The end of the control input ends the host's loop.
PtyHostThread::~PtyHostThread() {
  // Closing the write end must come first: a join before it would wait on a loop that never sees
  // its input end.
  control_write_.Reset();
  thread_.join();
}

void PtyHostThread::Control(const std::string& line) {
  const std::string text = line + '\n';
  // A pipe takes a line this short in one piece, so lines never interleave.
  [[maybe_unused]] const ssize_t written = ::write(control_write_.Get(), text.data(), text.size());
}

}  // namespace orvane
