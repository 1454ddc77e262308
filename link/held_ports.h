#pragma once

#include <string>

namespace orvane {

// Lets SIGINT, SIGTERM, SIGHUP and SIGPIPE release the ports the program holds before they end
// it as they would have: the exclusive flag is cleared and the lock file and the control socket
// removed. A signal that the program was started with ignored (nohup, a background job) stays
// ignored. For programs' main(); call it once, before any port is opened.
void ReleaseHeldPortsOnSignals();

// Makes the ports this process holds reachable from a signal handler, so that a program ended
// by a signal still clears its exclusive flag and removes its lock file: otherwise a killed
// holder would lock everyone else out of the port. One port per entry, from Publish until
// Withdraw or the entry's end.
class HeldPortEntry {
 public:
  HeldPortEntry() = default;
  HeldPortEntry(const HeldPortEntry&) = delete;
  HeldPortEntry& operator=(const HeldPortEntry&) = delete;
  ~HeldPortEntry() { Withdraw(); }

  // lock_path is empty when the port has no lock file of ours. Nothing is published when
  // every slot is taken: the port still works, it is only not released on a signal.
  void Publish(int fd, const std::string& lock_path);
  void Withdraw();

 private:
  int slot_ = -1;
};

// A file the program serves from while it holds a port (the control socket), removed with the
// lock file when a signal ends the program, so that no dead socket is left in the port's name.
class RemovedOnSignalEntry {
 public:
  RemovedOnSignalEntry() = default;
  RemovedOnSignalEntry(const RemovedOnSignalEntry&) = delete;
  RemovedOnSignalEntry& operator=(const RemovedOnSignalEntry&) = delete;
  ~RemovedOnSignalEntry() { Withdraw(); }

  // Nothing is published when every slot is taken or the path is too long.
  void Publish(const std::string& path);
  void Withdraw();

 private:
  int slot_ = -1;
};

}  // namespace orvane
