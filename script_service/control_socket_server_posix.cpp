/*
 * Serves the control socket on Linux: Serve binds a non-blocking Unix stream socket at the port's
 * path, replacing only a socket nobody accepts on, and the event loop hands each ready descriptor
 * to OnReady. Clients sit in a map under an id that only grows, with a second map from descriptor
 * to id. After every read, write or answer, Settle recomputes what the client's descriptor is
 * watched for, and Drop removes both entries and lets the listener be watched again.
 */
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

#include "base/unique_fd.h"
#include "link/held_ports.h"
#include "script_service/control_socket_path.h"
#include "script_service/control_socket_server.h"
#include "script_service/script_connection.h"
#include "script_service/script_protocol.h"
#include "script_service/unix_socket.h"

namespace orvane {

namespace {

// Read and write for the owner only; on Linux a process needs write permission on a socket file to
// connect to it.
constexpr mode_t kSocketMode = 0600;
constexpr int kBacklog = ControlSocketServer::kMaxClients;

// Reads errno when called, so it must follow the failing call before anything else can change
// errno.
std::string Reason(const std::string& what, const std::filesystem::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

// A socket at `address` that nobody accepts on any more: its program has gone without removing
// it. Anything else there (a live panel's socket, a file that is no socket) is not ours to take.
bool IsDeadSocket(const std::filesystem::path& path, const sockaddr_un& address) {
  struct stat info {};
  // lstat, so a symbolic link at the path is not taken for the socket it points to.
  if (::lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) return false;
  // Non-blocking: a live server with a full backlog must not hold us here.
  const UniqueFd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!probe.Valid()) return false;
  // Only a refusal proves nobody listens; EAGAIN from a live server's full backlog, or any other
  // failure, leaves the socket in place.
  return ::connect(probe.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) !=
             0 &&
         errno == ECONNREFUSED;
}

}  // namespace

struct ControlSocketServer::Impl {
  struct Client {
    UniqueFd fd;
    ScriptConnection lines;
    DescriptorInterest interest = DescriptorInterest::kNone;
  };

  Impl(DescriptorWatcher& watcher, ConsoleReport report)
      : watcher(watcher), report(std::move(report)) {}

  bool Serve(const std::string& device, std::string& error);
  void Stop();
  void Accept();
  // With no descriptor left for a connection, the listener stays readable and every accept
  // fails at once: it is not watched until one of our clients closes or the controller asks
  // again.
  void StopAccepting(int error);
  void ResumeAccepting();
  void Read(ScriptClientId id, Client& client);
  void Flush(ScriptClientId id, Client& client);
  void Answer(ScriptClientId id, std::string_view answer);
  // Closes the client when it is done, else watches it for what it needs now.
  void Settle(ScriptClientId id, Client& client);
  void Drop(ScriptClientId id);

  DescriptorWatcher& watcher;
  ConsoleReport report;
  UniqueFd listener;
  bool accepting = false;         // the listener is watched
  bool told_of_shortage = false;  // this session's console has heard why accepting stopped
  std::filesystem::path path;
  RemovedOnSignalEntry removed_on_signal;
  std::map<ScriptClientId, Client> clients;
  // Kept in step with clients: Accept adds both entries and Drop erases both, so a ready
  // descriptor finds its live client or nothing.
  std::map<int, ScriptClientId> client_of_fd;
  ScriptClientId next_id = 1;
  ScriptClientId last_served = 0;
};

bool ControlSocketServer::Impl::Serve(const std::string& device, std::string& error) {
  // Ends any earlier session first, so its clients and its socket file are gone before the new
  // path is taken.
  Stop();
  const std::filesystem::path socket_path = ControlSocketPathOfPort(device);
  // The directory is made and checked before the bind, so the socket never appears in a directory
  // another user owns or can enter.
  if (!PrepareControlSocketDir(socket_path.parent_path(), error)) return false;
  sockaddr_un address{};
  if (!UnixSocketAddress(socket_path, address)) {
    error = socket_path.string() + ": path too long for a socket";
    return false;
  }
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) {
    error = Reason("cannot make a socket for", socket_path);
    return false;
  }
  const auto bind = [&] {
    return ::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  };
  // bind fails with EADDRINUSE when any file is at the path; only a dead socket there is unlinked
  // and the bind tried once more, so a second failure is reported, not retried.
  if (!bind()) {
    if (errno != EADDRINUSE || !IsDeadSocket(socket_path, address)) {
      error = errno == EADDRINUSE ? socket_path.string() + " is served by another program"
                                  : Reason("cannot bind", socket_path);
      return false;
    }
    ::unlink(socket_path.c_str());
    if (!bind()) {
      error = Reason("cannot bind", socket_path);
      return false;
    }
  }
  // The directory already keeps others out; the socket's own mode says the same.
  if (::chmod(socket_path.c_str(), kSocketMode) != 0 || ::listen(fd.Get(), kBacklog) != 0) {
    error = Reason("cannot listen on", socket_path);
    ::unlink(socket_path.c_str());
    return false;
  }
  listener = std::move(fd);
  path = socket_path;
  removed_on_signal.Publish(path.native());
  told_of_shortage = false;
  ResumeAccepting();
  return true;
}

