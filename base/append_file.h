#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace orvane {

// What became of a line given to AppendFile::Append.
enum class Appended {
  kYes,
  // Written, to a file opened again at the path: the one written so far had been removed or
  // renamed, so the path no longer named it.
  kYesAfterReopening,
  kNo,
};

// A file that lines are added to at its end, each in one write, so that lines of several
// programs sharing the file never interleave within a line. Created readable and writable by
// its owner only; a file that exists keeps its permissions. Each platform's own file defines
// OpenAppendFile, so callers need no platform test.
//
// Paths in shared folders such as /tmp may hold what another user put there. On POSIX a
// symbolic link at the path is followed only when it is our own or root's (as /dev/stderr and
// the /dev/fd/N of a shell's >(...) are), an existing file is used only when it is ours or
// root's and is a regular file, a named pipe or a character device, and a new file is created
// only where nothing is.
class AppendFile {
 public:
  virtual ~AppendFile() = default;
  // kNo, with the reason in error, when not every byte was written.
  virtual Appended Append(std::string_view bytes, std::string& error) = 0;
};

// Nothing, with the reason in error, when the file cannot or must not be opened for writing.
std::unique_ptr<AppendFile> OpenAppendFile(const std::string& path, std::string& error);

}  // namespace orvane
