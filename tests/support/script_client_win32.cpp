#include <windows.h>

#include <utility>

#include "base/unique_handle.h"
#include "tests/support/script_client.h"

namespace orvane::test {

// The pipe's end, overlapped: a write the panel has not taken yet stays in flight while the
// test runs the panel's loop, which takes it. Once the script has sent a request or read, a
// read stays pending, as a script's does while it waits for its answer: the panel's answers
// go straight into it, as the system hands them to a reader that waits, and are not lost
// when the panel then disconnects the pipe.
struct ScriptClient::End {
  UniqueHandle pipe;
  UniqueHandle event{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  UniqueHandle read_event{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  OVERLAPPED overlapped{};
  OVERLAPPED read_overlapped{};
  char read_buffer[4096];
  std::string in_flight;
  std::string outgoing;
  bool writing = false;
  bool reading = false;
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

  // Takes what the pending read got and starts the next, until one waits; what arrived is
  // appended to `received`. False at the end of the stream.
  bool Read(std::string& received) {
    for (;;) {
      if (reading) {
        DWORD got = 0;
        if (!GetOverlappedResult(pipe.Get(), &read_overlapped, &got, FALSE)) {
          if (GetLastError() == ERROR_IO_INCOMPLETE) return true;
          reading = false;
          return false;
        }
        reading = false;
        received.append(read_buffer, got);
      }
      read_overlapped = {};
      read_overlapped.hEvent = read_event.Get();
      // Finished at once or not, the count comes from the overlapped result.
      if (!ReadFile(pipe.Get(), read_buffer, sizeof read_buffer, nullptr, &read_overlapped) &&
          GetLastError() != ERROR_IO_PENDING) {
        return false;
      }
      reading = true;
    }
  }

  void Close() {
    for (auto [busy, operation] :
         {std::pair{&writing, &overlapped}, {&reading, &read_overlapped}}) {
      if (!*busy) continue;
      CancelIoEx(pipe.Get(), operation);
      DWORD ignored = 0;
      GetOverlappedResult(pipe.Get(), operation, &ignored, TRUE);
      *busy = false;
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
  if (!end_->Pump()) return false;
  // It waits for its answer.
  if (!end_->Read(received_)) ended_ = true;
  return true;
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
  if (!end_->Read(received_)) ended_ = true;
  return !ended_;
}

}  // namespace orvane::test
