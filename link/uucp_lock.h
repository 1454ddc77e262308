#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// Where serial programs on Linux put their lock files (/var/lock points here).
inline constexpr std::string_view kUucpLockDir = "/run/lock";

// "LCK.." and the device's key: LCK..ttyUSB0, LCK..pts_5.
std::string UucpLockFileName(std::string_view canonical_device);

// The process id in the first bytes of a lock file, read as serial programs read it: blanks,
// decimal digits, then anything ("      1234\n", "  1234 minicom user\n"). Four bytes of which
// none is a digit are the pid as a binary int (the old form). Nothing when no positive pid is
// there.
std::optional<pid_t> ParseUucpLockPid(std::string_view first_bytes);

// What stands at a lock file's path. The file is opened without blocking and without following
// a link, so whatever another user plants there can neither hang us nor lead us elsewhere.
struct UucpLockReading {
  enum class State {
    kNone,        // no lock file: the port is free to lock
    kStale,       // its process is gone
    kLive,        // its process is alive: the port is held
    kUnreadable,  // no pid can be read, or it is no regular file: the port counts as held
  };
  State state = State::kNone;
  pid_t pid = 0;  // for kStale and kLive
};
UucpLockReading ReadUucpLock(const std::string& path);

// The UUCP lock file by which serial programs (minicom, picocom, cu, ...) keep off a port that
// another one holds. A lock whose process is gone is stale and is removed.
class UucpLock {
 public:
  enum class Result {
    kTaken,       // the lock file is ours until Release
    kNotTaken,    // no live lock, but the directory lets us write none: go on without one
    kHeld,        // a live process holds the lock: Holder() tells which
    kUnreadable,  // something that is no readable lock stands at LockPath(), and stays there
  };

  explicit UucpLock(std::filesystem::path dir) : dir_(std::move(dir)) {}
  UucpLock(const UucpLock&) = delete;
  UucpLock& operator=(const UucpLock&) = delete;
  ~UucpLock() { Release(); }

  Result Acquire(std::string_view canonical_device);
  // Removes our lock file, if we wrote one and it still names us.
  void Release();

  pid_t Holder() const { return holder_; }
  // Our lock file while we hold it, empty otherwise.
  const std::string& Path() const { return taken_path_; }
  // The lock file's path at the last Acquire, whoever's it is.
  const std::string& LockPath() const { return lock_path_; }

 private:
  // The lock as Acquire must judge it: a stale one is removed where we may, and then reads
  // as none.
  UucpLockReading ReadRemovingStale() const;
  bool Write() const;

  std::filesystem::path dir_;
  std::string lock_path_;
  std::string taken_path_;
  pid_t holder_ = 0;
};

}  // namespace orvane
