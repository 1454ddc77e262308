#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "ui/descriptor_watcher.h"

struct HWND__;

namespace orvane {

// The Win32 shell's watch on event handles: while a handle is watched, a wait of the system's
// thread pool (RegisterWaitForSingleObject, once) posts kReadyMessage to the dialog when the
// handle is signalled. A posted message reaches the dialog through whichever loop runs, the
// panel's own, a message box's or a menu's, so readiness is handled during those too; and
// none is taken while an exchange holds the thread. The wait is armed again only after the
// message has been handled, so a handle left signalled is reported once a turn, not in a
// flood.
class HandleWatch {
 public:
  static constexpr unsigned kReadyMessage = 0x8000 + 2;  // WM_APP + 2

  HandleWatch();
  // Waits for any wait still running, so that none posts after the watch has gone.
  ~HandleWatch();
  HandleWatch(const HandleWatch&) = delete;
  HandleWatch& operator=(const HandleWatch&) = delete;

  void Watch(HWND__* dialog, WatchedHandle handle, DescriptorInterest interest);
  // The handle a kReadyMessage reports, when it is still watched by the wait that posted it.
  std::optional<WatchedHandle> Fired(std::uintptr_t wparam, std::intptr_t lparam);
  // After the controller has been told: waits again when the handle is still watched.
  void Rearm(WatchedHandle handle);

  // One handle's wait; what the pool's thread is handed.
  struct Registration;

 private:
  static void Unregister(Registration& registration);
  static bool Register(Registration& registration);

  std::map<WatchedHandle, std::unique_ptr<Registration>> watched_;
  std::intptr_t next_serial_ = 1;
};

}  // namespace orvane
