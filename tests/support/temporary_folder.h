#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace orvane {

// An empty folder of the test's own, named after `name`, removed with all it holds when the
// object goes. Its path is empty where none could be made. Made under `parent`, by default the
// system's folder for temporary files; tests of Unix sockets give "/tmp", whose paths are short.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(std::string_view name,
                           const std::filesystem::path& parent = DefaultParent()) {
    std::string pattern = (parent / ("orvane-" + std::string(name) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  static std::filesystem::path DefaultParent() {
    std::error_code ignored;
    return std::filesystem::temp_directory_path(ignored);
  }

  std::filesystem::path path_;
};

}  // namespace orvane
