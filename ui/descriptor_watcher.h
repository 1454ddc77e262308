#pragma once

namespace orvane {

// What a descriptor is watched for; kNone stops watching it.
enum class DescriptorInterest { kNone, kRead, kReadWrite };

// The event loop's watch on descriptors that must never block it (the control socket and its
// clients). Readiness comes back through the loop as a message of its own, handled one at a
// time with the others; none is delivered while an exchange holds the thread.
class DescriptorWatcher {
 public:
  virtual void WatchDescriptor(int fd, DescriptorInterest interest) = 0;

 protected:
  ~DescriptorWatcher() = default;
};

}  // namespace orvane
