/*
 * Measuring aids for the benches: processor and monotonic times, a min–median–max summary, the
 * device a bench runs against, and a loop that times request–reply exchanges through the floor
 * client. RunFloorClient turns its millisecond totals into microseconds per exchange.
 */
#include "bench/bench_support.h"

#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "bench/floor_client.h"

namespace orvane::bench {

namespace {

constexpr int kUnitStartMs = 10'000;
constexpr int kAnswerTimeoutMs = 501;

}  // namespace

double CpuMs(int who) {
  rusage usage{};
  getrusage(who, &usage);
  // User and system time are summed, each timeval turned into milliseconds.
  const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double SteadyMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Takes the values by copy, so sorting leaves the caller's alone. E.g. {4, 1, 3, 2} sorts to 1, 2,
// 3, 4, giving min 1, median (2 + 3) / 2 = 2.5 and max 4. Empty input gives all zeros.
Spread SpreadOf(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  const double median =
      values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
  return {values.front(), median, values.back()};
}

std::string Format(const Spread& spread) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f [%.2f, %.2f]", spread.median, spread.min, spread.max);
  return text;
}

BenchDevice::BenchDevice(const std::vector<std::string>& args, const std::string& stamps) {
  // A path given on the command line is used as it stands, and no unit is started.
  if (!args.empty()) {
    path_ = args.front();
    return;
  }
  std::vector<std::string> argv = {ORVANE_BENCH_UNIT_PATH};
  if (!stamps.empty()) argv.push_back(stamps);
  unit_ = std::make_unique<test::ChildProcess>(argv);
  // The unit prints its device path as its first line; if none comes within 10 s, the path stays
  // empty.
  path_ = unit_->ReadStdoutLine(kUnitStartMs).value_or("");
}

std::string BenchDevice::Description() const {
  return unit_ ? path_ + " (orvane_bench_unit, answers at once)" : path_;
}

Costs RunFloorClient(const std::string& device, const char* command, int count) {
  const int fd = floor_open(device.c_str());
  // A device that cannot be opened gives ok false and zero costs.
  if (fd < 0) return {};
  // Drops bytes left over in both directions before the timing starts.
  tcflush(fd, TCIOFLUSH);
  const double wall_before = SteadyMs();
  const double cpu_before = CpuMs(RUSAGE_THREAD);
  bool answered = true;
  for (int i = 0; i < count && answered; ++i) {
    // The loop stops at the first exchange whose result is not 1.
    answered = floor_exchange(fd, command, 1, kAnswerTimeoutMs) == 1;
  }
  const double cpu_ms = CpuMs(RUSAGE_THREAD) - cpu_before;
  const double wall_ms = SteadyMs() - wall_before;
  close(fd);
  // E.g. 50 ms of wall time over 1000 exchanges gives 1000 × 50 / 1000 = 50 µs for each exchange.
  return {answered, 1000.0 * wall_ms / count, 1000.0 * cpu_ms / count};
}

}  // namespace orvane::bench
