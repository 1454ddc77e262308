#pragma once

#include <sys/resource.h>

#include <vector>

#include "base/unique_fd.h"

namespace orvane::test {

// While it lives, the process can open no descriptor more, as when it has used up its
// RLIMIT_NOFILE: the numbers free below the highest open descriptor are taken, and the limit
// is lowered to just above it. A descriptor closed meanwhile is one that can be opened again.
// The limit is put back when it goes.
class NoDescriptorLeft {
 public:
  NoDescriptorLeft();
  ~NoDescriptorLeft();
  NoDescriptorLeft(const NoDescriptorLeft&) = delete;
  NoDescriptorLeft& operator=(const NoDescriptorLeft&) = delete;

 private:
  rlimit saved_{};
  std::vector<UniqueFd> fillers_;
};

}  // namespace orvane::test
