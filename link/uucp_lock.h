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

// The process id in a lock file's text: ten ASCII characters and a line feed, read leniently
// (any spacing). Nothing when the text holds no positive number.
std::optional<pid_t> ParseUucpLockPid(std::string_view text);

// The UUCP lock file by which serial programs (minicom, picocom, cu, ...) keep off a port that
// another one holds. A lock whose process is gone is stale and is removed.
class UucpLock {
 public:
  enum class Result {
    kTaken,     // the lock file is ours until Release
    kNotTaken,  // no live lock, but the directory lets us write none: go on without one
    kHeld,      // a live process holds the lock: Holder() tells which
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

 private:
  // What the lock file at `path` says: nothing when there is none or it is stale (and then
  // removed where we may), else the live holder's pid.
  std::optional<pid_t> LiveHolder(const std::string& path) const;
  bool Write(const std::string& path) const;

  std::filesystem::path dir_;
  std::string taken_path_;
  pid_t holder_ = 0;
};

}  // namespace orvane
