#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/unique_fd.h"

namespace orvane::test {

// A program that a test or benchmark starts, with its standard streams on pipes. It is ended
// and reaped when the object goes, so a failed check leaves no process behind.
class ChildProcess {
 public:
  struct Outcome {
    int exit_code = -1;  // 128 + signal number when a signal ended it
    std::string out;
    std::string err;
  };

  // argv[0] is the program's path. Started() tells whether it is running.
  explicit ChildProcess(const std::vector<std::string>& argv);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  bool WriteStdin(std::string_view text);
  // One line of standard output without its line feed; nothing when the stream ends first
  // or no line is complete within timeout_ms.
  std::optional<std::string> ReadStdoutLine(int timeout_ms);
  // Closes its standard input, collects what it still writes, and waits until it has ended;
  // with a `deadline_ms` of 0 or more, a program still running then is killed (exit_code
  // 128 + SIGKILL), so that one that hangs fails the test instead of stopping the suite.
  Outcome Finish(int deadline_ms = -1);

 private:
  pid_t pid_ = -1;
  UniqueFd stdin_;
  UniqueFd stdout_;
  UniqueFd stderr_;
  std::string pending_out_;
};

}  // namespace orvane::test
