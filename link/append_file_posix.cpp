#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <system_error>

#include "link/append_file.h"
#include "link/unique_fd.h"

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

class PosixAppendFile final : public AppendFile {
 public:
  explicit PosixAppendFile(UniqueFd fd) : fd_(std::move(fd)) {}

  bool Append(std::string_view bytes, std::string& error) override {
    const ssize_t written = WriteWithoutBrokenPipeSignal(fd_.Get(), bytes);
    if (written < 0) {
      // A pipe whose reader is slow must not hold the program up: the line is lost instead.
      error = errno == EAGAIN ? std::string("the reader does not keep up") : ErrnoText(errno);
      return false;
    }
    if (static_cast<std::size_t>(written) != bytes.size()) {
      error = "only part of a line could be written";
      return false;
    }
    return true;
  }

 private:
  UniqueFd fd_;
};

}  // namespace

std::unique_ptr<AppendFile> OpenAppendFile(const std::string& path, std::string& error) {
  // Non-blocking, so that a named pipe nobody reads fails at once instead of stopping the
  // program at start; a regular file is not affected.
  UniqueFd fd;
  do {
    fd.Reset(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                    S_IRUSR | S_IWUSR));
  } while (!fd.Valid() && errno == EINTR);
  if (!fd.Valid()) {
    error = ErrnoText(errno);
    return nullptr;
  }
  return std::make_unique<PosixAppendFile>(std::move(fd));
}

}  // namespace orvane
