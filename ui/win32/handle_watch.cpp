#include "ui/win32/handle_watch.h"

#include <windows.h>

namespace orvane {

static_assert(HandleWatch::kReadyMessage == WM_APP + 2);

struct HandleWatch::Registration {
  HWND dialog;
  HANDLE handle;
  // Tells this wait's message from one a former wait on the same handle value posted.
  std::intptr_t serial;
  HANDLE wait = nullptr;
};

namespace {

// On a thread of the pool: only posts, so that unregistering, which waits for it, is quick.
void CALLBACK PostReady(void* context, BOOLEAN) {
  const auto* registration = static_cast<const HandleWatch::Registration*>(context);
  PostMessageW(registration->dialog, HandleWatch::kReadyMessage,
               reinterpret_cast<WPARAM>(registration->handle), registration->serial);
}

}  // namespace

HandleWatch::HandleWatch() = default;

HandleWatch::~HandleWatch() {
  for (auto& [handle, registration] : watched_) Unregister(*registration);
}

void HandleWatch::Watch(HWND dialog, WatchedHandle handle, DescriptorInterest interest) {
  const auto found = watched_.find(handle);
  if (interest == DescriptorInterest::kNone) {
    if (found == watched_.end()) return;
    Unregister(*found->second);
    watched_.erase(found);
    return;
  }
  if (found != watched_.end()) return;
  auto registration = std::make_unique<Registration>(
      Registration{.dialog = dialog, .handle = handle, .serial = next_serial_++});
  if (Register(*registration)) watched_.emplace(handle, std::move(registration));
}

std::optional<WatchedHandle> HandleWatch::Fired(std::uintptr_t wparam, std::intptr_t lparam) {
  const auto found = watched_.find(reinterpret_cast<HANDLE>(wparam));
  if (found == watched_.end() || found->second->serial != lparam) return std::nullopt;
  // A wait that runs once has ended; it is let go now, and a new one armed after delivery.
  Unregister(*found->second);
  return found->first;
}

void HandleWatch::Rearm(WatchedHandle handle) {
  const auto found = watched_.find(handle);
  if (found == watched_.end() || found->second->wait != nullptr) return;
  found->second->serial = next_serial_++;
  if (!Register(*found->second)) watched_.erase(found);
}

bool HandleWatch::Register(Registration& registration) {
  return RegisterWaitForSingleObject(&registration.wait, registration.handle, &PostReady,
                                     &registration, INFINITE,
                                     WT_EXECUTEONLYONCE | WT_EXECUTEINWAITTHREAD) != FALSE;
}

void HandleWatch::Unregister(Registration& registration) {
  if (registration.wait == nullptr) return;
  UnregisterWaitEx(registration.wait, INVALID_HANDLE_VALUE);
  registration.wait = nullptr;
}

}  // namespace orvane
