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
// Paths in shared folders such as /tmp may hold what another user put there. The path is
// walked one name at a time by the rules of append_path_rules.h: every link on it, wherever it
// stands, is followed only when it is the user's own or the system's (on POSIX root's, as
// /dev/stderr and the /dev/fd/N of a shell's >(...) are; on Windows also SYSTEM's and
// Administrators'), an existing file is used only when it is the user's (on POSIX also root's),
// has one name, and is a regular file (on POSIX also a named pipe or a character device; on
// Windows NUL and the console are taken by name), and a new file is created only where nothing
// is.
class AppendFile {
 public:
  virtual ~AppendFile() = default;
  // kNo, with the reason in error, when not every byte was written.
  virtual Appended Append(std::string_view bytes, std::string& error) = 0;
};

// Nothing, with the reason in error, when the file cannot or must not be opened for writing.
std::unique_ptr<AppendFile> OpenAppendFile(const std::string& path, std::string& error);

}  // namespace orvane
