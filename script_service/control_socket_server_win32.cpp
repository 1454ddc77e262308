// The control socket on Windows: a named pipe, \\.\pipe\orvane-COM3, with the line protocol
// and the limits of the Unix socket. Every operation is overlapped with an event of its own;
// the event is watched only while its operation is pending, so that an operation that ended at
// once, or failed, never leaves a signalled event for the loop to spin on.
//
// Every instance is disconnected before it is closed: one closed while its client still holds
// its end lives on, and keeps the pipe's name, so that the next session's first instance would
// be refused. A disconnect drops what the client has not read, and Windows tells a server
// what its client has read only by FlushFileBuffers, which would block the window: a client
// let go keeps its instance until it closes its end, or while it may still be reading its last
// answer: a client turned away busy until the second poll tick after, one served until the
// end of the session for kLastAnswerGrace after its last answer.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/unique_handle.h"
#include "base/win32_text.h"
#include "link/port_name.h"
#include "script_service/control_pipe.h"
#include "script_service/control_socket_server.h"
#include "script_service/script_connection.h"
#include "script_service/script_protocol.h"

namespace orvane {

namespace {

// The connections served and the one instance that waits for the next.
constexpr DWORD kMaxInstances = ControlSocketServer::kMaxClients + 1;

using SteadyTime = std::chrono::steady_clock::time_point;

// How long a client let go may take to read its last answer while it holds its end.
constexpr std::chrono::milliseconds kLastAnswerGrace{200};

// One overlapped operation on a pipe instance, with its manual-reset event.
struct Operation {
  Operation() : event(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;

  UniqueHandle event;
  OVERLAPPED overlapped{};
  bool pending = false;
  bool watched = false;

  bool Usable() const { return event.Get() != nullptr; }
  OVERLAPPED* Start() {
    overlapped = {};
    overlapped.hEvent = event.Get();
    return &overlapped;
  }
};

// How a started operation went: done now (its bytes counted), pending, or failed with the
// system's code.
struct Outcome {
  enum class Kind { kDone, kPending, kFailed } kind;
  DWORD bytes = 0;
  DWORD error = 0;
};

// How the call that started `operation` went. The count that an overlapped call gives when it
// ends at once is not to be trusted (Wine leaves it alone), so it is asked for as for a
// pending one.
Outcome Started(BOOL finished, HANDLE pipe, Operation& operation) {
  if (!finished) {
    const DWORD error = GetLastError();
    operation.pending = error == ERROR_IO_PENDING;
    if (operation.pending) return {Outcome::Kind::kPending};
    return {Outcome::Kind::kFailed, 0, error};
  }
  DWORD bytes = 0;
  GetOverlappedResult(pipe, &operation.overlapped, &bytes, FALSE);
  return {Outcome::Kind::kDone, bytes};
}

// The pending operation's end, without waiting; pending still when it has not ended.
Outcome Finish(HANDLE pipe, Operation& operation) {
  DWORD bytes = 0;
  const BOOL finished = GetOverlappedResult(pipe, &operation.overlapped, &bytes, FALSE);
  if (!finished && GetLastError() == ERROR_IO_INCOMPLETE) return {Outcome::Kind::kPending};
  operation.pending = false;
  if (finished) return {Outcome::Kind::kDone, bytes};
  return {Outcome::Kind::kFailed, 0, GetLastError()};
}

// The client end has closed: what it sent is all there is.
bool IsHangUp(DWORD error) {
  return error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED || error == ERROR_NO_DATA;
}

}  // namespace

struct ControlSocketServer::Impl {
  struct Client {
    UniqueHandle pipe;
    ScriptConnection lines;
    Operation read;
    Operation write;
    char read_buffer[kInputBufferBytes];
    std::string writing;  // the bytes of the write in flight
    // Let go: nothing it sends is taken, and it is read only to learn when it closes its end.
    bool leaving = false;
    bool retried_since = false;  // a poll tick has come since it was let go
    SteadyTime answered_at{};    // when its last answer was queued
  };
  // An instance that waits for a connection: one place of the socket's backlog.
  struct Listener {
    UniqueHandle pipe;
    Operation connect;
  };

  Impl(DescriptorWatcher& watcher, ConsoleReport report)
      : watcher(watcher), report(std::move(report)), security(user) {}

