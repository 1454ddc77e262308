#include <windows.h>

#include "base/unique_handle.h"
#include "tests/support/script_client.h"

namespace orvane::test {

// The pipe's end, overlapped: a write the panel has not taken yet stays in flight while the
// test runs the panel's loop, which takes it.
struct ScriptClient::End {
  UniqueHandle pipe;
  UniqueHandle event{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  UniqueHandle read_event{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  OVERLAPPED overlapped{};
  std::string in_flight;
  std::string outgoing;
  bool writing = false;
  bool broken = false;

  // Ends a write that has finished and starts the next; false once the pipe has failed.
  bool Pump() {
    if (writing) {
      DWORD sent = 0;
      if (!GetOverlappedResult(pipe.Get(), &overlapped, &sent, FALSE)) {
        if (GetLastError() == ERROR_IO_INCOMPLETE) return true;
        writing = false;
        broken = true;
        return false;
      }
      writing = false;
      in_flight.erase(0, sent);
    }
    if (broken) return false;
    if (in_flight.empty()) in_flight = std::exchange(outgoing, {});
    if (in_flight.empty()) return true;
    overlapped = {};
    overlapped.hEvent = event.Get();
    // Finished at once or not, the count comes from the overlapped result.
    if (WriteFile(pipe.Get(), in_flight.data(), static_cast<DWORD>(in_flight.size()), nullptr,
                  &overlapped) ||
        GetLastError() == ERROR_IO_PENDING) {
      writing = true;
      return Pump();
    }
    broken = true;
    return false;
  }

  void Close() {
    if (writing) {
      CancelIoEx(pipe.Get(), &overlapped);
      DWORD ignored = 0;
      GetOverlappedResult(pipe.Get(), &overlapped, &ignored, TRUE);
      writing = false;
    }
    pipe.Reset();
  }
};

ScriptClient::ScriptClient(const std::filesystem::path& socket) : end_(std::make_unique<End>()) {
  end_->pipe.Reset(CreateFileW(socket.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
}

ScriptClient::~ScriptClient() { end_->Close(); }

bool ScriptClient::Connected() const { return end_->pipe.Valid(); }

void ScriptClient::Vanish() { end_->Close(); }

bool ScriptClient::Send(std::string_view bytes) {
  end_->outgoing.append(bytes);
  return end_->Pump();
}

long ScriptClient::SendSome(std::string_view bytes) {
  if (!end_->Pump()) return -1;
  // Nothing more is taken while a write waits for the panel to read.
  if (end_->writing || !end_->in_flight.empty()) return 0;
  end_->outgoing.append(bytes);
  return end_->Pump() ? static_cast<long>(bytes.size()) : -1;
}

bool ScriptClient::Receive() {
  end_->Pump();
  char buffer[4096];
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(end_->pipe.Get(), nullptr, 0, nullptr, &available, nullptr)) {
      ended_ = true;
      return false;
    }
    if (available == 0) return true;
    OVERLAPPED overlapped{};
    overlapped.hEvent = end_->read_event.Get();
    DWORD got = 0;
    // What the pipe holds is read at once.
    if (!ReadFile(end_->pipe.Get(), buffer, sizeof buffer, nullptr, &overlapped) ||
        !GetOverlappedResult(end_->pipe.Get(), &overlapped, &got, TRUE)) {
      ended_ = true;
      return false;
    }
    received_.append(buffer, got);
  }
}

}  // namespace orvane::test
