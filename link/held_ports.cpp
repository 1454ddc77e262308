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

#include "link/release_on_signals.h"

namespace orvane {

namespace {

// A program holds one port at a time; tests and the port scan a few more.
constexpr int kSlots = 16;

struct Slot {
  std::atomic<bool> claimed{false};
  // Published last and withdrawn first: the handler trusts lock_path only while fd is set.
  std::atomic<int> fd{-1};
  char lock_path[PATH_MAX] = {};
};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

Slot held_ports[kSlots];

struct PathSlot {
  std::atomic<bool> claimed{false};
  // Set last and cleared first: the handler trusts path only while it is set.
  std::atomic<bool> published{false};
  char path[PATH_MAX] = {};
};

// A program serves one port at a time; tests a few more.
constexpr int kPathSlots = 4;

PathSlot removed_on_signal[kPathSlots];

constexpr int kReleasingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void ReleaseHeldPorts() {
  for (Slot& slot : held_ports) {
    const int fd = slot.fd.load(std::memory_order_acquire);
    if (fd < 0) continue;
    ::ioctl(fd, TIOCNXCL);
    if (slot.lock_path[0] != '\0') ::unlink(slot.lock_path);
  }
  for (PathSlot& slot : removed_on_signal) {
    if (slot.published.load(std::memory_order_acquire)) ::unlink(slot.path);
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
  if (lock_path.size() >= PATH_MAX) return;
  for (int i = 0; i < kSlots; ++i) {
    bool expected = false;
    if (!held_ports[i].claimed.compare_exchange_strong(expected, true)) continue;
    std::memcpy(held_ports[i].lock_path, lock_path.c_str(), lock_path.size() + 1);
    held_ports[i].fd.store(fd, std::memory_order_release);
    slot_ = i;
    return;
  }
}

void HeldPortEntry::Withdraw() {
  if (slot_ < 0) return;
  held_ports[slot_].fd.store(-1, std::memory_order_release);
  held_ports[slot_].claimed.store(false, std::memory_order_release);
  slot_ = -1;
}

void RemovedOnSignalEntry::Publish(const std::string& path) {
  Withdraw();
  if (path.size() >= PATH_MAX) return;
  for (int i = 0; i < kPathSlots; ++i) {
    bool expected = false;
    if (!removed_on_signal[i].claimed.compare_exchange_strong(expected, true)) continue;
    std::memcpy(removed_on_signal[i].path, path.c_str(), path.size() + 1);
    removed_on_signal[i].published.store(true, std::memory_order_release);
    slot_ = i;
    return;
  }
}

void RemovedOnSignalEntry::Withdraw() {
  if (slot_ < 0) return;
  removed_on_signal[slot_].published.store(false, std::memory_order_release);
  removed_on_signal[slot_].claimed.store(false, std::memory_order_release);
  slot_ = -1;
}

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
