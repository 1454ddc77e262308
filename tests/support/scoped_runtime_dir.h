#pragma once

#include <memory>

namespace orvane::test {

// The user's runtime directory, a fresh one for each test, so that the panel's control socket
// lives where nothing else does. Nothing on Windows, where the socket is a pipe, named by the
// port alone.
class ScopedRuntimeDir {
 public:
  ScopedRuntimeDir();
  ~ScopedRuntimeDir();
  ScopedRuntimeDir(const ScopedRuntimeDir&) = delete;
  ScopedRuntimeDir& operator=(const ScopedRuntimeDir&) = delete;

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

}  // namespace orvane::test
