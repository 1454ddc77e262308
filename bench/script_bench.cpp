// A script beside the panel, through its control socket, against the same unit reached
// directly, measured in the same run:
//   - round trip of a script's "uu" through the idle panel / the same "uu" sent directly
//     (the panel's exchange code on the port, as orvane-ctl --direct sends it);
//   - the panel's processor time per script command / per status poll (each above the idle
//     panel, the polls counted as orvane_panel_bench counts them);
//   - with a script sending 20 commands a second, the board's largest age: the longest time
//     between two status reads that reach the unit.
//
//   orvane_script_bench [DEVICE]
//
// Without DEVICE it starts orvane_bench_unit, which answers at once and stamps each status
// read; the board's age needs it. Runs without a display unless DISPLAY or QT_QPA_PLATFORM
// says otherwise.

#include <sys/resource.h>

#include <QApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "bench/bench_panel.h"
#include "bench/bench_support.h"
#include "link/command_exchange.h"
#include "link/serial_device.h"
#include "link/serial_port.h"
#include "script_service/control_socket_path.h"
#include "script_service/panel_client.h"

namespace orvane::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 3;
constexpr int kIdleMs = 2000;
constexpr int kPollingMs = 4000;
constexpr int kRoundTrips = 200;
constexpr int kPacedMs = 6000;
constexpr int kPacedPeriodMs = 50;  // 20 commands a second

double Median(std::vector<double> values) { return SpreadOf(std::move(values)).median; }

// The status reads that reached the unit within [from, to], by their stamps.
std::vector<double> StampsWithin(const fs::path& stamps, double from, double to) {
  std::ifstream in(stamps);
  std::vector<double> within;
  for (double stamp; in >> stamp;) {
    if (stamp >= from && stamp <= to) within.push_back(stamp);
  }
  return within;
}

// Processor time of the panel over a stretch, and its status reads: counted by the unit's
// stamps where it keeps them (the panel also reads the status between a script's requests,
// not only at its poll timer's ticks), else by the poll timer's ticks.
struct Stretch {
  double cpu_ms = 0;
  double wall_ms = 0;
  int ticks = 0;
  double from_ms = 0;
  double to_ms = 0;

  int StatusReads(const BenchDevice& device, const fs::path& stamps, int by_script) const {
    if (!device.Started()) return ticks;
    return static_cast<int>(StampsWithin(stamps, from_ms, to_ms).size()) - by_script;
  }
};

// Runs the panel's loop while `work` runs on a thread of its own, as a script beside the
// panel; the processor time of that thread is left out.
// The panel's loop over a stretch that `run` fills; `run` returns the processor time of its
// own that is left out.
Stretch Measure(BenchPanel& panel, const std::function<double()>& run) {
  const int ticks_before = panel.Ticks();
  const double cpu_before = CpuMs(RUSAGE_SELF);
  const double wall_before = SteadyMs();
  const double left_out_ms = run();
  return {CpuMs(RUSAGE_SELF) - cpu_before - left_out_ms, SteadyMs() - wall_before,
          panel.Ticks() - ticks_before, wall_before, SteadyMs()};
}

Stretch RunBeside(BenchPanel& panel, const std::function<void()>& work) {
  return Measure(panel, [&work] {
    std::atomic<bool> done = false;
    std::atomic<double> work_cpu_ms = 0;
    std::thread script([&] {
      const double before = CpuMs(RUSAGE_THREAD);
      work();
      work_cpu_ms = CpuMs(RUSAGE_THREAD) - before;
      done = true;
    });
    RunUntil([&] { return done.load(); }, 10 * kPacedMs);
    script.join();
    return work_cpu_ms.load();
  });
}

Stretch RunIdle(BenchPanel& panel, int ms) {
  return Measure(panel, [ms] {
    RunFor(ms);
    return 0.0;
  });
}

// Round trips of "uu" through the panel's exchange code on the port itself, in microseconds.
std::vector<double> DirectRoundTrips(const std::string& device) {
  const std::unique_ptr<SerialDevice> serial = MakeSystemSerialDevice();
  CSerialPort port(*serial);
  if (!port.OpenPort(device) || !port.ApplySettings() || !port.ApplyTimeouts()) return {};
  port.Purge();
  SteadyClock clock;
  CommandExchange exchange(port, clock);
  std::vector<double> trips;
  for (int i = 0; i < kRoundTrips; ++i) {
    const double before = SteadyMs();
    if (exchange.SendCommand("uu") != RC_DATA) return {};
    trips.push_back(1000.0 * (SteadyMs() - before));
  }
  port.ClosePort();
  return trips;
}

// A script's round trips through the panel, in microseconds; `period_ms` apart when given,
// else back to back. Empty when any request is not answered as sent directly.
std::vector<double> ScriptRoundTrips(const std::string& device, const char* command, int count,
                                     int period_ms, const char* answer) {
  std::string not_accepted;
  std::string passed_over;
  const std::unique_ptr<PanelClient> panel =
      PanelClient::Connect(device, not_accepted, passed_over);
  if (!panel) return {};
  std::vector<double> trips;
  const double start = SteadyMs();
  for (int i = 0; i < count; ++i) {
    if (period_ms > 0) {
      const double due = start + i * period_ms;
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(due - SteadyMs()));
    }
    std::string failure;
    const double before = SteadyMs();
    if (panel->Ask(command, failure) != answer) return {};
    trips.push_back(1000.0 * (SteadyMs() - before));
  }
  return trips;
}

// The longest time between two status reads within [from, to], in milliseconds.
double LargestGapMs(const fs::path& stamps, double from, double to) {
  double previous = from;
  double largest = 0;
  for (const double stamp : StampsWithin(stamps, from, to)) {
    largest = std::max(largest, stamp - previous);
    previous = stamp;
  }
  return std::max(largest, to - previous);
}