  bool Serve(const std::string& device, std::string& error);
  // Lets every client go, gives the last answers their grace, then disconnects and closes
  // every instance.
  void Stop();
  // Makes instances that wait for connections, as many as the clients that may still come and
  // one more, whose client is turned away busy; stops short where the system will not make one,
  // until a client leaves or the controller asks again.
  void Listen();
  void Retry();
  // Waits on the instance for a connection; false when it could not.
  bool Adopt(std::unique_ptr<Listener> listener);
  void OnConnected(std::unique_ptr<Listener> connected);
  void OnClientReady(ScriptClientId id, HANDLE event);
  // Starts the reads and writes the client needs now; false when the client was closed.
  bool Pump(ScriptClientId id, Client& client);
  // Keeps a read pending on a client let go, dropping what it sends; false when the client was
  // closed: it has closed its end, or it sends more than a buffer's worth at once.
  bool ReadToItsEnd(ScriptClientId id, Client& client);
  // What an ended read or write does to the client; false when it dropped the client.
  bool AfterRead(ScriptClientId id, Client& client, const Outcome& read);
  bool AfterWrite(ScriptClientId id, Client& client, const Outcome& write);
  void Answer(ScriptClientId id, std::string_view answer);
  // Closes the client when it is done, else watches what it has pending.
  void Settle(ScriptClientId id, Client& client);
  // The client and its instance: disconnected, closed, and room made for another.
  void Drop(ScriptClientId id);
  // A served client becomes one let go: its answers go on, nothing more is taken from it.
  void LetGo(ScriptClientId id);
  // Until each client let go within kLastAnswerGrace of its last answer has closed its end, or
  // that time has passed.
  void WaitForLastAnswers();
  Client* Find(ScriptClientId id);
  void Watch(Operation& operation);
  void TellOfShortage(DWORD error);
  // Ends the instance's pending operations before their buffers go.
  static void CancelPending(HANDLE pipe, Operation& operation);