// Clients go while the listener is still open, and each Drop may watch it again through
// ResumeAccepting; the watch is cleared after them.
void ControlSocketServer::Impl::Stop() {
  while (!clients.empty()) Drop(clients.begin()->first);
  if (!listener.Valid()) return;
  watcher.WatchDescriptor(listener.Get(), DescriptorInterest::kNone);
  accepting = false;
  listener.Reset();
  removed_on_signal.Withdraw();
  ::unlink(path.c_str());
  path.clear();
}

void ControlSocketServer::Impl::Accept() {
  // Every pass counts, even one that refused a peer, turned one away or was interrupted: with 8
  // peers waiting, all 8 passes go to them and a ninth waits.
  for (int taken = 0; taken < kAcceptsPerReadiness; ++taken) {
    UniqueFd fd(::accept4(listener.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!fd.Valid()) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      // Any other failure, EAGAIN included, keeps the listener watched; only a descriptor shortage
      // stops it.
      if (errno == EMFILE || errno == ENFILE) StopAccepting(errno);
      return;
    }
    // Only the user's own processes may drive the unit: the check is made on the connection,
    // whatever the modes of the directory and the socket say.
    if (!PeerOfOurUser(fd.Get())) continue;
    if (static_cast<int>(clients.size()) >= kMaxClients) {
      // Over the limit, the peer gets one busy line without blocking or SIGPIPE, then its
      // descriptor closes as fd leaves scope.
      const std::string busy = ScriptErrorAnswer(kScriptErrorBusy) + "\n";
      [[maybe_unused]] const ssize_t sent =
          ::send(fd.Get(), busy.data(), busy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      continue;
    }
    const ScriptClientId id = next_id++;
    // Both maps hold the client before Settle, whose first call finds interest kNone and registers
    // whatever the new connection needs.
    client_of_fd[fd.Get()] = id;
    Client& client = clients[id];
    client.fd = std::move(fd);
    Settle(id, client);
  }
}

void ControlSocketServer::Impl::StopAccepting(int error) {
  accepting = false;
  watcher.WatchDescriptor(listener.Get(), DescriptorInterest::kNone);
  if (told_of_shortage) return;
  told_of_shortage = true;
  report("control socket " + path.string() +
         " takes no new connection until a script leaves: " + std::strerror(error));
}

void ControlSocketServer::Impl::ResumeAccepting() {
  if (accepting || !listener.Valid()) return;
  accepting = true;
  watcher.WatchDescriptor(listener.Get(), DescriptorInterest::kRead);
}

void ControlSocketServer::Impl::Read(ScriptClientId id, Client& client) {
  // Each recv takes at most InputRoom bytes, so the connection decides how much is read; once it
  // wants no more, the rest stays queued and pushes back on the sender.
  char buffer[kInputBufferBytes];
  while (client.lines.WantsInput()) {
    const ssize_t got = ::recv(client.fd.Get(), buffer, client.lines.InputRoom(), 0);
    if (got > 0) {
      client.lines.Received({buffer, static_cast<std::size_t>(got)});
    } else if (got == 0) {
      client.lines.HangUp();
    } else if (errno == EINTR) {
      continue;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      return;
    } else {
      Drop(id);
      return;
    }
  }
}

void ControlSocketServer::Impl::Flush(ScriptClientId id, Client& client) {
  // Unsent shrinks through Sent: 40 queued bytes of which send takes 30 leave 10 for the next
  // pass; EAGAIN leaves them for a write readiness.
  while (!client.lines.Unsent().empty()) {
    const std::string_view unsent = client.lines.Unsent();
    const ssize_t sent =
        ::send(client.fd.Get(), unsent.data(), unsent.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      client.lines.Sent(static_cast<std::size_t>(sent));
    } else if (sent < 0 && errno == EINTR) {
      continue;
    } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return;
    } else {
      Drop(id);
      return;
    }
  }
}

