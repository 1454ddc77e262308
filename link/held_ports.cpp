// The registry of held ports (and the files served beside them) and the signal handler that
// releases them. Everything the handler touches is a lock-free atomic or a buffer that is never
// written while its slot is published, and it calls only ioctl and unlink, so it is safe at any
// point of the program.
#include "link/held_ports.h"

#include <limits.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace orvane {

namespace {

// A program holds one port and serves one socket at a time; tests and the port scan a few more.
constexpr int kSlots = 20;

// A held port (its descriptor and lock file) or a file served beside it (the socket alone).
struct Slot {
  std::atomic<bool> claimed{false};
  // Set last and cleared first: the handler trusts fd and path only while it is set.
  std::atomic<bool> published{false};
  int fd = -1;               // whose exclusive flag is cleared; -1 for none
  char path[PATH_MAX] = {};  // the file removed; empty for none
};

static_assert(std::atomic<bool>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

Slot slots[kSlots];

// The slot now holding fd and path, or -1 when every slot is taken or the path is too long.
int ClaimSlot(int fd, const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    bool expected = false;
    if (!slots[i].claimed.compare_exchange_strong(expected, true)) continue;
    slots[i].fd = fd;
    std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
    slots[i].published.store(true, std::memory_order_release);
    return i;
  }
  return -1;
}

void FreeSlot(int& slot) {
  if (slot < 0) return;
  slots[slot].published.store(false, std::memory_order_release);
  slots[slot].claimed.store(false, std::memory_order_release);
  slot = -1;
}

constexpr int kReleasingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void ReleaseHeldPorts() {
  for (Slot& slot : slots) {
    if (!slot.published.load(std::memory_order_acquire)) continue;
    if (slot.fd >= 0) ::ioctl(slot.fd, TIOCNXCL);
    if (slot.path[0] != '\0') ::unlink(slot.path);
  }
}

// Installed with SA_RESETHAND, so the signal raised again here takes its default effect as
// soon as the handler returns: the program ends as the signal meant, exit status included.
void ReleaseAndEnd(int signal) {
  ReleaseHeldPorts();
  ::raise(signal);
}

}  // namespace

void HeldPortEntry::Publish(int fd, const std::string& lock_path) {
  Withdraw();
  slot_ = ClaimSlot(fd, lock_path);
}

void HeldPortEntry::Withdraw() { FreeSlot(slot_); }

void RemovedOnSignalEntry::Publish(const std::string& path) {
  Withdraw();
  slot_ = ClaimSlot(-1, path);
}

void RemovedOnSignalEntry::Withdraw() { FreeSlot(slot_); }

void ReleaseHeldPortsOnSignals() {
  for (const int signal : kReleasingSignals) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    struct sigaction release {};
    release.sa_handler = ReleaseAndEnd;
    release.sa_flags = SA_RESETHAND;
    sigemptyset(&release.sa_mask);
    for (const int other : kReleasingSignals) sigaddset(&release.sa_mask, other);
    ::sigaction(signal, &release, nullptr);
  }
}

}  // namespace orvane
