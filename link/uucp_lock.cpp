#include "link/uucp_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/unique_fd.h"
#include "link/device_key.h"

namespace orvane {

namespace {

constexpr std::string_view kLockPrefix = "LCK..";
// Readable by all, so that other programs can tell who holds the port.
constexpr mode_t kLockMode = 0644;
// As much of a lock file as serial programs read, whatever its size.
constexpr std::size_t kLockTextMax = 64;
// The old form: the pid as a binary int in the machine's byte order, nothing else.
constexpr std::size_t kBinaryPidSize = sizeof(std::int32_t);

// A process that we may not signal exists all the same; only ESRCH says that none does.
bool ProcessGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A lock file read, with the identity of the file it came from.
struct Inspection {
  UucpLockReading reading;
  struct stat file {};
};

Inspection Inspect(const std::string& path) {
  using State = UucpLockReading::State;
  Inspection inspection;
  // Another user may put a FIFO, a link or a directory here: O_NONBLOCK opens a FIFO at once,
  // O_NOFOLLOW refuses a link, and fstat tells the rest from a lock file.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  if (!fd.Valid()) {
    const bool none = errno == ENOENT || errno == ENOTDIR;
    inspection.reading.state = none ? State::kNone : State::kUnreadable;
    return inspection;
  }
  inspection.reading.state = State::kUnreadable;
  if (::fstat(fd.Get(), &inspection.file) != 0 || !S_ISREG(inspection.file.st_mode)) {
    return inspection;
  }
  char text[kLockTextMax];
  ssize_t count;
  do {
    count = ::read(fd.Get(), text, sizeof text);
  } while (count < 0 && errno == EINTR);
  if (count < 0) return inspection;
  const auto pid = ParseUucpLockPid(std::string_view(text, static_cast<std::size_t>(count)));
  if (!pid) return inspection;
  inspection.reading = {ProcessGone(*pid) ? State::kStale : State::kLive, *pid};
  return inspection;
}

}  // namespace

std::string UucpLockFileName(std::string_view canonical_device) {
  return std::string(kLockPrefix) + DeviceKey(canonical_device);
}

std::optional<pid_t> ParseUucpLockPid(std::string_view first_bytes) {
  if (first_bytes.size() == kBinaryPidSize &&
      std::none_of(first_bytes.begin(), first_bytes.end(), IsDigit)) {
    std::int32_t pid = 0;
    std::memcpy(&pid, first_bytes.data(), sizeof pid);
    if (pid <= 0) return std::nullopt;
    return static_cast<pid_t>(pid);
  }
  std::string_view text = first_bytes;
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  long long pid = 0;
  std::size_t digits = 0;
  for (; digits < text.size() && IsDigit(text[digits]); ++digits) {
    pid = pid * 10 + (text[digits] - '0');
    if (pid > 0x7fffffff) return std::nullopt;
  }
  if (pid <= 0) return std::nullopt;
  return static_cast<pid_t>(pid);
}

UucpLockReading ReadUucpLock(const std::string& path) { return Inspect(path).reading; }

UucpLock::Result UucpLock::Acquire(std::string_view canonical_device) {
  Release();
  holder_ = 0;
  lock_path_ = (dir_ / UucpLockFileName(canonical_device)).string();
  // Asked twice: another program may have locked the port between our look and our write.
  for (int look = 0; look < 2; ++look) {
    const UucpLockReading lock = ReadRemovingStale();
    switch (lock.state) {
      case UucpLockReading::State::kLive:
        holder_ = lock.pid;
        return Result::kHeld;
      case UucpLockReading::State::kUnreadable:
        return Result::kUnreadable;
      case UucpLockReading::State::kNone:
      case UucpLockReading::State::kStale:
        break;
    }
    if (look == 0 && Write()) {
      taken_path_ = lock_path_;
      return Result::kTaken;
    }
  }
  return Result::kNotTaken;
}

void UucpLock::Release() {
  if (taken_path_.empty()) return;
  const UucpLockReading lock = ReadUucpLock(taken_path_);
  if (lock.state == UucpLockReading::State::kLive && lock.pid == ::getpid()) {
    ::unlink(taken_path_.c_str());
  }
  taken_path_.clear();
}

UucpLockReading UucpLock::ReadRemovingStale() const {
  const Inspection inspection = Inspect(lock_path_);
  if (inspection.reading.state != UucpLockReading::State::kStale) return inspection.reading;
  // Only the file that was read: a lock that another program has put in its place since is
  // left alone.
  struct stat now {};
  if (::lstat(lock_path_.c_str(), &now) == 0 && now.st_dev == inspection.file.st_dev &&
      now.st_ino == inspection.file.st_ino && ::unlink(lock_path_.c_str()) == 0) {
    return {};
  }
  return inspection.reading;
}

// Written in full under a private name first and then linked into place, so nobody ever
// reads a lock without its process id, and of two programs only one gets the name.
bool UucpLock::Write() const {
  std::string scratch = (dir_ / "LTMP.XXXXXX").string();
  UniqueFd fd(::mkostemp(scratch.data(), O_CLOEXEC));
  if (!fd.Valid()) return false;
  char text[16];
  const int length = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(::getpid()));
  const bool written = ::fchmod(fd.Get(), kLockMode) == 0 &&
                       ::write(fd.Get(), text, static_cast<std::size_t>(length)) == length;
  fd.Reset();
  const bool linked = written && ::link(scratch.c_str(), lock_path_.c_str()) == 0;
  ::unlink(scratch.c_str());
  return linked;
}

}  // namespace orvane
