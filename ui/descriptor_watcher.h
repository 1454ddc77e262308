#pragma once

namespace orvane {

// What the event loop watches: a descriptor on POSIX; on Windows an event handle, signalled
// when the overlapped operation started with it completes (a HANDLE, spelled as <windows.h>
// spells it so that this header stays free of <windows.h>).
#ifdef _WIN32
using WatchedHandle = void*;
#else
using WatchedHandle = int;
#endif

// What a descriptor is watched for; kNone stops watching it. Reading is asked for only while
// the watcher's owner will read: a socket whose peer has shut its sending side, or whose bytes
// wait behind a full buffer, is readable on every turn of the loop. An event handle has no
// direction: any interest but kNone waits for it to be signalled.
enum class DescriptorInterest { kNone, kRead, kWrite, kReadWrite };

constexpr bool WatchesReading(DescriptorInterest interest) {
  return interest == DescriptorInterest::kRead || interest == DescriptorInterest::kReadWrite;
}
constexpr bool WatchesWriting(DescriptorInterest interest) {
  return interest == DescriptorInterest::kWrite || interest == DescriptorInterest::kReadWrite;
}

// The event loop's watch on descriptors that must never block it (the control socket and its
// clients). Readiness comes back through the loop as a message of its own, handled one at a
// time with the others; none is delivered while an exchange holds the thread.
class DescriptorWatcher {
 public:
  virtual void WatchDescriptor(WatchedHandle handle, DescriptorInterest interest) = 0;

 protected:
  ~DescriptorWatcher() = default;
};

}  // namespace orvane
