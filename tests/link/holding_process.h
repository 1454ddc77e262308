#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "base/unique_fd.h"

namespace orvane::test {

// Whether a port is held exclusively, asked without disturbing its holder: an ordinary user's
// plain open is refused, and root (whom the flag lets in) reads the flag itself.
inline bool HeldExclusively(const std::string& path) {
  const UniqueFd probe(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!probe.Valid()) return errno == EBUSY;
  int exclusive = 0;
  return ::ioctl(probe.Get(), TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
}

// Checks `condition` until it holds or a patience far beyond any step's need runs out, also
// under sanitizers on a loaded machine.
inline bool Eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Another program holding a port: a child process under that program's name that opens the
// device and holds it in one of the ways serial programs do, until it is ended.
class HoldingProcess {
 public:
  enum class Hold {
    kLockFileOnly,  // the device stays closed: the caller writes the lock file
    kExclusiveFlag,
    kFlock,
  };

  // `beforehand`, when given, runs in the child before it takes the port: what else the holder
  // has open. A child for which it fails holds nothing and is not Ready().
  HoldingProcess(const std::string& program, const std::string& path, Hold hold,
                 const std::function<bool()>& beforehand = {}) {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      // Nothing of the test's own, such as the master end of its pseudo-terminal, goes along.
      ::close_range(3, static_cast<unsigned>(ready[1]) - 1, 0);
      ::close_range(static_cast<unsigned>(ready[1]) + 1, ~0U, 0);
      ::prctl(PR_SET_NAME, program.c_str());
      if (beforehand && !beforehand()) ::_exit(1);
      if (hold != Hold::kLockFileOnly) {
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        const bool held = fd >= 0 && (hold == Hold::kFlock ? ::flock(fd, LOCK_EX | LOCK_NB)
                                                           : ::ioctl(fd, TIOCEXCL)) == 0;
        if (!held) ::_exit(1);
      }
      (void)!::write(ready[1], "!", 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    ready_ = pid_ > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
  }
  HoldingProcess(const HoldingProcess&) = delete;
  HoldingProcess& operator=(const HoldingProcess&) = delete;
  ~HoldingProcess() { EndAbruptly(); }

  // It holds the port.
  bool Ready() const { return ready_; }
  pid_t Pid() const { return pid_; }

  // Killed where no program can clean up, as by SIGKILL or a crash.
  void EndAbruptly() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool ready_ = false;
};

}  // namespace orvane::test
