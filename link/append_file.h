#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace orvane {

// A file that lines are added to at its end, each in one write, so that lines of several
// programs sharing the file never interleave within a line. Created readable and writable by
// its owner only; a file that exists keeps its permissions. Each platform's own file defines
// OpenAppendFile, so callers need no platform test.
class AppendFile {
 public:
  virtual ~AppendFile() = default;
  // False, with the system's reason in error, when not every byte was written.
  virtual bool Append(std::string_view bytes, std::string& error) = 0;
};

// Nothing, with the system's reason in error, when the file cannot be opened for writing.
std::unique_ptr<AppendFile> OpenAppendFile(const std::string& path, std::string& error);

}  // namespace orvane
