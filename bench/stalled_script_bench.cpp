// The panel's processor time while a script that has stopped reading holds its connection,
// against the same panel without it, in alternating stretches of the same run. The script
// sends empty lines without reading their answers until the panel holds one it cannot hand
// over, shuts its sending side and keeps the socket open, as a script stopped in a debugger,
// or one that waits on something else, may.
//
//   orvane_stalled_script_bench [ROUNDS [SECONDS]]
//
// The panel runs connected to orvane_bench_unit, polling, offscreen unless DISPLAY or
// QT_QPA_PLATFORM says otherwise. Each round measures the panel alone, then with the script,
// SECONDS (default 5) each. The script is readied on a thread of its own before its stretch,
// so that only the panel is measured.

#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <QApplication>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/unique_fd.h"
#include "bench/bench_panel.h"
#include "bench/bench_support.h"
#include "script_service/control_socket_path.h"

namespace orvane::bench {
namespace {

namespace fs = std::filesystem;

// An answer that has not arrived this long after its request stays with the panel.
constexpr auto kAnswerDue = std::chrono::milliseconds(200);
constexpr int kMostLines = 100'000;

int Queued(int fd) {
  int queued = 0;
  ::ioctl(fd, FIONREAD, &queued);
  return queued;
}

// A script that sends empty lines, one at a time, until an answer stays with the panel, then
// shuts its sending side: invalid when it could not get there.
UniqueFd StalledScript(const fs::path& socket) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
  if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return UniqueFd();
  }
  for (int line = 0; line < kMostLines; ++line) {
    const int before = Queued(fd.Get());
    if (::send(fd.Get(), "\n", 1, MSG_NOSIGNAL) != 1) return UniqueFd();
    const auto due = std::chrono::steady_clock::now() + kAnswerDue;
    while (Queued(fd.Get()) == before && std::chrono::steady_clock::now() < due) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (Queued(fd.Get()) == before) {
      ::shutdown(fd.Get(), SHUT_WR);
      return fd;
    }
  }
  return UniqueFd();
}

// The process's processor time per second of wall time over `ms` of the panel's loop.
double CpuMsPerSecond(int ms) {
  const double cpu_before = CpuMs(RUSAGE_SELF);
  const double wall_before = SteadyMs();
  RunFor(ms);
  return 1000.0 * (CpuMs(RUSAGE_SELF) - cpu_before) / (SteadyMs() - wall_before);
}

int Run(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
  const int stretch_ms = 1000 * (argc > 2 ? std::atoi(argv[2]) : 5);
  if (rounds < 1 || stretch_ms < 1000) {
    std::fprintf(stderr, "usage: orvane_stalled_script_bench [ROUNDS [SECONDS]]\n");
    return 2;
  }
  const BenchDevice device({});
  if (device.Path().empty()) {
    std::fprintf(stderr, "orvane_stalled_script_bench: the bench unit did not start\n");
    return 1;
  }
  QApplication application(argc, argv);
  BenchPanel panel(device.Path());
  const fs::path socket = ControlSocketPathOfPort(device.Path());
  if (!panel.Show() || !panel.Connect([&] { return fs::exists(socket); })) {
    std::fprintf(stderr, "orvane_stalled_script_bench: the panel did not connect and serve\n");
    return 1;
  }
  std::vector<double> alone, stalled, ratio;
  for (int round = 0; round < rounds; ++round) {
    alone.push_back(CpuMsPerSecond(stretch_ms));
    std::atomic<bool> ready = false;
    UniqueFd script;
    std::thread readying([&] {
      script = StalledScript(socket);
      ready = true;
    });
    RunUntil([&] { return ready.load(); }, 60'000);
    readying.join();
    if (!script.Valid()) {
      std::fprintf(stderr, "orvane_stalled_script_bench: the script did not stall the socket\n");
      return 1;
    }
    stalled.push_back(CpuMsPerSecond(stretch_ms));
    ratio.push_back(stalled.back() / alone.back());
    script.Reset();
    RunFor(500);  // the panel lets the script go
  }
  std::printf("platform                                %s\n",
              qPrintable(QGuiApplication::platformName()));
  std::printf("median [min, max] of %d rounds of %d s each\n", rounds, stretch_ms / 1000);
  std::printf("panel alone, connected and polling      %s ms of processor a second\n",
              Format(SpreadOf(alone)).c_str());
  std::printf("with the script that stopped reading    %s ms of processor a second\n",
              Format(SpreadOf(stalled)).c_str());
  std::printf("with the script / alone                 %s\n", Format(SpreadOf(ratio)).c_str());
  return 0;
}

}  // namespace
}  // namespace orvane::bench

int main(int argc, char** argv) {
  orvane::bench::UseOffscreenWithoutDisplay();
  return orvane::bench::Run(argc, argv);
}
