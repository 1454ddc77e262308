/*
 * Runs a program as a child process for tests, with its standard input, output and error each on a
 * pipe. The constructor spawns it and keeps only the parent's pipe ends. WriteStdin feeds it, and
 * ReadStdoutLine takes whole lines from standard output while keeping any partial line in
 * pending_out_. Finish starts its output from that buffer, closes the child's input, drains both
 * output streams, then reaps the child and reports its exit. If the object goes before Finish, the
 * destructor kills and reaps the child.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

// posix_spawn is handed this process's environment, so the child inherits it.
extern char** environ;

namespace orvane::test {

namespace {

struct Pipe {
  UniqueFd read_end;
  UniqueFd write_end;
};

// The ends are close-on-exec, so after the dup2 actions the child keeps only its standard streams.
// On failure both ends are invalid, which the constructor checks through read_end.
Pipe MakePipe() {
  int ends[2] = {-1, -1};
  if (::pipe2(ends, O_CLOEXEC) != 0) return {};
  return {UniqueFd(ends[0]), UniqueFd(ends[1])};
}

// Appends what is there to read; false at the end of the stream.
bool ReadSome(const UniqueFd& fd, std::string& into) {
  char buffer[4096];
  for (;;) {
    const ssize_t count = ::read(fd.Get(), buffer, sizeof buffer);
    if (count > 0) {
      into.append(buffer, static_cast<std::size_t>(count));
      return true;
    }
    // An interrupted read is retried. End of stream and any other error both return false, and the
    // caller then stops reading that stream.
    if (count < 0 && errno == EINTR) continue;
    return false;
  }
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
  Pipe in = MakePipe();
  Pipe out = MakePipe();
  Pipe err = MakePipe();
  // If any pipe could not be made, pid_ stays -1 and Started() is false.
  if (!in.read_end.Valid() || !out.read_end.Valid() || !err.read_end.Valid()) return;

  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in.read_end.Get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out.write_end.Get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err.write_end.Get(), STDERR_FILENO);
  pid_t pid = -1;
  const int error = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return;

  // Only the parent's ends are kept. The child's ends close with the local Pipes when the
  // constructor returns, which lets reads see end of stream once the child exits.
  pid_ = pid;
  stdin_ = std::move(in.write_end);
  stdout_ = std::move(out.read_end);
  stderr_ = std::move(err.read_end);
}

ChildProcess::~ChildProcess() {
  // A child never started, or already reaped by Finish, has pid_ -1 and is left alone.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

bool ChildProcess::WriteStdin(std::string_view text) {
  while (!text.empty() && stdin_.Valid()) {
    const ssize_t count = ::write(stdin_.Get(), text.data(), text.size());
    if (count < 0 && errno == EINTR) continue;
    // A zero-byte write or an error gives false; once stdin_ is reset, text still unwritten also
    // gives false.
    if (count <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(count));
  }
  return text.empty();
}

std::optional<std::string> ChildProcess::ReadStdoutLine(int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // A line already buffered is returned without touching the pipe, and the bytes after its line
    // feed stay for the next call.
    if (const auto end = pending_out_.find('\n'); end != std::string::npos) {
      std::string line = pending_out_.substr(0, end);
      pending_out_.erase(0, end + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The time-out runs from the call's start: with timeout_ms 100 and half a line arriving after
    // 30 ms, the next poll waits at most the remaining 70 ms.
    if (left.count() <= 0 || !stdout_.Valid()) return std::nullopt;
    pollfd entry{stdout_.Get(), POLLIN, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    // End of stream or a read error also gives nothing, and a partial line stays in pending_out_
    // for Finish.
    if (ready <= 0 || !ReadSome(stdout_, pending_out_)) return std::nullopt;
  }
}

ChildProcess::Outcome ChildProcess::Finish(int deadline_ms) {
  Outcome outcome;
  if (pid_ <= 0) return outcome;
  // Closing stdin first lets a child that reads until end of input finish on its own.
  stdin_.Reset();
  outcome.out = std::move(pending_out_);
  std::optional<std::chrono::steady_clock::time_point> deadline;
  // A negative deadline_ms means no limit, and poll then gets -1.
  if (deadline_ms >= 0) {
    deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadline_ms);
  }
  // Both streams are drained together, so a program that fills one pipe never stalls.
  while (stdout_.Valid() || stderr_.Valid()) {
    int wait_ms = -1;
    if (deadline) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          *deadline - std::chrono::steady_clock::now());
      if (left.count() > 0) {
        wait_ms = static_cast<int>(left.count());
      } else {
        // Its streams close as it ends, which ends this loop.
        ::kill(pid_, SIGKILL);
        // Reset so that the kill is sent once and later polls wait without limit for the streams
        // to close.
        deadline.reset();
      }
    }
    pollfd entries[2] = {{stdout_.Get(), POLLIN, 0}, {stderr_.Get(), POLLIN, 0}};
    const int ready = ::poll(entries, 2, wait_ms);
    // A timed-out poll loops back, where the spent deadline sends the kill.
    if (ready == 0) continue;
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // A stream that has ended is reset, and the loop ends once both are.
    if (entries[0].revents != 0 && !ReadSome(stdout_, outcome.out)) stdout_.Reset();
    if (entries[1].revents != 0 && !ReadSome(stderr_, outcome.err)) stderr_.Reset();
  }
  int status = 0;
  // waitpid is retried on EINTR so that the child is reaped before pid_ is cleared.
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  // A death by signal gives 128 plus the signal number, e.g. SIGKILL (9) gives 137.
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return outcome;
}

}  // namespace orvane::test
