#pragma once

#include <unistd.h>

#include "base/unique_resource.h"

namespace orvane {

struct FdTraits {
  using Value = int;
  static constexpr int Invalid() { return -1; }
  static void Release(int fd) { ::close(fd); }
};

// One POSIX file descriptor.
using UniqueFd = UniqueResource<FdTraits>;

}  // namespace orvane
