#pragma once

#include <map>
#include <optional>

#include "ui/descriptor_watcher.h"

namespace orvane::test {

// The first of `watched` that can be read or written now (as its interest says), without
// waiting. Never one on Windows, where nothing is watched.
std::optional<int> FirstReadyDescriptor(const std::map<int, DescriptorInterest>& watched);

}  // namespace orvane::test
