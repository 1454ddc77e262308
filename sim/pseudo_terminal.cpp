#include "sim/pseudo_terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace orvane {

namespace {

// Called right after the failed step, before anything else can change errno.
std::string Failure(std::string_view step) {
  const int error = errno;
  return std::string(step) + ": " + std::strerror(error);
}

bool SetNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// What a program that opens the device without configuring it should see: the unit's line
// format, and no echo that would turn replies into commands.
bool SetRawLine(int fd) {
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) return false;
  ::cfmakeraw(&settings);
  return ::cfsetispeed(&settings, B9600) == 0 && ::cfsetospeed(&settings, B9600) == 0 &&
         ::tcsetattr(fd, TCSANOW, &settings) == 0;
}

}  // namespace

std::optional<PseudoTerminal> PseudoTerminal::Open(std::string& error) {
  UniqueFd master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!master.Valid()) {
    error = Failure("posix_openpt");
    return std::nullopt;
  }
  if (::grantpt(master.Get()) != 0 || ::unlockpt(master.Get()) != 0) {
    error = Failure("granting the pseudo-terminal");
    return std::nullopt;
  }
  const char* name = ::ptsname(master.Get());
  if (name == nullptr) {
    error = Failure("ptsname");
    return std::nullopt;
  }
  std::string device_path = name;
  UniqueFd device(::open(device_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!device.Valid()) {
    error = Failure(device_path);
    return std::nullopt;
  }
  if (!SetRawLine(device.Get()) || !SetNonBlocking(master.Get())) {
    error = Failure("configuring the pseudo-terminal");
    return std::nullopt;
  }
  return PseudoTerminal(std::move(master), std::move(device), std::move(device_path));
}

void PseudoTerminal::HangUp() {
  device_.Reset();
  master_.Reset();
}

}  // namespace orvane
