/*
 * Tries each handle in map order with a zero-time-out wait and returns the first that is
 * signalled, whatever its interest.
 */
#include <windows.h>

#include "tests/support/descriptor_readiness.h"

namespace orvane::test {

std::optional<WatchedHandle> FirstReadyDescriptor(
    const std::map<WatchedHandle, DescriptorInterest>& watched) {
  for (const auto& [handle, interest] : watched) {
    if (WaitForSingleObject(handle, 0) == WAIT_OBJECT_0) return handle;
  }
  return std::nullopt;
}

}  // namespace orvane::test
