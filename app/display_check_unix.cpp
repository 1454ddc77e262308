#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "app/display_check.h"

namespace orvane {

namespace {

std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// An X server named by DISPLAY that takes no connection (gone, or refusing us) makes the
// toolkit's X plugin abort as surely as no DISPLAY. The X library is the one that plugin
// loads, loaded here at run time so that building the panel needs nothing more; where it
// cannot be loaded, the toolkit is left to find out.
bool XServerAnswers() {
  void* const library = ::dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
  if (library == nullptr) return true;
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  const auto connect = reinterpret_cast<Connect>(::dlsym(library, "xcb_connect"));
  const auto has_error = reinterpret_cast<HasError>(::dlsym(library, "xcb_connection_has_error"));
  const auto disconnect = reinterpret_cast<Disconnect>(::dlsym(library, "xcb_disconnect"));
  bool answers = true;
  if (connect != nullptr && has_error != nullptr && disconnect != nullptr) {
    // A failed connection is an object too, to be let go like any other.
    void* const connection = connect(nullptr, nullptr);
    answers = has_error(connection) == 0;
    disconnect(connection);
  }
  ::dlclose(library);
  return answers;
}

}  // namespace

std::string MissingDisplay() {
  // Only the two plugins that draw on a desktop need one; offscreen, vnc and the rest do not.
  const std::string_view platform = Environment("QT_QPA_PLATFORM");
  const bool x_named = platform.starts_with("xcb");
  if (!platform.empty() && !x_named && !platform.starts_with("wayland")) return {};
  const bool has_x = !Environment("DISPLAY").empty();
  const bool has_wayland = !Environment("WAYLAND_DISPLAY").empty();
  if (!has_x && !has_wayland) return "neither DISPLAY nor WAYLAND_DISPLAY is set";
  // Without a choice, the toolkit takes Wayland when it is there and X otherwise.
  const bool x_used = x_named || (platform.empty() && !has_wayland);
  if (x_used && !has_x) return "QT_QPA_PLATFORM is xcb and DISPLAY is not set";
  if (x_used && !XServerAnswers()) {
    return "the X server at DISPLAY=" + std::string(Environment("DISPLAY")) + " does not answer";
  }
  return {};
}

}  // namespace orvane
