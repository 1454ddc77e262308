#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "script_service/control_socket_server.h"

namespace orvane {

// One client's side of the line protocol, whatever carries its bytes (a Unix socket, a named
// pipe): what it sent that is not yet taken as lines, the answers it has not taken, and whether
// it waits for one. The server moves the bytes; this decides what they mean and when the
// connection is done with.
class ScriptConnection {
 public:
  // How many bytes the server may read now; none once a whole line waits its turn in a full
  // buffer, so that a flood waits with the sender, not in the panel.
  std::size_t InputRoom() const;
  bool WantsInput() const { return !hung_up_ && InputRoom() > 0; }
  void Received(std::string_view bytes) { input_.append(bytes); }
  // The client has sent all it will send.
  void HangUp() { hung_up_ = true; }

  // The next line, when no request of the client is unanswered; the client then waits for its
  // answer.
  std::optional<ScriptLine> TakeLine(ScriptClientId id);
  bool AwaitingAnswer() const { return awaiting_answer_; }
  void QueueAnswer(std::string_view answer);

  // Answer bytes not yet handed to the system, and how many of them it has taken.
  std::string_view Unsent() const { return output_; }
  void Sent(std::size_t bytes) { output_.erase(0, bytes); }
  // The client reads none of its answers: it is not kept waiting on at the panel's expense.
  // `in_flight` counts bytes handed to the system that it has not yet sent on.
  bool AnswersPiledUp(std::size_t in_flight) const;
  // Hung up with nothing to answer, take or send: the connection is closed.
  bool Finished() const;

 private:
  std::string input_;   // bytes read and not yet taken as lines
  std::string output_;  // answer bytes not yet handed to the system
  bool awaiting_answer_ = false;
  bool discarding_ = false;  // the rest of a line that was too long is dropped
  bool hung_up_ = false;
};

// The next line of the clients, which take turns from the one after `last_served` so that
// none waits behind a chatty one. `settle` looks at each client that was asked, since reading
// may have stopped on a full buffer that now has room again; it may close the client. Each
// client holds its ScriptConnection as `lines`.
template <typename Client, typename Settle>
std::optional<ScriptLine> NextLineInTurn(std::map<ScriptClientId, Client>& clients,
                                         ScriptClientId& last_served, Settle&& settle) {
  for (;;) {
    if (clients.empty()) return std::nullopt;
    auto start = clients.upper_bound(last_served);
    bool closed_one = false;
    for (std::size_t turn = 0; turn < clients.size(); ++turn, ++start) {
      if (start == clients.end()) start = clients.begin();
      Client& client = start->second;
      if (client.lines.AwaitingAnswer()) continue;
      const ScriptClientId id = start->first;
      std::optional<ScriptLine> line = client.lines.TakeLine(id);
      settle(id, client);
      if (line) {
        last_served = id;
        return line;
      }
      if (!clients.contains(id)) {
        closed_one = true;
        break;
      }
    }
    if (!closed_one) return std::nullopt;
  }
}

}  // namespace orvane