void ControlSocketServer::Impl::Answer(ScriptClientId id, std::string_view answer) {
  const auto found = clients.find(id);
  if (found == clients.end()) return;
  Client& client = found->second;
  client.lines.QueueAnswer(answer);
  Flush(id, client);
  // Flush may have dropped the client, leaving client dangling, so it is looked up again before
  // use.
  if (!clients.contains(id)) return;
  // Nothing is held in flight outside the connection here, so 0 bytes are added to what it has
  // queued.
  if (client.lines.AnswersPiledUp(0)) {
    Drop(id);
    return;
  }
  Settle(id, client);
}

void ControlSocketServer::Impl::Settle(ScriptClientId id, Client& client) {
  if (client.lines.Finished()) {
    Drop(id);
    return;
  }
  // Not read while it has nothing more to give (hung up) or no room to give it in: it would be
  // readable on every turn of the loop.
  const bool reads = client.lines.WantsInput();
  const bool writes = !client.lines.Unsent().empty();
  DescriptorInterest interest = DescriptorInterest::kNone;
  if (reads && writes) {
    interest = DescriptorInterest::kReadWrite;
  } else if (reads) {
    interest = DescriptorInterest::kRead;
  } else if (writes) {
    interest = DescriptorInterest::kWrite;
  }
  // The watcher hears only of a change: a client still reading with nothing to send stays at kRead
  // without a call.
  if (interest != client.interest) {
    client.interest = interest;
    watcher.WatchDescriptor(client.fd.Get(), interest);
  }
}

void ControlSocketServer::Impl::Drop(ScriptClientId id) {
  const auto found = clients.find(id);
  if (found == clients.end()) return;
  const int fd = found->second.fd.Get();
  if (found->second.interest != DescriptorInterest::kNone) {
    watcher.WatchDescriptor(fd, DescriptorInterest::kNone);
  }
  client_of_fd.erase(fd);
  clients.erase(found);
  // A descriptor is free again.
  ResumeAccepting();
}

ControlSocketServer::ControlSocketServer(DescriptorWatcher& watcher, ConsoleReport report)
    : impl_(std::make_unique<Impl>(watcher, std::move(report))) {}

ControlSocketServer::~ControlSocketServer() { impl_->Stop(); }

bool ControlSocketServer::Serve(const std::string& device, std::string& error) {
  return impl_->Serve(device, error);
}

void ControlSocketServer::Stop() { impl_->Stop(); }

bool ControlSocketServer::Serving() const { return impl_->listener.Valid(); }

std::filesystem::path ControlSocketServer::Path() const { return impl_->path; }

int ControlSocketServer::ClientCount() const { return static_cast<int>(impl_->clients.size()); }

void ControlSocketServer::Retry() { impl_->ResumeAccepting(); }

void ControlSocketServer::OnReady(WatchedHandle fd) {
  if (impl_->listener.Valid() && fd == impl_->listener.Get()) {
    impl_->Accept();
    return;
  }
  const auto owner = impl_->client_of_fd.find(fd);
  // A descriptor no client owns now, such as one dropped earlier this turn, is ignored.
  if (owner == impl_->client_of_fd.end()) return;
  const ScriptClientId id = owner->second;
  // Each step may drop the client.
  const auto client = [this, id]() -> Impl::Client* {
    const auto found = impl_->clients.find(id);
    return found == impl_->clients.end() ? nullptr : &found->second;
  };
  impl_->Read(id, *client());
  if (client() != nullptr) impl_->Flush(id, *client());
  if (client() != nullptr) impl_->Settle(id, *client());
}

std::optional<ScriptLine> ControlSocketServer::NextLine() {
  return NextLineInTurn(
      impl_->clients, impl_->last_served,
      [this](ScriptClientId id, Impl::Client& client) { impl_->Settle(id, client); });
}

void ControlSocketServer::Answer(ScriptClientId client, std::string_view answer) {
  impl_->Answer(client, answer);
}

}  // namespace orvane
