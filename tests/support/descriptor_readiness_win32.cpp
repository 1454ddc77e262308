#include "tests/support/descriptor_readiness.h"

namespace orvane::test {

std::optional<int> FirstReadyDescriptor(const std::map<int, DescriptorInterest>&) {
  return std::nullopt;
}

}  // namespace orvane::test
