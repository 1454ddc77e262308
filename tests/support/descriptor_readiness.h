#pragma once

#include <map>
#include <optional>

#include "ui/descriptor_watcher.h"

namespace orvane::test {

// The first of `watched` that can be read or written now (as its interest says), without
// waiting; on Windows, an event that is signalled.
std::optional<WatchedHandle> FirstReadyDescriptor(
    const std::map<WatchedHandle, DescriptorInterest>& watched);

}  // namespace orvane::test