  DescriptorWatcher& watcher;
  ConsoleReport report;
  const OurUser user;
  OwnerOnlySecurity security;
  std::wstring name;
  bool serving = false;
  bool told_of_shortage = false;  // this session's console has heard that no instance was made
  // By the event of their connect.
  std::map<HANDLE, std::unique_ptr<Listener>> listeners;
  std::map<ScriptClientId, Client> clients;  // served
  // Let go, each until it closes its end or its last answer's grace is over.
  std::map<ScriptClientId, Client> leaving;
  std::map<HANDLE, ScriptClientId> client_of_event;
  ScriptClientId next_id = 1;
  ScriptClientId last_served = 0;
};

bool ControlSocketServer::Impl::Serve(const std::string& device, std::string& error) {
  Stop();
  const std::optional<std::wstring> pipe_name = ControlPipeName(device);
  if (!pipe_name) {
    error = NotAWindowsPortName(device);
    return false;
  }
  name = *pipe_name;
  if (security.Attributes() == nullptr) {
    error = "cannot build the security of " + Narrow(name) + ": " + SystemMessage(GetLastError());
    return false;
  }
  auto first = std::make_unique<Listener>();
  // The first instance must be ours: a pipe of that name that someone else made first is
  // detected here, not joined.
  first->pipe.Reset(CreateNamedPipeW(
      name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, kMaxInstances,
      kOutputBufferBytes, kInputBufferBytes, 0, security.Attributes()));
  if (!first->pipe.Valid()) {
    const DWORD code = GetLastError();
    error = code == ERROR_ACCESS_DENIED || code == ERROR_PIPE_BUSY
                ? Narrow(name) + " is served by another program"
                : "cannot make " + Narrow(name) + ": " + SystemMessage(code);
    return false;
  }
  // Wine makes the first instance even where another program's are there: it is only ours
  // when it is the pipe's one instance.
  DWORD instances = 0;
  if (!GetNamedPipeHandleStateW(first->pipe.Get(), nullptr, &instances, nullptr, nullptr, nullptr,
                                0) ||
      instances != 1) {
    error = Narrow(name) + " is served by another program";
    return false;
  }
  serving = true;
  told_of_shortage = false;
  if (!Adopt(std::move(first))) {
    serving = false;
    error = "cannot wait for connections on " + Narrow(name) + ": " + SystemMessage(GetLastError());
    return false;
  }
  Listen();
  return true;
}

bool ControlSocketServer::Impl::Adopt(std::unique_ptr<Listener> listener) {
  if (!listener->connect.Usable()) return false;
  HANDLE pipe = listener->pipe.Get();
  const Outcome connected =
      Started(ConnectNamedPipe(pipe, listener->connect.Start()), pipe, listener->connect);
  if (connected.kind == Outcome::Kind::kPending) {
    Watch(listener->connect);
    HANDLE event = listener->connect.event.Get();
    listeners.emplace(event, std::move(listener));
    return true;
  }
  // A client that came between the instance's making and the wait.
  if (connected.error == ERROR_PIPE_CONNECTED) {
    OnConnected(std::move(listener));
    return true;
  }
  // One that came and went: the instance goes with it.
  if (connected.error != ERROR_NO_DATA) return false;
  DisconnectNamedPipe(pipe);
  return true;
}

void ControlSocketServer::Impl::Listen() {
  while (serving && listeners.size() + clients.size() + leaving.size() < kMaxInstances) {
    auto next = std::make_unique<Listener>();
    next->pipe.Reset(CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, kMaxInstances,
        kOutputBufferBytes, kInputBufferBytes, 0, security.Attributes()));
    if (!next->pipe.Valid() || !Adopt(std::move(next))) {
      TellOfShortage(GetLastError());
      return;
    }
  }
}

void ControlSocketServer::Impl::TellOfShortage(DWORD error) {
  if (told_of_shortage) return;
  told_of_shortage = true;
  report("control socket " + Narrow(name) + " cannot make an instance for the next script: " +
         SystemMessage(error) + "; it tries again at each poll");
}

void ControlSocketServer::Impl::Retry() {
  if (!serving) return;
  // A turned-away client that still holds its end has had a whole poll period to read its
  // answer.
  std::vector<ScriptClientId> done;
  for (auto& [id, client] : leaving) {
    if (client.retried_since) done.push_back(id);
    client.retried_since = true;
  }
  for (const ScriptClientId id : done) Drop(id);
  Listen();
}

void ControlSocketServer::Impl::OnConnected(std::unique_ptr<Listener> connected) {
  // Only the user's own processes may drive the unit, whatever the pipe's security says.
  if (!PipeClientOf(user, connected->pipe.Get())) {
    DisconnectNamedPipe(connected->pipe.Get());
    return;
  }
  const bool turned_away = static_cast<int>(clients.size()) >= kMaxClients;
  const ScriptClientId id = next_id++;
  Client& client = (turned_away ? leaving : clients)[id];
  client.pipe = std::move(connected->pipe);
  if (!client.read.Usable() || !client.write.Usable()) {
    Drop(id);
    return;
  }
  client_of_event[client.read.event.Get()] = id;
  client_of_event[client.write.event.Get()] = id;
  if (turned_away) {
    client.leaving = true;
    client.lines.HangUp();
    client.lines.QueueAnswer(ScriptErrorAnswer(kScriptErrorBusy));
    client.answered_at = std::chrono::steady_clock::now();
  }
  if (Pump(id, client)) Settle(id, client);
}

bool ControlSocketServer::Impl::Pump(ScriptClientId id, Client& client) {
  HANDLE pipe = client.pipe.Get();
  while (!client.read.pending && client.lines.WantsInput()) {
    const Outcome read =
        Started(ReadFile(pipe, client.read_buffer, static_cast<DWORD>(client.lines.InputRoom()),
                         nullptr, client.read.Start()),
                pipe, client.read);
    if (!AfterRead(id, client, read)) return false;
  }
  if (client.leaving && !ReadToItsEnd(id, client)) return false;
  while (!client.write.pending && !(client.writing.empty() && client.lines.Unsent().empty())) {
    if (client.writing.empty()) {
      client.writing = client.lines.Unsent();
      client.lines.Sent(client.writing.size());
    }
    const Outcome write =
        Started(WriteFile(pipe, client.writing.data(), static_cast<DWORD>(client.writing.size()),
                          nullptr, client.write.Start()),
                pipe, client.write);
    if (!AfterWrite(id, client, write)) return false;
  }
  return true;
}

bool ControlSocketServer::Impl::ReadToItsEnd(ScriptClientId id, Client& client) {
  HANDLE pipe = client.pipe.Get();
  std::size_t dropped = 0;
  while (!client.read.pending) {
    if (dropped >= kInputBufferBytes) {
      Drop(id);
      return false;
    }
    const Outcome read = Started(
        ReadFile(pipe, client.read_buffer, sizeof client.read_buffer, nullptr, client.read.Start()),
        pipe, client.read);
    if (!AfterRead(id, client, read)) return false;
    dropped += std::max<DWORD>(read.bytes, 1);
  }
  return true;
}

bool ControlSocketServer::Impl::AfterRead(ScriptClientId id, Client& client, const Outcome& read) {
  if (client.leaving) {
    // What it sends is dropped; its end, or a failure, ends it.
    if (read.kind != Outcome::Kind::kFailed) return true;
    Drop(id);
    return false;
  }
  if (read.kind == Outcome::Kind::kDone) {
    client.lines.Received({client.read_buffer, read.bytes});
  } else if (read.kind == Outcome::Kind::kFailed && IsHangUp(read.error)) {
    client.lines.HangUp();
  } else if (read.kind == Outcome::Kind::kFailed) {
    Drop(id);
    return false;
  }
  return true;
}

bool ControlSocketServer::Impl::AfterWrite(ScriptClientId id, Client& client,
                                           const Outcome& write) {
  if (write.kind == Outcome::Kind::kDone) {
    client.writing.erase(0, write.bytes);
  } else if (write.kind == Outcome::Kind::kFailed) {
    // Answers nobody will read: a client that has gone, or a pipe that failed.
    Drop(id);
    return false;
  }
  return true;
}

void ControlSocketServer::Impl::OnClientReady(ScriptClientId id, HANDLE event) {
  Client& client = *Find(id);
  HANDLE pipe = client.pipe.Get();
  if (event == client.read.event.Get() && client.read.pending) {
    if (!AfterRead(id, client, Finish(pipe, client.read))) return;
  } else if (event == client.write.event.Get() && client.write.pending) {
    if (!AfterWrite(id, client, Finish(pipe, client.write))) return;
  }
  if (Pump(id, client)) Settle(id, client);
}

void ControlSocketServer::Impl::Answer(ScriptClientId id, std::string_view answer) {
  const auto found = clients.find(id);
  if (found == clients.end()) return;
  Client& client = found->second;
  client.lines.QueueAnswer(answer);
  client.answered_at = std::chrono::steady_clock::now();
  if (!Pump(id, client)) return;
  if (client.lines.AnswersPiledUp(client.writing.size())) {
    Drop(id);
    return;
  }
  Settle(id, client);
}

void ControlSocketServer::Impl::Settle(ScriptClientId id, Client& client) {
  if (!client.leaving && client.lines.Finished() && client.writing.empty()) {
    Drop(id);
    return;
  }
  Watch(client.read);
  Watch(client.write);
}

void ControlSocketServer::Impl::Watch(Operation& operation) {
  if (operation.pending == operation.watched) return;
  operation.watched = operation.pending;
  watcher.WatchDescriptor(operation.event.Get(), operation.pending ? DescriptorInterest::kRead
                                                                   : DescriptorInterest::kNone);
}

void ControlSocketServer::Impl::CancelPending(HANDLE pipe, Operation& operation) {
  if (!operation.pending) return;
  CancelIoEx(pipe, &operation.overlapped);
  DWORD bytes = 0;
  GetOverlappedResult(pipe, &operation.overlapped, &bytes, TRUE);
  operation.pending = false;
}

ControlSocketServer::Impl::Client* ControlSocketServer::Impl::Find(ScriptClientId id) {
  for (std::map<ScriptClientId, Client>* held : {&clients, &leaving}) {
    if (const auto found = held->find(id); found != held->end()) return &found->second;
  }
  return nullptr;
}

void ControlSocketServer::Impl::Drop(ScriptClientId id) {
  std::map<ScriptClientId, Client>& held = clients.contains(id) ? clients : leaving;
  const auto found = held.find(id);
  if (found == held.end()) return;
  Client& client = found->second;
  for (Operation* operation : {&client.read, &client.write}) {
    CancelPending(client.pipe.Get(), *operation);
    Watch(*operation);
    client_of_event.erase(operation->event.Get());
  }
  DisconnectNamedPipe(client.pipe.Get());
  held.erase(found);
  // Room for another instance.
  Listen();
}

void ControlSocketServer::Impl::LetGo(ScriptClientId id) {
  auto node = clients.extract(id);
  node.mapped().leaving = true;
  node.mapped().lines.HangUp();
  Client& client = leaving.insert(std::move(node)).position->second;
  if (Pump(id, client)) Settle(id, client);
}

void ControlSocketServer::Impl::WaitForLastAnswers() {
  for (;;) {
    const SteadyTime now = std::chrono::steady_clock::now();
    std::vector<HANDLE> events;
    std::optional<SteadyTime> first_due;
    for (const auto& [id, client] : leaving) {
      const SteadyTime due = client.answered_at + kLastAnswerGrace;
      if (due <= now) continue;
      first_due = std::min(first_due.value_or(due), due);
      for (const Operation* operation : {&client.read, &client.write}) {
        if (operation->pending) events.push_back(operation->event.Get());
      }
    }
    if (!first_due || events.empty()) return;
    // Past the most the system waits on at once, the rest are looked at when these are done.
    const auto count =
        static_cast<DWORD>(std::min<std::size_t>(events.size(), MAXIMUM_WAIT_OBJECTS));
    const auto wait_ms = std::chrono::ceil<std::chrono::milliseconds>(*first_due - now).count();
    const DWORD ready =
        WaitForMultipleObjects(count, events.data(), FALSE, static_cast<DWORD>(wait_ms));
    if (ready == WAIT_FAILED) return;
    if (ready < WAIT_OBJECT_0 + count) {
      HANDLE event = events[ready - WAIT_OBJECT_0];
      OnClientReady(client_of_event.at(event), event);
    }
  }
}

void ControlSocketServer::Impl::Stop() {
  serving = false;
  for (auto& [event, listener] : listeners) {
    CancelPending(listener->pipe.Get(), listener->connect);
    Watch(listener->connect);
    // A client may have connected since the loop last looked.
    DisconnectNamedPipe(listener->pipe.Get());
  }
  listeners.clear();
  while (!clients.empty()) LetGo(clients.begin()->first);
  WaitForLastAnswers();
  while (!leaving.empty()) Drop(leaving.begin()->first);
  name.clear();
}

ControlSocketServer::ControlSocketServer(DescriptorWatcher& watcher, ConsoleReport report)
    : impl_(std::make_unique<Impl>(watcher, std::move(report))) {}

ControlSocketServer::~ControlSocketServer() { impl_->Stop(); }

bool ControlSocketServer::Serve(const std::string& device, std::string& error) {
  return impl_->Serve(device, error);
}

void ControlSocketServer::Stop() { impl_->Stop(); }

bool ControlSocketServer::Serving() const { return impl_->serving; }

std::filesystem::path ControlSocketServer::Path() const { return impl_->name; }

int ControlSocketServer::ClientCount() const { return static_cast<int>(impl_->clients.size()); }

void ControlSocketServer::Retry() { impl_->Retry(); }

void ControlSocketServer::OnReady(WatchedHandle handle) {
  Impl& impl = *impl_;
  if (const auto waiting = impl.listeners.find(handle); waiting != impl.listeners.end()) {
    Impl::Listener& listener = *waiting->second;
    const Outcome connected = Finish(listener.pipe.Get(), listener.connect);
    if (connected.kind == Outcome::Kind::kPending) return;
    impl.Watch(listener.connect);
    std::unique_ptr<Impl::Listener> ended = std::move(waiting->second);
    impl.listeners.erase(waiting);
    if (connected.kind == Outcome::Kind::kDone) impl.OnConnected(std::move(ended));
    impl.Listen();
    return;
  }
  const auto owner = impl.client_of_event.find(handle);
  if (owner != impl.client_of_event.end()) impl.OnClientReady(owner->second, handle);
}

std::optional<ScriptLine> ControlSocketServer::NextLine() {
  return NextLineInTurn(impl_->clients, impl_->last_served,
                        [this](ScriptClientId id, Impl::Client& client) {
                          if (impl_->Pump(id, client)) impl_->Settle(id, client);
                        });
}

void ControlSocketServer::Answer(ScriptClientId client, std::string_view answer) {
  impl_->Answer(client, answer);
}

}  // namespace orvane
