/*
 * Turns what Windows reports during the walk of a transcript's path into the terms the shared path
 * rules use, working on path text and reparse bytes alone. SplitWindowsPath finds a path's root
 * with RootLength and resolves its names. LinkTarget decodes a symbolic link's or junction's
 * reparse data into a new path, and runs an absolute target back through RootLength so it has a
 * root SplitWindowsPath accepts. OwnerOf sorts a security identifier into user, system or other,
 * and TranscriptDevice recognises the two devices taken before any walk. Prefix comparisons ignore
 * case.
 */
#include "base/append_path_win32.h"

#include <cstring>
#include <cwctype>
#include <string_view>

namespace orvane {

namespace {

constexpr std::wstring_view kLiteralPrefix = L"\\\\?\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";
constexpr std::wstring_view kNtPrefix = L"\\??\\";

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Compares only the first start.size() characters, each upper-cased, so "\\?\volume{" matches
// "Volume{".
bool StartsWithNoCase(std::wstring_view text, std::wstring_view start) {
  if (text.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i) {
    if (std::towupper(text[i]) != std::towupper(start[i])) return false;
  }
  return true;
}

// A drive letter, a colon and a separator, as in "C:\"; "C:" alone or "C:file" has no drive root
// here.
bool IsDrive(std::wstring_view text) {
  return text.size() >= 3 && std::iswalpha(text[0]) && text[1] == L':' && IsSeparator(text[2]);
}

// Where the names after `count` leading components of `text` begin (past the separator that
// ends the last), or npos when fewer are there.
std::size_t AfterComponents(std::wstring_view text, std::size_t start, int count) {
  // E.g. text "\\srv\share\x", start 2, count 2: the first separator is found at 5, so start
  // becomes 6; the next is at 11, so start becomes 12, where "x" begins. An empty component (two
  // separators in a row), or a last component with no separator after it, gives npos.
  for (int i = 0; i < count; ++i) {
    const std::size_t end = text.find_first_of(L"\\/", start);
    if (end == start || end == std::wstring_view::npos) return std::wstring_view::npos;
    start = end + 1;
  }
  return start;
}

// How long the root at the start of `path` is, separator included; 0 when there is none.
std::size_t RootLength(std::wstring_view path) {
  // Both prefixes are four characters long, so kLiteralPrefix.size() also measures past "\\.\";
  // e.g. "\\?\C:\x" has a root of 4 + 3 = 7 characters.
  if (StartsWithNoCase(path, kLiteralPrefix) || StartsWithNoCase(path, kDevicePrefix)) {
    const std::wstring_view rest = path.substr(kLiteralPrefix.size());
    if (IsDrive(rest)) return kLiteralPrefix.size() + 3;
    // After "UNC\" (4 characters) come the server and the share, and each must end in a separator
    // to count.
    if (StartsWithNoCase(rest, L"UNC\\")) {
      const std::size_t end = AfterComponents(path, kLiteralPrefix.size() + 4, 2);
      return end == std::wstring_view::npos ? 0 : end;
    }
    // The volume's name is one component, so the root ends just past the first separator after the
    // prefix.
    if (StartsWithNoCase(rest, L"Volume{")) {
      const std::size_t end = AfterComponents(path, kLiteralPrefix.size(), 1);
      return end == std::wstring_view::npos ? 0 : end;
    }
    // Any other name after the prefix, a pipe's for one, has no root.
    return 0;
  }
  // Two leading separators start a share, as in "\\server\share\"; the size test keeps a bare "\\"
  // out.
  if (path.size() > 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    const std::size_t end = AfterComponents(path, 2, 2);
    return end == std::wstring_view::npos ? 0 : end;
  }
  // Anything else needs a drive root, so a relative path or "\file" gives 0.
  return IsDrive(path) ? 3 : 0;
}

// Copies the bytes rather than casting a pointer, so a field at any offset is read the same way;
// false when the field would run past the data.
template <typename T>
bool Read(const std::vector<BYTE>& data, std::size_t at, T& value) {
  if (at + sizeof value > data.size()) return false;
  std::memcpy(&value, data.data() + at, sizeof value);
  return true;
}

// Reparse data: the tag, the length of what follows, a reserved word, then for both kinds
// that name a place the substitute name's offset and length (in bytes, from the names' start)
// and the printed name's; a symbolic link then has its flags. The names follow.
constexpr std::size_t kNamesOffsetOfJunction = 16;
constexpr std::size_t kNamesOffsetOfSymbolicLink = 20;
constexpr ULONG kRelativeLink = 1;  // SYMLINK_FLAG_RELATIVE

// `names` is where the names start (16 for a junction, 20 for a symbolic link); the offset and
// length at bytes 8 and 10 count bytes from there. An odd length cannot hold whole wide characters
// and is refused.
std::optional<std::wstring> SubstituteName(const std::vector<BYTE>& data, std::size_t names) {
  WORD offset = 0;
  WORD length = 0;
  if (!Read(data, 8, offset) || !Read(data, 10, length) || length % sizeof(wchar_t) != 0 ||
      names + offset + length > data.size()) {
    return std::nullopt;
  }
  // The name is copied as stored, with no terminator; e.g. a length of 20 bytes gives 10
  // characters.
  std::wstring name(length / sizeof(wchar_t), L'\0');
  std::memcpy(name.data(), data.data() + names + offset, length);
  return name;
}

}  // namespace

// Null and invalid identifiers are turned away before EqualSid sees them. The user test comes
// first, so for an elevated administrator, whose default owner is Administrators, objects owned by
// Administrators count as kUser.
PathEntryOwner OwnerOf(PSID owner, PSID user, PSID default_owner) {
  if (owner == nullptr || !IsValidSid(owner)) return PathEntryOwner::kOtherUser;
  if (EqualSid(owner, user) || EqualSid(owner, default_owner)) return PathEntryOwner::kUser;
  if (IsWellKnownSid(owner, WinLocalSystemSid) ||
      IsWellKnownSid(owner, WinBuiltinAdministratorsSid)) {
    return PathEntryOwner::kSystem;
  }
  return PathEntryOwner::kOtherUser;
}

// A path with no root gives nothing. E.g. "C:\a\..\b\": the root is "C:\", "a" is pushed, ".."
// pops it, "b" is pushed, and the trailing separator adds ".", giving ["b", "."]. A ".." at the
// root is dropped; empty names and "." are skipped.
std::optional<WindowsPath> SplitWindowsPath(const std::wstring& path) {
  const std::size_t root_length = RootLength(path);
  if (root_length == 0) return std::nullopt;
  WindowsPath split{.root = path.substr(0, root_length), .names = {}};
  std::size_t start = root_length;
  while (start < path.size()) {
    std::size_t end = path.find_first_of(L"\\/", start);
    if (end == std::wstring::npos) end = path.size();
    const std::wstring name = path.substr(start, end - start);
    if (name == L"..") {
      if (!split.names.empty()) split.names.pop_back();
    } else if (!name.empty() && name != L".") {
      split.names.push_back(name);
    }
    start = end + 1;
  }
  // A root alone, such as "C:\", ends in a separator but keeps no names, because "." is added only
  // after a name.
  if (!split.names.empty() && IsSeparator(path.back())) split.names.emplace_back(L".");
  return split;
}

std::optional<std::wstring> LinkTarget(const std::vector<BYTE>& reparse_data,
                                       const std::wstring& link_folder) {
  DWORD tag = 0;
  if (!Read(reparse_data, 0, tag)) return std::nullopt;
  std::optional<std::wstring> target;
  ULONG flags = 0;
  if (tag == IO_REPARSE_TAG_MOUNT_POINT) {
    target = SubstituteName(reparse_data, kNamesOffsetOfJunction);
  } else if (tag == IO_REPARSE_TAG_SYMLINK && Read(reparse_data, 16, flags)) {
    target = SubstituteName(reparse_data, kNamesOffsetOfSymbolicLink);
    if (target && (flags & kRelativeLink) != 0) return link_folder + *target;
  }
  // The system's own form of a drive's, share's or volume's path.
  if (!target || !target->starts_with(kNtPrefix)) return std::nullopt;
  std::wstring path = std::wstring(kLiteralPrefix) + target->substr(kNtPrefix.size());
  if (RootLength(path) == 0) return std::nullopt;
  return path;
}

// Only the whole of "\\.\NUL" or "\\.\CONOUT$" matches, in any case, and the name comes back
// spelled as in the list, so "\\.\nul" gives "NUL".
std::optional<std::wstring> TranscriptDevice(const std::wstring& full_path) {
  for (const wchar_t* device : {L"NUL", L"CONOUT$"}) {
    const std::wstring name = std::wstring(kDevicePrefix) + device;
    if (full_path.size() == name.size() && StartsWithNoCase(full_path, name)) return device;
  }
  return std::nullopt;
}

}  // namespace orvane
