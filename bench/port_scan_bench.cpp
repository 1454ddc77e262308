// What a scan of the port list costs: the first scan of this machine's serial ports, which
// opens each port free of a lock, and a later one, as when the list opens again, which opens
// only ports it had not found; against one exclusive open and close of each port the scan
// looks at, measured in the same run. The ratio says how much the scan adds to the opens.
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
  const std::vector<orvane::PortInfo> candidates = orvane::ListTtyCandidates("/sys/class/tty");
  std::vector<orvane::PortInfo> listed;
  const double scan_ms = MedianMs([&listed] { listed = orvane::FindSerialPorts().ports; });
  const double rescan_ms = MedianMs([&listed] { orvane::FindSerialPorts(listed); });
  const double open_close_ms = MedianMs([&candidates] {
    for (const orvane::PortInfo& candidate : candidates) {
      orvane::PosixSerialDevice device;
      device.Open(candidate.path);
      device.Close();
    }
  });
  std::printf("serial ports looked at: %zu, listed: %zu (median of %d rounds)\n", candidates.size(),
              listed.size(), kRounds);
  std::printf("first scan                        %9.3f ms\n", scan_ms);
  std::printf("scan again                        %9.3f ms\n", rescan_ms);
  std::printf("one open and close of each port   %9.3f ms\n", open_close_ms);
  if (candidates.empty() || open_close_ms <= 0.0) {
    std::printf("no serial port on this machine: nothing to compare\n");
    return 0;
  }
  std::printf("first scan / open and close       %9.2f\n", scan_ms / open_close_ms);
  return 0;
}
