#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::test {

// A script at the far end of the panel's control socket (its named pipe on Windows), in the
// test's own thread: it writes without waiting and reads only what has already arrived, so the
// test drives the panel's loop in between.
class ScriptClient {
 public:
  explicit ScriptClient(const std::filesystem::path& socket);
  ~ScriptClient();
  ScriptClient(const ScriptClient&) = delete;
  ScriptClient& operator=(const ScriptClient&) = delete;

  bool Connected() const;
  // Writes all of `bytes`; false when the panel has closed the connection.
  bool Send(std::string_view bytes);
  // Writes what fits without waiting; the count written, or -1 once the panel has closed it.
  long SendSome(std::string_view bytes);
  // The answer lines that have arrived since the last call.
  std::vector<std::string> Answers();
  // The panel has closed the connection (and every answer before that has been read).
  bool ClosedByPanel();
  // Goes away without reading its answers.
  void Vanish();

 private:
  // Reads what has arrived; false at the end of the stream.
  bool Receive();

  struct End;
  std::unique_ptr<End> end_;
  std::string received_;
  bool ended_ = false;
};

}  // namespace orvane::test
