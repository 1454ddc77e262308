#include "script_service/control_socket_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "link/device_key.h"

namespace orvane {

namespace {

constexpr mode_t kPrivateDirMode = 0700;

// A directory of the running user's own, itself and not a link to one: a root panel started
// with a user's XDG_RUNTIME_DIR (sudo -E, su without a login) must leave nothing of root's
// there, and no user's panel may serve in another's.
bool IsOwnDirectory(const std::filesystem::path& path) {
  struct stat info {};
  return path.is_absolute() && ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == ::getuid();
}

}  // namespace

std::filesystem::path ControlSocketDir() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && IsOwnDirectory(runtime)) {
    return std::filesystem::path(runtime) / "orvane";
  }
  const std::string uid = std::to_string(::getuid());
  const std::filesystem::path user_runtime = "/run/user/" + uid;
  if (IsOwnDirectory(user_runtime)) return user_runtime / "orvane";
  return "/tmp/orvane-" + uid;
}

std::filesystem::path ControlSocketPath(std::string_view canonical_device) {
  return ControlSocketDir() / (DeviceKey(canonical_device) + ".sock");
}

std::filesystem::path ControlSocketPathOfPort(const std::string& device) {
  return ControlSocketPath(CanonicalDevicePath(device));
}

bool CheckControlSocketDir(const std::filesystem::path& dir, std::string& error) {
  struct stat info {};
  if (::lstat(dir.c_str(), &info) != 0) {
    error = "cannot read " + dir.string() + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    error = dir.string() + " is not a directory";
    return false;
  }
  if (info.st_uid != ::getuid()) {
    error = dir.string() + " belongs to another user";
    return false;
  }
  if ((info.st_mode & 0077) != 0) {
    error = dir.string() + " is open to other users";
    return false;
  }
  return true;
}

bool PrepareControlSocketDir(const std::filesystem::path& dir, std::string& error) {
  if (::mkdir(dir.c_str(), kPrivateDirMode) != 0 && errno != EEXIST) {
    error = "cannot make " + dir.string() + ": " + std::strerror(errno);
    return false;
  }
  return CheckControlSocketDir(dir, error);
}

}  // namespace orvane
