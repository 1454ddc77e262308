/*
 * Turns a device path into a flat key and resolves its symbolic links, so that every name of one
 * device leads to the same key.
 */
#include "link/device_key.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace orvane {

std::string DeviceKey(std::string_view canonical_device) {
  constexpr std::string_view kDevPrefix = "/dev/";
  std::string_view below = canonical_device;
  if (below.starts_with(kDevPrefix)) {
    below.remove_prefix(kDevPrefix.size());
  } else {
    while (below.starts_with('/')) below.remove_prefix(1);
  }
  std::string key(below);
  // /dev/pts/5 loses its prefix to pts/5, then becomes pts_5.
  std::replace(key.begin(), key.end(), '/', '_');
  return key;
}

std::string CanonicalDevicePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path canonical = std::filesystem::canonical(path, error);
  // A path that cannot be resolved is kept as given.
  return error ? path : canonical.string();
}

}  // namespace orvane
