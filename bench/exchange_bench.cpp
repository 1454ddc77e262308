// The panel's command exchange against the floor client on the same device, in alternating
// rounds: the round trip and the processor time of an answered "uu", and the processor time
// of waiting out a silent unit's five attempts. Every figure is the exchange's divided by the
// floor client's, median [min, max] of the rounds.
//
//   orvane_exchange_bench [DEVICE]
//
// Without DEVICE it starts orvane_bench_unit, which answers at once, so the figures are the
// code's and not the line's. The silent unit is a pseudo-terminal of the bench's own that
// nobody answers.

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "bench/bench_support.h"
#include "bench/floor_client.h"
#include "link/command_exchange.h"
#include "link/serial_device_posix.h"
#include "link/serial_port.h"
#include "sim/pseudo_terminal.h"

namespace orvane::bench {
namespace {

constexpr int kRounds = 7;
constexpr int kExchangesPerRound = 100;
constexpr int kSilentRounds = 3;
constexpr int kAttempts = 5;
constexpr int kAttemptMs = 501;

// The port opened and set up as Connect does it, with the panel's exchange on it.
class PanelPort {
 public:
  explicit PanelPort(const std::string& device) {
    ready_ = port_.OpenPort(device) && port_.ApplySettings() && port_.ApplyTimeouts();
    if (ready_) port_.Purge();
  }
  ~PanelPort() { port_.ClosePort(); }

  bool Ready() const { return ready_; }
  CommandExchange& Exchange() { return exchange_; }

 private:
  PosixSerialDevice device_;
  CSerialPort port_{device_};
  SteadyClock clock_;
  CommandExchange exchange_{port_, clock_};
  bool ready_ = false;
};

Costs RunExchange(const std::string& device, int count, ReplyCode expected) {
  PanelPort port(device);
  if (!port.Ready()) return {};
  const double wall_before = SteadyMs();
  const double cpu_before = CpuMs(RUSAGE_THREAD);
  bool as_expected = true;
  for (int i = 0; i < count && as_expected; ++i) {
    as_expected = port.Exchange().SendCommand("uu") == expected;
  }
  const double cpu_ms = CpuMs(RUSAGE_THREAD) - cpu_before;
  const double wall_ms = SteadyMs() - wall_before;
  return {as_expected, 1000.0 * wall_ms / count, 1000.0 * cpu_ms / count};
}

Costs RunSilentFloor(const std::string& device) {
  const int fd = floor_open(device.c_str());
  if (fd < 0) return {};
  const double wall_before = SteadyMs();
  const double cpu_before = CpuMs(RUSAGE_THREAD);
  const bool unanswered = floor_exchange(fd, "uu", kAttempts, kAttemptMs) == 0;
  const double cpu_ms = CpuMs(RUSAGE_THREAD) - cpu_before;
  const double wall_ms = SteadyMs() - wall_before;
  close(fd);
  return {unanswered, 1000.0 * wall_ms, 1000.0 * cpu_ms};
}

struct Ratios {
  std::vector<double> wall;
  std::vector<double> cpu;
  std::vector<double> floor_wall_us;
  std::vector<double> floor_cpu_us;
  std::vector<double> exchange_wall_us;
  std::vector<double> exchange_cpu_us;

  void Add(const Costs& floor, const Costs& exchange) {
    wall.push_back(exchange.wall_us / floor.wall_us);
    cpu.push_back(exchange.cpu_us / floor.cpu_us);
    floor_wall_us.push_back(floor.wall_us);
    floor_cpu_us.push_back(floor.cpu_us);
    exchange_wall_us.push_back(exchange.wall_us);
    exchange_cpu_us.push_back(exchange.cpu_us);
  }
};

void PrintRow(const char* what, const std::vector<double>& ratios, const std::vector<double>& floor,
              const std::vector<double>& exchange, double scale, const char* unit) {
  std::printf("%-38s %-22s floor %8.1f %s, exchange %8.1f %s\n", what,
              Format(SpreadOf(ratios)).c_str(), SpreadOf(floor).median * scale, unit,
              SpreadOf(exchange).median * scale, unit);
}

int Run(const std::vector<std::string>& args) {
  const BenchDevice device(args);
  if (device.Path().empty()) {
    std::fprintf(stderr, "orvane_exchange_bench: the bench unit did not start\n");
    return 1;
  }
  std::printf("device                                 %s\n", device.Description().c_str());
  std::printf("exchange / floor client, median [min, max] of %d rounds of %d \"uu\"\n", kRounds,
              kExchangesPerRound);
  Ratios answered;
  for (int round = 0; round < kRounds; ++round) {
    const Costs floor = RunFloorClient(device.Path(), "uu", kExchangesPerRound);
    const Costs exchange = RunExchange(device.Path(), kExchangesPerRound, RC_DATA);
    if (!floor.ok || !exchange.ok) {
      std::fprintf(stderr, "orvane_exchange_bench: %s did not answer every \"uu\" with a number\n",
                   device.Path().c_str());
      return 1;
    }
    answered.Add(floor, exchange);
  }
  PrintRow("answered \"uu\", round trip", answered.wall, answered.floor_wall_us,
           answered.exchange_wall_us, 1.0, "us");
  PrintRow("answered \"uu\", processor", answered.cpu, answered.floor_cpu_us,
           answered.exchange_cpu_us, 1.0, "us");

  std::string error;
  const std::optional<PseudoTerminal> silent = PseudoTerminal::Open(error);
  if (!silent) {
    std::fprintf(stderr, "orvane_exchange_bench: %s\n", error.c_str());
    return 1;
  }
  Ratios unanswered;
  for (int round = 0; round < kSilentRounds; ++round) {
    const Costs floor = RunSilentFloor(silent->DevicePath());
    const Costs exchange = RunExchange(silent->DevicePath(), 1, RC_NO_RESPONSE);
    if (!floor.ok || !exchange.ok) {
      std::fprintf(stderr, "orvane_exchange_bench: the silent unit was answered\n");
      return 1;
    }
    unanswered.Add(floor, exchange);
  }
  std::printf("exchange / floor client, median [min, max] of %d silent units\n", kSilentRounds);
  PrintRow("five attempts unanswered, wall", unanswered.wall, unanswered.floor_wall_us,
           unanswered.exchange_wall_us, 0.001, "ms");
  PrintRow("five attempts unanswered, processor", unanswered.cpu, unanswered.floor_cpu_us,
           unanswered.exchange_cpu_us, 0.001, "ms");
  return 0;
}

}  // namespace
}  // namespace orvane::bench

int main(int argc, char** argv) {
  return orvane::bench::Run(std::vector<std::string>(argv + 1, argv + argc));
}
