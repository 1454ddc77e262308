#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "base/unique_fd.h"

namespace orvane::test {

// A pseudo-terminal whose master end the test holds; the code under test opens the slave by
// its path, as it would open a serial port.
class PseudoTerminal {
 public:
  PseudoTerminal() : master_(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    char name[128] = {};
    if (master_.Valid() && ::grantpt(master_.Get()) == 0 && ::unlockpt(master_.Get()) == 0 &&
        ::ptsname_r(master_.Get(), name, sizeof name) == 0) {
      slave_path_ = name;
    }
  }

  bool Ready() const { return !slave_path_.empty(); }
  const std::string& SlavePath() const { return slave_path_; }
  int Master() const { return master_.Get(); }
  // The far end goes away, as when a USB adapter is pulled.
  void CloseMaster() { master_.Reset(); }

  bool Write(std::string_view bytes) {
    return ::write(master_.Get(), bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }

  // Reads until `count` bytes have come or nothing more comes within wait_ms.
  std::string Read(std::size_t count, int wait_ms) {
    std::string bytes;
    while (bytes.size() < count) {
      pollfd entry{master_.Get(), POLLIN, 0};
      if (::poll(&entry, 1, wait_ms) <= 0 || (entry.revents & POLLIN) == 0) break;
      char c = 0;
      if (::read(master_.Get(), &c, 1) != 1) break;
      bytes += c;
    }
    return bytes;
  }

 private:
  UniqueFd master_;
  std::string slave_path_;
};

}  // namespace orvane::test
