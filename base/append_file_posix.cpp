#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "base/append_file.h"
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

bool OursOrRoots(const struct stat& info) { return info.st_uid == ::geteuid() || info.st_uid == 0; }

// Why the object `info` describes must not take the lines; empty when it may.
std::string Unfit(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return ErrnoText(EISDIR);
  if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode) && !S_ISCHR(info.st_mode)) {
    return "not a file, a named pipe or a character device";
  }
  // Another user's file in a shared folder would give that user what the program records.
  if (!OursOrRoots(info)) return "owned by another user";
  return {};
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

UniqueFd OpenWithFlags(const std::string& path, int flags) {
  UniqueFd fd;
  do {
    fd.Reset(::open(path.c_str(), flags, S_IRUSR | S_IWUSR));
  } while (!fd.Valid() && errno == EINTR);
  return fd;
}

// Opens `path` by the rules of append_file.h; `opened` tells which file it is.
UniqueFd OpenSafely(const std::string& path, struct stat& opened, std::string& error) {
  // Non-blocking, so that a named pipe nobody reads fails at once instead of stopping the
  // program at start; a regular file is not affected.
  constexpr int kFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  struct stat checked = {};
  int flags = kFlags | O_NOFOLLOW;
  if (::lstat(path.c_str(), &checked) != 0) {
    if (errno != ENOENT) {
      error = ErrnoText(errno);
      return {};
    }
    // Whatever appears at the path meanwhile, a dangling link included, makes this fail
    // rather than be used.
    flags |= O_CREAT | O_EXCL;
  } else if (S_ISLNK(checked.st_mode)) {
    // Another user's link leads wherever that user chose, and where nothing is yet it would
    // have the file made there.
    if (!OursOrRoots(checked)) {
      error = "a symbolic link owned by another user";
      return {};
    }
    if (::stat(path.c_str(), &checked) != 0) {
      error = ErrnoText(errno);
      return {};
    }
    flags = kFlags;
  }
  const bool created = (flags & O_CREAT) != 0;
  if (!created) {
    // Judged before it is opened: opening a device may already act on it.
    if (std::string unfit = Unfit(checked); !unfit.empty()) {
      error = unfit;
      return {};
    }
  }
  UniqueFd fd = OpenWithFlags(path, flags);
  if (!fd.Valid() || ::fstat(fd.Get(), &opened) != 0) {
    error = ErrnoText(errno);
    return {};
  }
  if (!created && !SameFile(opened, checked)) {
    error = "replaced while it was being opened";
    return {};
  }
  return fd;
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
