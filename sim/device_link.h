#pragma once

#include <optional>
#include <string>

namespace orvane {

// A symbolic link to the unit's device at a fixed path, so that scripts need not read the
// device's name first. Removed when this object goes.
class DeviceLink {
 public:
  // A symbolic link already at link_path, such as one left by a run that was killed, is
  // replaced; any other file there is kept and creating the link fails, with the reason in error.
  static std::optional<DeviceLink> Create(const std::string& link_path,
                                          const std::string& device_path, std::string& error);

  DeviceLink(DeviceLink&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  DeviceLink& operator=(DeviceLink&&) = delete;
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;
  ~DeviceLink();

 private:
  explicit DeviceLink(std::string path) : path_(std::move(path)) {}

  std::string path_;
};

}  // namespace orvane
