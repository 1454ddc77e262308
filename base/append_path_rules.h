#pragma once

#include <cstdint>

namespace orvane {

// The rules by which OpenAppendFile walks its path, one component at a time, deciding at each
// from what it found there alone, the same way on every platform. The platforms differ only in
// what they find and in the few places PathRules names.

// What one component of the path is (after a link: what the link's text leads to).
enum class PathEntryKind {
  kNothing,
  kFolder,
  // A symbolic link; on Windows also a junction or a mount point: every reparse point that
  // names another place.
  kLink,
  kRegularFile,
  kNamedPipe,
  kCharacterDevice,
  kOther,  // a socket, a block device
};

enum class PathEntryOwner {
  // The user the program runs as; on Windows also the default owner of its token's new
  // objects, which is Administrators for an elevated administrator.
  kUser,
  // root; on Windows SYSTEM and Administrators.
  kSystem,
  kOtherUser,  // also an owner that cannot be read
};

struct PathEntry {
  PathEntryKind kind = PathEntryKind::kNothing;
  PathEntryOwner owner = PathEntryOwner::kOtherUser;
  std::uint64_t names = 1;  // a file's hard links
  bool last = false;        // nothing of the path follows it
  int links_followed = 0;   // on the way to it
};

// What the walk does next. A component other users can have put into a shared folder is
// taken only when it cannot lead the lines anywhere its owner chose.
enum class PathStep {
  kEnter,   // a folder on the way
  kFollow,  // a link whose text takes the place of its name on the path
  kOpen,    // the file at the end
  kCreate,  // nothing at the end: a new file goes there
  kRefuseMissingFolder,
  kRefuseNotAFolder,  // a file where the path goes on
  kRefuseTooManyLinks,
  kRefuseLinkOfAnotherUser,
  kRefuseFolder,  // the path ends at a folder
  kRefuseKind,
  kRefuseFileOfAnotherUser,
  // A second name makes a file that is not the user's to write look like one in the shared
  // folder: where hard links to others' files are allowed (protected_hardlinks off), or to a
  // file another user can write but whose lines are not meant to go there.
  kRefuseMoreThanOneName,
};

// Where the platforms differ.
struct PathRules {
  // Besides regular files, named pipes and character devices take the lines at the end: a
  // shell's pipe, a terminal, /dev/null. Windows takes the devices it names (NUL, CONOUT$)
  // before any walk.
  bool pipes_and_devices;
  // The system's files take the lines as the user's own do (root's /dev/null, a terminal
  // root handed over). On Windows an unelevated user's file is the user's own alone.
  bool system_files;
};

inline constexpr PathRules kPosixPathRules{.pipes_and_devices = true, .system_files = true};
inline constexpr PathRules kWindowsPathRules{.pipes_and_devices = false, .system_files = false};

// As many as Linux follows in one path.
inline constexpr int kMostLinksFollowed = 40;

PathStep NextPathStep(const PathEntry& entry, const PathRules& rules);

}  // namespace orvane
