#include <windows.h>

#include <chrono>
#include <optional>
#include <string>

#include "base/unique_handle.h"
#include "base/win32_text.h"
#include "script_service/answer_line.h"
#include "script_service/control_pipe.h"
#include "script_service/panel_client.h"

namespace orvane {

namespace {

using Clock = std::chrono::steady_clock;

class PipePanelClient final : public PanelClient {
 public:
  PipePanelClient(UniqueHandle pipe, UniqueHandle event, long pid, std::wstring name)
      : pipe_(std::move(pipe)), event_(std::move(event)), pid_(pid), name_(std::move(name)) {}

  long Pid() const override { return pid_; }
  std::string Address() const override { return Narrow(name_); }

  std::optional<std::string> Ask(std::string_view request, std::string& failure) override {
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(kAnswerTimeoutSeconds);
    std::string line(request);
    line += '\n';
    // A panel that turns a connection away answers first and then closes: its answer may be
    // waiting even when the request could not be sent.
    std::string send_failure;
    const bool sent = SendAll(line, deadline, send_failure);
    std::optional<std::string> answer = ReadLine(deadline, failure);
    if (!answer && !sent) failure = send_failure;
    return answer;
  }

 private:
  enum class Result { kDone, kTimedOut, kFailed };

  // One overlapped read or write, waited for until the deadline; a time-out cancels it before
  // its buffer goes.
  template <typename Start>
  Result Transfer(Start&& start, Clock::time_point deadline, DWORD& bytes, DWORD& error) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = event_.Get();
    if (!start(&overlapped)) {
      error = GetLastError();
      if (error != ERROR_IO_PENDING) return Result::kFailed;
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (WaitForSingleObject(event_.Get(), left > 0 ? static_cast<DWORD>(left) : 0) !=
          WAIT_OBJECT_0) {
        CancelIoEx(pipe_.Get(), &overlapped);
        GetOverlappedResult(pipe_.Get(), &overlapped, &bytes, TRUE);
        return Result::kTimedOut;
      }
    }
    if (!GetOverlappedResult(pipe_.Get(), &overlapped, &bytes, FALSE)) {
      error = GetLastError();
      return Result::kFailed;
    }
    return Result::kDone;
  }

  bool SendAll(std::string_view bytes, Clock::time_point deadline, std::string& failure) {
    while (!bytes.empty()) {
      DWORD sent = 0;
      DWORD error = 0;
      const Result result = Transfer(
          [&](OVERLAPPED* overlapped) {
            return WriteFile(pipe_.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), nullptr,
                             overlapped) != FALSE;
          },
          deadline, sent, error);
      if (result == Result::kTimedOut) return TimedOut(failure);
      if (result == Result::kFailed) {
        failure = "the panel closed the connection: " + SystemMessage(error);
        return false;
      }
      bytes.remove_prefix(sent);
    }
    return true;
  }

  std::optional<std::string> ReadLine(Clock::time_point deadline, std::string& failure) {
    return ReadAnswerLine(pending_, failure, [&] { return ReadMore(deadline, failure); });
  }

  bool ReadMore(Clock::time_point deadline, std::string& failure) {
    char buffer[512];
    DWORD got = 0;
    DWORD error = 0;
    const Result result = Transfer(
        [&](OVERLAPPED* overlapped) {
          return ReadFile(pipe_.Get(), buffer, sizeof buffer, nullptr, overlapped) != FALSE;
        },
        deadline, got, error);
    if (result == Result::kTimedOut) return TimedOut(failure);
    if (result == Result::kFailed) {
      failure = error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED
                    ? "the panel closed the connection before it answered"
                    : "the connection to the panel failed: " + SystemMessage(error);
      return false;
    }
    pending_.append(buffer, got);
    return true;
  }

  static bool TimedOut(std::string& failure) {
    failure = AnswerTimedOut();
    return false;
  }

  UniqueHandle pipe_;
  UniqueHandle event_;
  long pid_;
  std::wstring name_;
  std::string pending_;  // what came after the last answer line
};

}  // namespace

std::unique_ptr<PanelClient> PanelClient::Connect(const std::string& device, std::string& failure,
                                                  std::string& passed_over) {
  const std::optional<std::wstring> pipe_name = ControlPipeName(device);
  // A name that is no port has no pipe (orvane-ctl refuses it before it gets here).
  if (!pipe_name) return nullptr;
  const std::wstring& name = *pipe_name;
  // Identification only: a server that is not the panel learns who we are and cannot act as us.
  const auto open = [&name] {
    return UniqueHandle(CreateFileW(
        name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
        FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
  };
  UniqueHandle pipe = open();
  // Every instance taken: the panel makes the next once it has looked at the last connection,
  // and is not waited for longer than a panel whose queue of connections is full on Linux.
  if (!pipe.Valid() && GetLastError() == ERROR_PIPE_BUSY) {
    if (WaitNamedPipeW(name.c_str(), PanelClient::kConnectTimeoutSeconds * 1000)) pipe = open();
    if (!pipe.Valid() &&
        (GetLastError() == ERROR_PIPE_BUSY || GetLastError() == ERROR_SEM_TIMEOUT)) {
      failure = "the panel at " + Narrow(name) + " does not accept";
      return nullptr;
    }
  }
  // No pipe: no panel serves the port, and the caller goes to the port itself.
  if (!pipe.Valid()) return nullptr;
  // Only a pipe of our own user gets our commands: the panel makes it the user's, and another
  // user's program that made it in the panel's place cannot. Its server's process id would
  // not do: another program can arrange for it to be reused.
  if (!OurUser().Owns(pipe.Get())) {
    passed_over = Narrow(name) + " is not this user's: not used";
    return nullptr;
  }
  // For the note only.
  ULONG panel = 0;
  if (!GetNamedPipeServerProcessId(pipe.Get(), &panel)) return nullptr;
  UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (event.Get() == nullptr) return nullptr;
  return std::make_unique<PipePanelClient>(std::move(pipe), std::move(event),
                                           static_cast<long>(panel), name);
}

}  // namespace orvane
