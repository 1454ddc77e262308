/*
 * Polls every watched descriptor once with a zero time-out and returns the first, in map order,
 * with any returned event, so a hang-up or error also counts as ready.
 */
#include <poll.h>

#include <vector>

#include "tests/support/descriptor_readiness.h"

namespace orvane::test {

std::optional<WatchedHandle> FirstReadyDescriptor(
    const std::map<WatchedHandle, DescriptorInterest>& watched) {
  std::vector<pollfd> polled;
  for (const auto& [fd, interest] : watched) {
    const short events = static_cast<short>((WatchesReading(interest) ? POLLIN : 0) |
                                            (WatchesWriting(interest) ? POLLOUT : 0));
    polled.push_back({.fd = fd, .events = events, .revents = 0});
  }
  // An empty map, nothing ready or a failing poll all give nothing.
  if (polled.empty() || ::poll(polled.data(), polled.size(), 0) <= 0) return std::nullopt;
  for (const pollfd& entry : polled) {
    if (entry.revents != 0) return entry.fd;
  }
  return std::nullopt;
}

}  // namespace orvane::test