struct Round {
  double trip_ratio = 0;
  double direct_us = 0;
  double script_us = 0;
  double cpu_ratio = 0;
  double poll_cpu_us = 0;
  double script_cpu_us = 0;
  double largest_age_ms = -1;
  double largest_age_alone_ms = -1;  // the panel polling with no script
};

bool Fail(const char* what) {
  std::fprintf(stderr, "orvane_script_bench: %s\n", what);
  return false;
}

bool RunRound(const BenchDevice& device, const fs::path& stamps, BenchPanel& panel, Round& round) {
  const std::vector<double> direct = DirectRoundTrips(device.Path());
  if (direct.empty()) return Fail("the unit did not answer \"uu\" directly");
  const Stretch idle = RunIdle(panel, kIdleMs);
  const double idle_cpu_per_ms = idle.cpu_ms / idle.wall_ms;
  if (!panel.Connect([&] { return fs::exists(ControlSocketPathOfPort(device.Path())); }))
    return Fail("the panel did not connect and serve");

  const Stretch polling = RunIdle(panel, kPollingMs);
  const int polls = polling.StatusReads(device, stamps, 0);
  if (polls <= 0) return Fail("the panel did not poll");
  round.poll_cpu_us = 1000.0 * (polling.cpu_ms - idle_cpu_per_ms * polling.wall_ms) / polls;
  if (device.Started()) {
    round.largest_age_alone_ms = LargestGapMs(stamps, polling.from_ms, polling.to_ms);
  }

  std::vector<double> script;
  const Stretch scripted = RunBeside(
      panel, [&] { script = ScriptRoundTrips(device.Path(), "uu", kRoundTrips, 0, "DATA 0"); });
  if (script.empty()) return Fail("the script's \"uu\" was not answered \"DATA 0\"");
  const double polls_cpu_ms =
      scripted.StatusReads(device, stamps, kRoundTrips) * round.poll_cpu_us / 1000.0;
  round.script_cpu_us =
      1000.0 * (scripted.cpu_ms - idle_cpu_per_ms * scripted.wall_ms - polls_cpu_ms) / kRoundTrips;
  round.direct_us = Median(direct);
  round.script_us = Median(script);
  round.trip_ratio = round.script_us / round.direct_us;
  round.cpu_ratio = round.script_cpu_us / round.poll_cpu_us;

  // A query, which the panel follows with no read of its own: only the polls keep the board.
  const double from = SteadyMs();
  bool paced_ok = true;
  RunBeside(panel, [&] {
    paced_ok =
        !ScriptRoundTrips(device.Path(), "vv", kPacedMs / kPacedPeriodMs, kPacedPeriodMs, "DATA 20")
             .empty();
  });
  const double to = SteadyMs();
  if (!paced_ok) return Fail("the paced script's \"vv\" was not answered \"DATA 20\"");
  if (device.Started()) round.largest_age_ms = LargestGapMs(stamps, from, to);
  return panel.Disconnect() || Fail("the panel did not disconnect");
}

int Run(int argc, char** argv) {
  const fs::path stamps =
      fs::temp_directory_path() / ("orvane-script-bench-" + std::to_string(::getpid()));
  const BenchDevice device(std::vector<std::string>(argv + 1, argv + argc), stamps.string());
  if (device.Path().empty()) {
    std::fprintf(stderr, "orvane_script_bench: the bench unit did not start\n");
    return 1;
  }
  QApplication application(argc, argv);
  BenchPanel panel(device.Path());
  if (!panel.Show()) return 1;
  std::vector<double> trip, direct_us, script_us, cpu, poll_us, script_cpu_us, age, age_alone;
  for (int i = 0; i < kRounds; ++i) {
    Round round;
    if (!RunRound(device, stamps, panel, round)) return 1;
    trip.push_back(round.trip_ratio);
    direct_us.push_back(round.direct_us);
    script_us.push_back(round.script_us);
    cpu.push_back(round.cpu_ratio);
    poll_us.push_back(round.poll_cpu_us);
    script_cpu_us.push_back(round.script_cpu_us);
    age.push_back(round.largest_age_ms);
    age_alone.push_back(round.largest_age_alone_ms);
  }
  fs::remove(stamps);
  std::printf("platform                               %s\n",
              qPrintable(QGuiApplication::platformName()));
  std::printf("device                                 %s\n", device.Description().c_str());
  std::printf("median [min, max] of %d rounds\n", kRounds);
  std::printf("script \"uu\" round trip / direct        %s  (script %.0f us, direct %.0f us)\n",
              Format(SpreadOf(trip)).c_str(), SpreadOf(script_us).median,
              SpreadOf(direct_us).median);
  std::printf("panel processor: script cmd / poll     %s  (script %.0f us, poll %.0f us)\n",
              Format(SpreadOf(cpu)).c_str(), SpreadOf(script_cpu_us).median,
              SpreadOf(poll_us).median);
  if (device.Started()) {
    std::printf("board's largest age, script at 20/s    %s ms  (goal 500 ms + one exchange)\n",
                Format(SpreadOf(age)).c_str());
    std::printf("board's largest age, no script         %s ms\n",
                Format(SpreadOf(age_alone)).c_str());
  } else {
    std::printf("board's largest age                    needs orvane_bench_unit (no DEVICE)\n");
  }
  return 0;
}

}  // namespace
}  // namespace orvane::bench

int main(int argc, char** argv) {
  orvane::bench::UseOffscreenWithoutDisplay();
  return orvane::bench::Run(argc, argv);
}
