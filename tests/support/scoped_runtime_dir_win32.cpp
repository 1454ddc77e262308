/*
 * On Windows nothing changes: the object holds no state and touches no environment.
 */
#include "tests/support/scoped_runtime_dir.h"

namespace orvane::test {

struct ScopedRuntimeDir::Saved {};

ScopedRuntimeDir::ScopedRuntimeDir() = default;
ScopedRuntimeDir::~ScopedRuntimeDir() = default;

}  // namespace orvane::test
