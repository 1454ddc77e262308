// Start-up of the panel against a small reference dialog with one editable combo box, on an
// X server: the time from the launch of the process to the first frame the server shows, and
// the resident memory at that moment, panel divided by reference, median [min, max] of the
// rounds, with the processor time the process had used by then. The two programs are launched
// one at a time, in turns.
//
//   orvane_startup_bench [ROUNDS [PANEL [REFERENCE]]]
//
// PANEL is the program to measure, by default the OrvaneGUIV2 built with the bench; REFERENCE
// the dialog to measure it against, by default orvane_reference_dialog. For the Windows panel
// under Wine both are scripts that run an .exe with wine (bench/windows_startup.sh).
//
// Needs DISPLAY, e.g. xvfb-run -a orvane_startup_bench. The bench is itself a client of the
// server: it watches the root window for new windows, has the Damage extension report any
// drawing into each of them, and takes the first drawing into a window of the launched
// process (by its _NET_WM_PID) as its first frame. Qt creates its windows without a
// background, so mapping alone draws nothing.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_support.h"

extern char** environ;

namespace orvane::bench {
namespace {

constexpr int kDefaultRounds = 20;
constexpr int kFrameTimeoutMs = 20'000;

struct Launch {
  double first_frame_ms = 0;
  double cpu_ms = 0;
  double resident_kb = 0;
};

// Processor time of all the process's threads so far, from the scheduler's own account, which
// is exact where the clock-tick figures of /proc/PID/stat are not.
double ProcessorMs(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  double ns = 0;
  for (const auto& task : std::filesystem::directory_iterator(tasks)) {
    std::ifstream schedstat(task.path() / "schedstat");
    double on_cpu_ns = 0;
    if (schedstat >> on_cpu_ns) ns += on_cpu_ns;
  }
  return ns / 1e6;
}

double ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6);
  }
  return 0;
}

// The launched program, on the bench's display with the toolkit's X11 backend; its output is
// dropped. Ended and reaped when the object goes.
class Program {
 public:
  explicit Program(const char* path) {
    std::vector<std::string> environment = {"QT_QPA_PLATFORM=xcb"};
    for (char** entry = environ; *entry != nullptr; ++entry) {
      if (std::strncmp(*entry, "QT_QPA_PLATFORM=", 16) != 0) environment.emplace_back(*entry);
    }
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(path), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, path, &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Program() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

class FrameWatcher {
 public:
  FrameWatcher() : connection_(xcb_connect(nullptr, nullptr)) {}
  ~FrameWatcher() { xcb_disconnect(connection_); }
  FrameWatcher(const FrameWatcher&) = delete;
  FrameWatcher& operator=(const FrameWatcher&) = delete;

  // Empty when the server can be watched, else the reason.
  std::string Start() {
    if (xcb_connection_has_error(connection_)) return "cannot connect to the X server (DISPLAY)";
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
    if (damage == nullptr || !damage->present) return "the X server has no Damage extension";
    damage_event_ = damage->first_event + XCB_DAMAGE_NOTIFY;
    std::free(xcb_damage_query_version_reply(
        connection_, xcb_damage_query_version(connection_, XCB_DAMAGE_MAJOR_VERSION, 1), nullptr));
    const char name[] = "_NET_WM_PID";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
    if (atom == nullptr) return "cannot name _NET_WM_PID";
    pid_atom_ = atom->atom;
    std::free(atom);
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &events);
    xcb_flush(connection_);
    return {};
  }

  // Launches the program and waits for its first frame.
  std::optional<Launch> Run(const char* path) {
    Discard();
    const double launched = SteadyMs();
    const Program program(path);
    if (program.Pid() <= 0) return std::nullopt;
    for (;;) {
      const double left = launched + kFrameTimeoutMs - SteadyMs();
      if (left <= 0) return std::nullopt;
      std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(NextEvent(int(left)),
                                                                       &std::free);
      if (!event) continue;
      const double at = SteadyMs();
      const int type = event->response_type & 0x7F;
      if (type == XCB_CREATE_NOTIFY) {
        Watch(reinterpret_cast<xcb_create_notify_event_t*>(event.get())->window);
      } else if (type == damage_event_) {
        const auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(event.get());
        if (WindowPid(damage->drawable) == program.Pid()) {
          return Launch{at - launched, ProcessorMs(program.Pid()), ResidentKb(program.Pid())};
        }
      }
    }
  }

 private:
  // Events of the programs launched before.
  void Discard() {
    Sync();
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
  }
  // A round trip: every event the server sent before it has arrived.
  void Sync() {
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  }

  xcb_generic_event_t* NextEvent(int timeout_ms) {
    if (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) return event;
    pollfd entry = {xcb_get_file_descriptor(connection_), POLLIN, 0};
    ::poll(&entry, 1, timeout_ms);
    return xcb_poll_for_event(connection_);
  }

  void Watch(xcb_window_t window) {
    xcb_damage_create(connection_, xcb_generate_id(connection_), window,
                      XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_flush(connection_);
  }

  pid_t WindowPid(xcb_window_t window) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, pid_atom_, XCB_ATOM_CARDINAL, 0, 1),
        nullptr);
    pid_t pid = -1;
    if (reply != nullptr && xcb_get_property_value_length(reply) == 4) {
      pid = static_cast<pid_t>(*static_cast<std::uint32_t*>(xcb_get_property_value(reply)));
    }
    std::free(reply);
    return pid;
  }

  xcb_connection_t* connection_;
  xcb_window_t root_ = 0;
  xcb_atom_t pid_atom_ = 0;
  int damage_event_ = -1;
};

