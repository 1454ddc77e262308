#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "base/append_path_rules.h"

namespace orvane {

// What the Windows walk of a transcript's path finds, put in the terms of append_path_rules.h
// by functions of what the system reported alone.

// Whose a file or reparse point owned by `owner` is to a program whose token names `user` and
// gives its new objects to `default_owner` (the user, or Administrators when elevated). An
// owner that cannot be read counts as another user.
PathEntryOwner OwnerOf(PSID owner, PSID user, PSID default_owner);

// A full path cut into where it starts (a drive's root, a share's, a volume's: "C:\",
// "\\server\share\", "\\?\C:\", "\\?\UNC\server\share\", "\\?\Volume{...}\") and its
// names, "." and ".." resolved as Windows resolves them, by the text alone. A path that ends in
// a separator names a folder, so its last name is ".". Nothing when it starts anywhere else: a
// device, a pipe, the object manager's own names.
struct WindowsPath {
  std::wstring root;
  std::vector<std::wstring> names;
  bool operator==(const WindowsPath&) const = default;
};
std::optional<WindowsPath> SplitWindowsPath(const std::wstring& path);

// The path a symbolic link or junction leads to, given its reparse data (as
// FSCTL_GET_REPARSE_POINT gives it) and the folder that holds it (ending in a separator).
// Nothing for any other reparse point, for data that does not hold together, and for a target
// that is no drive's, share's or volume's path.
std::optional<std::wstring> LinkTarget(const std::vector<BYTE>& reparse_data,
                                       const std::wstring& link_folder);

// NUL and the console take the lines, however the path names them ("nul", "\\.\NUL"): the
// device the full path names, or nothing for every other path.
std::optional<std::wstring> TranscriptDevice(const std::wstring& full_path);

}  // namespace orvane
