/*
 * Lets UniqueResource own one Win32 handle: INVALID_HANDLE_VALUE counts as empty, and any other
 * value is closed with CloseHandle.
 */
#pragma once

#include <windows.h>

#include "base/unique_resource.h"

namespace orvane {

struct HandleTraits {
  using Value = HANDLE;
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static void Release(HANDLE handle) { ::CloseHandle(handle); }
};

// One Win32 handle.
using UniqueHandle = UniqueResource<HandleTraits>;

}  // namespace orvane
