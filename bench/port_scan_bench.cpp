// What a fresh scan costs when the port list opens: the scan of this machine's serial ports,
// against one exclusive open and close of each port the scan looks at, measured in the same
// run. The ratio says how much the scan adds to the opens it cannot do without.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "link/port_discovery.h"
#include "link/serial_device_posix.h"
#include "link/sysfs_tty.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 201;

template <typename Work>
double MedianMs(Work&& work) {
  std::vector<double> rounds;
  rounds.reserve(kRounds);
  for (int i = 0; i < kRounds; ++i) {
    const Clock::time_point start = Clock::now();
    work();
    rounds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::ranges::nth_element(rounds, rounds.begin() + kRounds / 2);
  return rounds[kRounds / 2];
}

}  // namespace

int main() {
  const std::vector<orvane::TtyCandidate> candidates = orvane::ListTtyCandidates("/sys/class/tty");
  std::size_t listed = 0;
  const double scan_ms = MedianMs([&listed] { listed = orvane::FindSerialPorts().size(); });
  const double open_close_ms = MedianMs([&candidates] {
    for (const orvane::TtyCandidate& candidate : candidates) {
      orvane::PosixSerialDevice device;
      device.Open(candidate.port.path);
      device.Close();
    }
  });
  std::printf("serial ports looked at: %zu, listed: %zu (median of %d rounds)\n", candidates.size(),
              listed, kRounds);
  std::printf("scan                              %9.3f ms\n", scan_ms);
  std::printf("one open and close of each port   %9.3f ms\n", open_close_ms);
  if (candidates.empty() || open_close_ms <= 0.0) {
    std::printf("no serial port on this machine: nothing to compare\n");
    return 0;
  }
  std::printf("scan / open and close             %9.2f\n", scan_ms / open_close_ms);
  return 0;
}
