#include "link/uucp_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "link/device_key.h"
#include "link/unique_fd.h"

namespace orvane {

namespace {

constexpr std::string_view kLockPrefix = "LCK..";
// Readable by all, so that other programs can tell who holds the port.
constexpr mode_t kLockMode = 0644;
// Ten characters and a line feed, plus room for a file written by a sloppier program.
constexpr std::size_t kLockTextMax = 64;

bool ProcessAlive(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

std::optional<std::string> ReadSmallFile(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.Valid()) return std::nullopt;
  char text[kLockTextMax];
  ssize_t count;
  do {
    count = ::read(fd.Get(), text, sizeof text);
  } while (count < 0 && errno == EINTR);
  if (count < 0) return std::nullopt;
  return std::string(text, static_cast<std::size_t>(count));
}

}  // namespace

std::string UucpLockFileName(std::string_view canonical_device) {
  return std::string(kLockPrefix) + DeviceKey(canonical_device);
}

std::optional<pid_t> ParseUucpLockPid(std::string_view text) {
  const auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  if (text.empty() || text.size() > 10) return std::nullopt;
  long long pid = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    pid = pid * 10 + (c - '0');
  }
  if (pid <= 0 || pid > 0x7fffffff) return std::nullopt;
  return static_cast<pid_t>(pid);
}

UucpLock::Result UucpLock::Acquire(std::string_view canonical_device) {
  Release();
  holder_ = 0;
  const std::string path = (dir_ / UucpLockFileName(canonical_device)).string();
  if (const auto pid = LiveHolder(path)) {
    holder_ = *pid;
    return Result::kHeld;
  }
  if (Write(path)) {
    taken_path_ = path;
    return Result::kTaken;
  }
  // Another program may have locked the port between our look and our write.
  if (const auto pid = LiveHolder(path)) {
    holder_ = *pid;
    return Result::kHeld;
  }
  return Result::kNotTaken;
}

void UucpLock::Release() {
  if (taken_path_.empty()) return;
  const auto text = ReadSmallFile(taken_path_);
  if (text && ParseUucpLockPid(*text) == ::getpid()) ::unlink(taken_path_.c_str());
  taken_path_.clear();
}

std::optional<pid_t> UucpLock::LiveHolder(const std::string& path) const {
  // A lock that cannot be read cannot be judged; the port's own open has the last word.
  const auto text = ReadSmallFile(path);
  if (!text) return std::nullopt;
  const auto pid = ParseUucpLockPid(*text);
  if (pid && ProcessAlive(*pid)) return pid;
  ::unlink(path.c_str());
  return std::nullopt;
}

// Written in full under a private name first and then linked into place, so nobody ever
// reads a lock without its process id, and of two programs only one gets the name.
bool UucpLock::Write(const std::string& path) const {
  std::string scratch = (dir_ / "LTMP.XXXXXX").string();
  UniqueFd fd(::mkostemp(scratch.data(), O_CLOEXEC));
  if (!fd.Valid()) return false;
  char text[16];
  const int length = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(::getpid()));
  const bool written = ::fchmod(fd.Get(), kLockMode) == 0 &&
                       ::write(fd.Get(), text, static_cast<std::size_t>(length)) == length;
  fd.Reset();
  const bool linked = written && ::link(scratch.c_str(), path.c_str()) == 0;
  ::unlink(scratch.c_str());
  return linked;
}

}  // namespace orvane