int Run(int rounds, const char* panel_path, const char* reference_path) {
  FrameWatcher watcher;
  if (const std::string error = watcher.Start(); !error.empty()) {
    std::fprintf(stderr, "orvane_startup_bench: %s\n", error.c_str());
    return 1;
  }
  std::vector<double> time_ratios, cpu_ratios, memory_ratios, panel_ms, reference_ms, panel_cpu_ms,
      reference_cpu_ms, panel_kb, reference_kb;
  for (int round = 0; round < rounds; ++round) {
    // In turns, so that neither always runs with the other's traces in the caches.
    std::optional<Launch> panel, reference;
    if (round % 2 == 0) {
      panel = watcher.Run(panel_path);
      reference = watcher.Run(reference_path);
    } else {
      reference = watcher.Run(reference_path);
      panel = watcher.Run(panel_path);
    }
    if (!panel || !reference) {
      std::fprintf(stderr,
                   "orvane_startup_bench: %s did not start or showed no frame within %d ms\n",
                   panel ? reference_path : panel_path, kFrameTimeoutMs);
      return 1;
    }
    time_ratios.push_back(panel->first_frame_ms / reference->first_frame_ms);
    cpu_ratios.push_back(panel->cpu_ms / reference->cpu_ms);
    memory_ratios.push_back(panel->resident_kb / reference->resident_kb);
    panel_cpu_ms.push_back(panel->cpu_ms);
    reference_cpu_ms.push_back(reference->cpu_ms);
    panel_ms.push_back(panel->first_frame_ms);
    reference_ms.push_back(reference->first_frame_ms);
    panel_kb.push_back(panel->resident_kb);
    reference_kb.push_back(reference->resident_kb);
  }
  std::printf("display                            %s\n", std::getenv("DISPLAY"));
  std::printf("panel                              %s\n", panel_path);
  std::printf("reference                          %s\n", reference_path);
  std::printf("panel / reference dialog, median [min, max] of %d launches each\n", rounds);
  std::printf("launch to first frame              %s  (panel %.0f ms, reference %.0f ms)\n",
              Format(SpreadOf(time_ratios)).c_str(), SpreadOf(panel_ms).median,
              SpreadOf(reference_ms).median);
  std::printf("processor to first frame           %s  (panel %.0f ms, reference %.0f ms)\n",
              Format(SpreadOf(cpu_ratios)).c_str(), SpreadOf(panel_cpu_ms).median,
              SpreadOf(reference_cpu_ms).median);
  std::printf("resident at first frame            %s  (panel %.1f MB, reference %.1f MB)\n",
              Format(SpreadOf(memory_ratios)).c_str(), SpreadOf(panel_kb).median / 1024,
              SpreadOf(reference_kb).median / 1024);
  return 0;
}

}  // namespace
}  // namespace orvane::bench

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : orvane::bench::kDefaultRounds;
  if (rounds < 1 || argc > 4) {
    std::fprintf(stderr, "usage: orvane_startup_bench [ROUNDS [PANEL [REFERENCE]]]\n");
    return 64;
  }
  return orvane::bench::Run(rounds, argc > 2 ? argv[2] : ORVANE_PANEL_PATH,
                            argc > 3 ? argv[3] : ORVANE_REFERENCE_DIALOG_PATH);
}
