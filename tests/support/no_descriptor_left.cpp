#include "tests/support/no_descriptor_left.h"

#include <fcntl.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace orvane::test {

NoDescriptorLeft::NoDescriptorLeft() {
  ::getrlimit(RLIMIT_NOFILE, &saved_);
  int highest = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    highest = std::max(highest, std::stoi(entry.path().filename().string()));
  }
  // The listing's own descriptor may have been the highest: it is a free number now, and the
  // loop takes it with the others.
  for (;;) {
    UniqueFd filler(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (!filler.Valid() || filler.Get() > highest) break;
    fillers_.push_back(std::move(filler));
  }
  rlimit lowered = saved_;
  lowered.rlim_cur = static_cast<rlim_t>(highest) + 1;
  ::setrlimit(RLIMIT_NOFILE, &lowered);
}

NoDescriptorLeft::~NoDescriptorLeft() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

}  // namespace orvane::test
