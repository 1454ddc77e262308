/*
 * Points XDG_RUNTIME_DIR at a fresh temporary folder while the object lives, then puts back the
 * earlier value, or unsets the variable when there was none.
 */
#include <stdlib.h>

#include <string>

#include "tests/support/scoped_runtime_dir.h"
#include "tests/support/temporary_folder.h"

namespace orvane::test {

struct ScopedRuntimeDir::Saved {
  TemporaryFolder dir{"scripts", "/tmp"};
  std::string value;
};

ScopedRuntimeDir::ScopedRuntimeDir() : saved_(std::make_unique<Saved>()) {
  // The old value is copied out before setenv replaces it, because the string getenv returned may
  // not outlive that call.
  if (const char* saved = std::getenv("XDG_RUNTIME_DIR")) saved_->value = saved;
  ::setenv("XDG_RUNTIME_DIR", saved_->dir.Path().c_str(), 1);
}

ScopedRuntimeDir::~ScopedRuntimeDir() {
  if (saved_->value.empty()) {
    ::unsetenv("XDG_RUNTIME_DIR");
  } else {
    ::setenv("XDG_RUNTIME_DIR", saved_->value.c_str(), 1);
  }
}

}  // namespace orvane::test
