// The panel as a whole program: how long it takes from start to its first frame, how much
// memory it holds, and how much processor time it spends while it polls a unit for ten
// seconds (the goal is below 1 % of one core). The unit is orvane-unitsim in a process of
// its own, so the figures are the panel's alone. Runs without a display unless DISPLAY or
// QT_QPA_PLATFORM says otherwise.

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "app/panel_session.h"
#include "tests/support/child_process.h"
#include "ui/control_ids.h"
#include "ui/led_slots.h"

namespace orvane {
namespace {

constexpr int kSimStartMs = 10'000;
constexpr int kConnectMs = 20'000;
constexpr int kPollingMs = 10'000;
constexpr int kLedRounds = 200;

using Steady = std::chrono::steady_clock;

double MsBetween(Steady::time_point from, Steady::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// How long the process had been running when this was called, from the kernel's start time
// (clock-tick resolution).
double ProcessAgeMs() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Field 22, counted after the command name, which may hold blanks but ends with ')'.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 22; ++i) fields >> field;
  const double start_s = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
  timespec boot{};
  clock_gettime(CLOCK_BOOTTIME, &boot);
  return (boot.tv_sec + boot.tv_nsec / 1e9 - start_s) * 1000.0;
}

// A line of /proc/self/status in kB, such as VmRSS.
long StatusKb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
  }
  return -1;
}

double CpuMs(int who) {
  rusage usage{};
  getrusage(who, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

bool RunUntil(const std::function<bool()>& done, int timeout_ms) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (!done()) {
    if (elapsed.elapsed() > timeout_ms) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  }
  return true;
}

void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

class FirstPaint final : public QObject {
 public:
  std::optional<Steady::time_point> at;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !at) at = Steady::now();
    return false;
  }
};

int Run(int argc, char** argv, Steady::time_point main_entered, double age_at_main_ms) {
  test::ChildProcess unit({ORVANE_UNITSIM_PATH});
  const std::optional<std::string> device = unit.ReadStdoutLine(kSimStartMs);
  if (!device) {
    std::fprintf(stderr, "orvane-unitsim did not start\n");
    return 1;
  }
  const auto unit_started = Steady::now();

  QApplication application(argc, argv);
  PanelOptions options;
  options.ports = {*device};
  std::string error;
  const std::unique_ptr<PanelSession> session = PanelSession::Create(options, error);
  PanelDialog& dialog = session->Dialog();
  FirstPaint first_paint;
  dialog.installEventFilter(&first_paint);
  dialog.show();
  if (!RunUntil([&] { return first_paint.at.has_value(); }, kConnectMs)) {
    std::fprintf(stderr, "the panel was never drawn\n");
    return 1;
  }
  // The unit's start is not the panel's: take it out.
  const double startup_ms =
      MsBetween(main_entered, *first_paint.at) - MsBetween(main_entered, unit_started);
  std::printf("platform                      %s\n", qPrintable(QGuiApplication::platformName()));
  std::printf("exec to main                  %.0f ms (clock-tick resolution)\n", age_at_main_ms);
  std::printf("main to first frame           %.1f ms\n", startup_ms);
  std::printf("resident after start          %ld kB\n", StatusKb("VmRSS"));

  dialog.findChild<QAbstractButton*>(QString::number(IDC_CONNECT))->click();
  if (!RunUntil([&] { return !dialog.IsDisabled(IDC_ACTIVE_LABEL); }, kConnectMs)) {
    std::fprintf(stderr, "the panel did not connect\n");
    return 1;
  }
  const double process_before = CpuMs(RUSAGE_SELF);
  const double thread_before = CpuMs(RUSAGE_THREAD);
  const auto polling_started = Steady::now();
  RunFor(kPollingMs);
  const double wall_ms = MsBetween(polling_started, Steady::now());
  const double process_ms = CpuMs(RUSAGE_SELF) - process_before;
  const double thread_ms = CpuMs(RUSAGE_THREAD) - thread_before;
  std::printf("polling for                   %.0f ms\n", wall_ms);
  std::printf("processor, whole panel        %.1f ms = %.2f %% of one core\n", process_ms,
              100.0 * process_ms / wall_ms);
  std::printf("processor, user-interface     %.1f ms = %.2f %% of one core\n", thread_ms,
              100.0 * thread_ms / wall_ms);
  std::printf("resident while polling        %ld kB (peak %ld kB)\n", StatusKb("VmRSS"),
              StatusKb("VmHWM"));

  // What a decoded status reply costs on the screen: every LED redrawn at once.
  const auto leds_started = Steady::now();
  for (int round = 0; round < kLedRounds; ++round) {
    for (const LedSlot& slot : kLedSlots) {
      dialog.SetLedAppearance(slot.control, {LED_GREEN, round % 2 ? LED_LIT : LED_GREY, LED_ROUND});
    }
  }
  std::printf("LED drawn at once             %.1f us each\n",
              1000.0 * MsBetween(leds_started, Steady::now()) / (kLedRounds * kLedCount));
  return 0;
}

}  // namespace
}  // namespace orvane

int main(int argc, char** argv) {
  const auto entered = orvane::Steady::now();
  const double age = orvane::ProcessAgeMs();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  return orvane::Run(argc, argv, entered, age);
}
