// The panel as a whole program, polling a unit: the processor time one poll costs above the
// idle panel, and the time one LED drawn at once costs, each as a multiple of the processor
// time of one exchange of the floor client on the same device, measured in the same run.
//
//   orvane_panel_bench [DEVICE]
//
// Without DEVICE it starts orvane_bench_unit, which answers at once. Each round measures the
// floor client, the panel shown but not connected (idle), and the panel polling; the idle
// panel's processor time for as long as the polling took is taken off, and the rest is
// divided by the polls counted (the poll timer's ticks). Runs without a display unless
// DISPLAY or QT_QPA_PLATFORM says otherwise; the goal is measured on an X server (Xvfb).

#include <sys/resource.h>

#include <QApplication>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_panel.h"
#include "bench/bench_support.h"
#include "ui/led_slots.h"

namespace orvane::bench {
namespace {

constexpr int kRounds = 3;
constexpr int kIdleMs = 3000;
constexpr int kPollingMs = 6000;
constexpr int kFloorExchanges = 100;
constexpr int kLedRounds = 100;

// Processor time of the whole process (the toolkit has a thread of its own) over a stretch.
struct Stretch {
  double cpu_ms = 0;
  double wall_ms = 0;
};

Stretch Measure(const std::function<void()>& run) {
  const double cpu_before = CpuMs(RUSAGE_SELF);
  const double wall_before = SteadyMs();
  run();
  return {CpuMs(RUSAGE_SELF) - cpu_before, SteadyMs() - wall_before};
}

struct Round {
  double floor_cpu_us = 0;
  double idle_percent = 0;
  double polling_percent = 0;
  int polls = 0;
  double poll_cpu_us = 0;
};

bool RunRound(const std::string& device, BenchPanel& panel, Round& round) {
  const Costs floor = RunFloorClient(device, "uu", kFloorExchanges);
  if (!floor.ok) {
    std::fprintf(stderr, "orvane_panel_bench: %s did not answer \"uu\"\n", device.c_str());
    return false;
  }
  const Stretch idle = Measure([] { RunFor(kIdleMs); });
  if (!panel.Connect()) {
    std::fprintf(stderr, "orvane_panel_bench: the panel did not connect\n");
    return false;
  }
  const int ticks_before = panel.Ticks();
  const Stretch polling = Measure([] { RunFor(kPollingMs); });
  round.polls = panel.Ticks() - ticks_before;
  if (!panel.Disconnect() || round.polls == 0) {
    std::fprintf(stderr, "orvane_panel_bench: the panel did not poll and disconnect\n");
    return false;
  }
  const double idle_cpu_ms = idle.cpu_ms / idle.wall_ms * polling.wall_ms;
  round.floor_cpu_us = floor.cpu_us;
  round.idle_percent = 100.0 * idle.cpu_ms / idle.wall_ms;
  round.polling_percent = 100.0 * polling.cpu_ms / polling.wall_ms;
  round.poll_cpu_us = 1000.0 * (polling.cpu_ms - idle_cpu_ms) / round.polls;
  return true;
}

// What a decoded status reply costs on the screen, per LED: every LED drawn at once.
double LedCpuUs(PanelDialog& dialog) {
  const Stretch drawing = Measure([&dialog] {
    for (int round = 0; round < kLedRounds; ++round) {
      for (const LedSlot& slot : kLedSlots) {
        dialog.SetLedAppearance(slot.control,
                                {LED_GREEN, round % 2 ? LED_LIT : LED_GREY, LED_ROUND});
      }
    }
  });
  return 1000.0 * drawing.cpu_ms / (kLedRounds * kLedCount);
}

int Run(int argc, char** argv) {
  const BenchDevice device(std::vector<std::string>(argv + 1, argv + argc));
  if (device.Path().empty()) {
    std::fprintf(stderr, "orvane_panel_bench: the bench unit did not start\n");
    return 1;
  }
  QApplication application(argc, argv);
  BenchPanel panel(device.Path());
  if (!panel.Show()) return 1;
  std::vector<double> poll_ratios, led_ratios, floor_us, poll_us, idle, polling, polls;
  for (int i = 0; i < kRounds; ++i) {
    Round round;
    if (!RunRound(device.Path(), panel, round)) return 1;
    poll_ratios.push_back(round.poll_cpu_us / round.floor_cpu_us);
    led_ratios.push_back(LedCpuUs(panel.Dialog()) / round.floor_cpu_us);
    floor_us.push_back(round.floor_cpu_us);
    poll_us.push_back(round.poll_cpu_us);
    idle.push_back(round.idle_percent);
    polling.push_back(round.polling_percent);
    polls.push_back(round.polls);
  }
  std::printf("platform                           %s\n",
              qPrintable(QGuiApplication::platformName()));
  std::printf("device                             %s\n", device.Description().c_str());
  std::printf("median [min, max] of %d rounds; processor time of the whole panel\n", kRounds);
  std::printf("poll above idle / floor exchange   %s  (poll %.0f us, floor %.1f us)\n",
              Format(SpreadOf(poll_ratios)).c_str(), SpreadOf(poll_us).median,
              SpreadOf(floor_us).median);
  std::printf("LED drawn at once / floor exchange %s\n", Format(SpreadOf(led_ratios)).c_str());
  std::printf("polls in %d ms                   %s\n", kPollingMs, Format(SpreadOf(polls)).c_str());
  std::printf("%% of one core, idle               %s\n", Format(SpreadOf(idle)).c_str());
  std::printf("%% of one core, polling            %s\n", Format(SpreadOf(polling)).c_str());
  return 0;
}

}  // namespace
}  // namespace orvane::bench

int main(int argc, char** argv) {
  orvane::bench::UseOffscreenWithoutDisplay();
  return orvane::bench::Run(argc, argv);
}
