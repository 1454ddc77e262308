/*
 * The link is made by Create and removed by the destructor; a moved-from object holds an empty
 * path and removes nothing.
 */
#include "sim/device_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orvane {

std::optional<DeviceLink> DeviceLink::Create(const std::string& link_path,
                                             const std::string& device_path, std::string& error) {
  struct stat existing {};
  if (::lstat(link_path.c_str(), &existing) == 0 && S_ISLNK(existing.st_mode)) {
    ::unlink(link_path.c_str());
  }
  if (::symlink(device_path.c_str(), link_path.c_str()) != 0) {
    // errno is saved first, since building the message below may change it.
    const int failure = errno;
    error = "linking " + link_path + ": " + std::strerror(failure);
    return std::nullopt;
  }
  return DeviceLink(link_path);
}

DeviceLink::~DeviceLink() {
  if (!path_.empty()) ::unlink(path_.c_str());
}

}  // namespace orvane
