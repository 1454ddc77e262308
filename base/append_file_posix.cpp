#include <fcntl.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/append_file.h"
#include "base/append_path_rules.h"
#include "base/unique_fd.h"

namespace orvane {

namespace {

std::string ErrnoText(int code) { return std::generic_category().message(code); }

// write(2), except that a pipe whose reader has gone gives EPIPE without the SIGPIPE that
// would end the program: a file that can no longer be written must not end the session.
ssize_t WriteWithoutBrokenPipeSignal(int fd, std::string_view bytes) {
  sigset_t broken_pipe;
  sigemptyset(&broken_pipe);
  sigaddset(&broken_pipe, SIGPIPE);
  sigset_t pending;
  sigpending(&pending);
  const bool already_pending = sigismember(&pending, SIGPIPE) == 1;
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &broken_pipe, &previous);
  ssize_t written = -1;
  do {
    written = ::write(fd, bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  const int error = errno;
  if (written < 0 && error == EPIPE && !already_pending) {
    // The signal this write raised waits, blocked; take it before the mask is restored.
    const timespec no_wait = {};
    while (sigtimedwait(&broken_pipe, nullptr, &no_wait) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return written;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Non-blocking, so that a named pipe nobody reads fails at once instead of stopping the
// program at start; a regular file is not affected.
constexpr int kWriteFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

UniqueFd OpenAt(int folder, const std::string& name, int flags) {
  UniqueFd fd;
  do {
    fd.Reset(::openat(folder, name.c_str(), flags | O_CLOEXEC, S_IRUSR | S_IWUSR));
  } while (!fd.Valid() && errno == EINTR);
  return fd;
}

// A handle on a name that neither opens nor acts on what it names: a device, a named pipe.
UniqueFd Locate(int folder, const std::string& name, int follow) {
  return OpenAt(folder, name, O_PATH | follow);
}

PathEntryKind KindOf(mode_t mode) {
  if (S_ISLNK(mode)) return PathEntryKind::kLink;
  if (S_ISDIR(mode)) return PathEntryKind::kFolder;
  if (S_ISREG(mode)) return PathEntryKind::kRegularFile;
  if (S_ISFIFO(mode)) return PathEntryKind::kNamedPipe;
  if (S_ISCHR(mode)) return PathEntryKind::kCharacterDevice;
  return PathEntryKind::kOther;
}

PathEntryOwner OwnerOf(uid_t uid) {
  if (uid == ::geteuid()) return PathEntryOwner::kUser;
  return uid == 0 ? PathEntryOwner::kSystem : PathEntryOwner::kOtherUser;
}

std::string RefusalText(PathStep step) {
  switch (step) {
    case PathStep::kRefuseMissingFolder:
      return ErrnoText(ENOENT);
    case PathStep::kRefuseNotAFolder:
      return ErrnoText(ENOTDIR);
    case PathStep::kRefuseTooManyLinks:
      return ErrnoText(ELOOP);
    case PathStep::kRefuseLinkOfAnotherUser:
      return "a symbolic link owned by another user";
    case PathStep::kRefuseFolder:
      return ErrnoText(EISDIR);
    case PathStep::kRefuseKind:
      return "not a file, a named pipe or a character device";
    case PathStep::kRefuseFileOfAnotherUser:
      return "owned by another user";
    case PathStep::kRefuseMoreThanOneName:
      return "a file with more than one name";
    default:  // the steps that refuse nothing
      return {};
  }
}

// The components of a path or of a link's text, put before `rest`. A text that ends in a
// slash names a folder: its last component is ".", so that what stands before it must be
// one.
void PutInFront(std::string_view text, std::deque<std::string>& rest) {
  std::deque<std::string> components;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('/', start), text.size());
    if (end > start) components.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (text.ends_with('/')) components.emplace_back(".");
  rest.insert(rest.begin(), components.begin(), components.end());
}

// What the walk found at one name of the path.
struct Found {
  UniqueFd located;  // nothing when nothing is there
  struct stat info = {};
  PathEntry entry;
  // How the name is opened again for writing: not through a link, unless it was found
  // through one of the links that name open files.
  int follow = O_NOFOLLOW;
};

// The walk along a path: the folder reached and what remains to walk.
class PathWalk {
 public:
  // Whatever appears at the path meanwhile, a dangling link included, makes a creation fail
  // rather than be used; what is there is opened only when it is what was judged.
  UniqueFd Open(const std::string& path, struct stat& opened, std::string& error) {
    if (path.empty()) {
      error = ErrnoText(ENOENT);
      return {};
    }
    folder_ = Locate(AT_FDCWD, path.starts_with('/') ? "/" : ".", O_DIRECTORY);
    if (!folder_.Valid()) {
      error = ErrnoText(errno);
      return {};
    }
    PutInFront(path, rest_);
    while (!rest_.empty()) {
      const std::string name = std::move(rest_.front());
      rest_.pop_front();
      if (name == ".") continue;
      Found found;
      if (!LookUp(name, O_NOFOLLOW, found, error)) return {};
      PathStep step = NextPathStep(found.entry, kPosixPathRules);
      if (step == PathStep::kFollow && folder_names_open_files_) {
        // Its text names no path ("pipe:[4026]", or a file since removed): the link is
        // looked through instead, to what it leads to.
        ++links_followed_;
        if (!LookUp(name, 0, found, error)) return {};
        step = NextPathStep(found.entry, kPosixPathRules);
      }
      switch (step) {
        case PathStep::kEnter:
          Enter(name, std::move(found.located));
          break;
        case PathStep::kFollow:
          ++links_followed_;
          if (!PutLinkTextInFront(found.located.Get(), error)) return {};
          break;
        case PathStep::kOpen:
          return OpenFound(name, found, opened, error);
        case PathStep::kCreate:
          return Create(name, opened, error);
        default:
          error = RefusalText(step);
          return {};
      }
    }
    // The path ended at a folder: "/", ".", "..", or a trailing slash.
    error = ErrnoText(EISDIR);
    return {};
  }

 private:
  // Finds `name` in the folder reached, without opening what it names; with `follow` 0,
  // what the link at `name` leads to.
  bool LookUp(const std::string& name, int follow, Found& found, std::string& error) {
    found.follow = follow;
    found.entry.last = rest_.empty();
    found.entry.links_followed = links_followed_;
    found.located = Locate(folder_.Get(), name, follow);
    if (!found.located.Valid()) {
      // What a link to an open file stood for cannot be made anew.
      if (errno != ENOENT || follow == 0) {
        error = ErrnoText(errno);
        return false;
      }
      found.entry.kind = PathEntryKind::kNothing;
      return true;
    }
    if (::fstat(found.located.Get(), &found.info) != 0) {
      error = ErrnoText(errno);
      return false;
    }
    found.entry.kind = KindOf(found.info.st_mode);
    // A link looked through to another link has no folder its text could be read from.
    if (follow == 0 && found.entry.kind == PathEntryKind::kLink) {
      found.entry.kind = PathEntryKind::kOther;
    }
    found.entry.owner = OwnerOf(found.info.st_uid);
    found.entry.names = found.info.st_nlink;
    return true;
  }

  void Enter(const std::string& name, UniqueFd folder) {
    // /proc/PID/fd (and /proc/PID/task/TID/fd): /dev/stderr and a shell's >(...) lead there.
    struct statfs file_system = {};
    folder_names_open_files_ = name == "fd" && ::fstatfs(folder.Get(), &file_system) == 0 &&
                               file_system.f_type == PROC_SUPER_MAGIC;
    folder_ = std::move(folder);
  }

  bool PutLinkTextInFront(int link, std::string& error) {
    char text[PATH_MAX];
    const ssize_t length = ::readlinkat(link, "", text, sizeof text);
    if (length < 0 || static_cast<std::size_t>(length) == sizeof text) {
      error = ErrnoText(length < 0 ? errno : ENAMETOOLONG);
      return false;
    }
    const std::string_view target(text, static_cast<std::size_t>(length));
    if (target.starts_with('/')) {
      folder_ = Locate(AT_FDCWD, "/", O_DIRECTORY);
      folder_names_open_files_ = false;
      if (!folder_.Valid()) {
        error = ErrnoText(errno);
        return false;
      }
    }
    PutInFront(target, rest_);
    return true;
  }

  UniqueFd OpenFound(const std::string& name, const Found& found, struct stat& opened,
                     std::string& error) {
    UniqueFd fd = OpenAt(folder_.Get(), name, kWriteFlags | found.follow);
    if (!fd.Valid() || ::fstat(fd.Get(), &opened) != 0) {
      error = ErrnoText(errno);
      return {};
    }
    if (!SameFile(opened, found.info)) {
      error = "replaced while it was being opened";
      return {};
    }
    return fd;
  }

  UniqueFd Create(const std::string& name, struct stat& opened, std::string& error) {
    UniqueFd fd = OpenAt(folder_.Get(), name, kWriteFlags | O_CREAT | O_EXCL | O_NOFOLLOW);
    if (!fd.Valid() || ::fstat(fd.Get(), &opened) != 0) {
      error = ErrnoText(errno);
      return {};
    }
    return fd;
  }

  UniqueFd folder_;
  bool folder_names_open_files_ = false;
  std::deque<std::string> rest_;
  int links_followed_ = 0;
};

UniqueFd OpenSafely(const std::string& path, struct stat& opened, std::string& error) {
  return PathWalk().Open(path, opened, error);
}

class PosixAppendFile final : public AppendFile {
 public:
  PosixAppendFile(std::string path, UniqueFd fd, const struct stat& opened)
      : path_(std::move(path)), fd_(std::move(fd)), opened_(opened) {}

  Appended Append(std::string_view bytes, std::string& error) override {
    Appended appended = Appended::kYes;
    if (!PathStillNamesTheFile()) {
      // Lines written to a file that was removed or renamed would be lost to whoever reads
      // the path.
      struct stat opened = {};
      UniqueFd fd = OpenSafely(path_, opened, error);
      if (!fd.Valid()) {
        error = "removed or renamed, and cannot be opened again at its path: " + error;
        return Appended::kNo;
      }
      fd_ = std::move(fd);
      opened_ = opened;
      appended = Appended::kYesAfterReopening;
    }
    const ssize_t written = WriteWithoutBrokenPipeSignal(fd_.Get(), bytes);
    if (written < 0) {
      // A pipe whose reader is slow must not hold the program up: the line is lost instead.
      error = errno == EAGAIN ? std::string("the reader does not keep up") : ErrnoText(errno);
      return Appended::kNo;
    }
    if (static_cast<std::size_t>(written) != bytes.size()) {
      error = "only part of a line could be written";
      return Appended::kNo;
    }
    return appended;
  }

 private:
  bool PathStillNamesTheFile() const {
    struct stat at_path = {};
    return ::stat(path_.c_str(), &at_path) == 0 && SameFile(at_path, opened_);
  }

  std::string path_;
  UniqueFd fd_;
  struct stat opened_;
};

}  // namespace

std::unique_ptr<AppendFile> OpenAppendFile(const std::string& path, std::string& error) {
  struct stat opened = {};
  UniqueFd fd = OpenSafely(path, opened, error);
  if (!fd.Valid()) return nullptr;
  return std::make_unique<PosixAppendFile>(path, std::move(fd), opened);
}

}  // namespace orvane
