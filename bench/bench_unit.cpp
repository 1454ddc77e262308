// A unit that answers each line at once, on a pseudo-terminal: the benches measure the
// panel's code against it without the simulated unit's line time. It prints the device's path
// and answers until its standard input ends.
//
//   orvane_bench_unit [STAMPS]
//
// With STAMPS, it appends to that file the time of each status read ("uu") as it arrives: the
// monotonic clock in milliseconds, one a line, which a bench in another process can compare
// with its own.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "sim/pseudo_terminal.h"

namespace {

struct Reply {
  std::string_view command;
  std::string_view text;
};

constexpr std::size_t kMaxCommandLength = 64;

// Numbers for the queries a session makes; every other line is acknowledged.
constexpr Reply kReplies[] = {
    {"uu", "0"}, {"hh", "0"}, {"vv", "20"}, {"ii", "0"}, {"cc", "10"}, {"aa", "0"},
};

std::string ReplyTo(std::string_view command) {
  const auto* reply = std::ranges::find(kReplies, command, &Reply::command);
  std::string line(reply == std::ranges::end(kReplies) ? std::string_view() : reply->text);
  line.push_back('\r');
  return line;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno != EINTR && errno != EAGAIN) {
      return false;
    }
  }
  return true;
}

// The monotonic clock that std::chrono::steady_clock also reads on Linux.
double MonotonicMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  std::FILE* stamps = argc > 1 ? std::fopen(argv[1], "a") : nullptr;
  if (argc > 1 && stamps == nullptr) {
    std::fprintf(stderr, "orvane_bench_unit: cannot write %s\n", argv[1]);
    return 1;
  }
  std::string error;
  std::optional<orvane::PseudoTerminal> pty = orvane::PseudoTerminal::Open(error);
  if (!pty) {
    std::fprintf(stderr, "orvane_bench_unit: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s\n", pty->DevicePath().c_str());
  std::fflush(stdout);
  std::string command;
  for (;;) {
    pollfd watched[] = {{pty->MasterFd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    if (::poll(watched, std::size(watched), -1) < 0) {
      if (errno == EINTR) continue;
      return 1;
    }
    if (watched[1].revents != 0) {
      char ignored[64];
      if (::read(STDIN_FILENO, ignored, sizeof ignored) <= 0) return 0;
    }
    if (watched[0].revents == 0) continue;
    char bytes[256];
    const ssize_t count = ::read(pty->MasterFd(), bytes, sizeof bytes);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (count <= 0) return 1;
    for (const char c : std::string_view(bytes, static_cast<std::size_t>(count))) {
      if (c == '\n') continue;
      if (c != '\r') {
        if (command.size() < kMaxCommandLength) command.push_back(c);
      } else if (stamps != nullptr && command == "uu" &&
                 (std::fprintf(stamps, "%.3f\n", MonotonicMs()) < 0 || std::fflush(stamps) != 0)) {
        return 1;
      } else if (!WriteAll(pty->MasterFd(), ReplyTo(command))) {
        return 1;
      } else {
        command.clear();
      }
    }
  }
}
