#pragma once

#include <system_error>
#include <thread>

namespace orvane {

// Work the toolkit would do on the main thread, waiting, when it first needs it, begun on a
// thread of its own so that it overlaps the rest of the start. One file per platform says what
// there is to do.
class WarmUp {
 public:
  using Work = void (*)();

  // Nothing runs when there is no work; where no thread can be had, the work is done at once.
  explicit WarmUp(Work work) {
    if (work == nullptr) return;
    try {
      thread_ = std::thread(work);
    } catch (const std::system_error&) {
      work();
    }
  }
  ~WarmUp() { Finish(); }
  WarmUp(const WarmUp&) = delete;
  WarmUp& operator=(const WarmUp&) = delete;

  // Waits until the work is done.
  void Finish() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

// Reads the system's font configuration, which the toolkit reads when the first text is
// measured and which takes longer than all the rest of the toolkit's start. Begun before the
// toolkit starts; it must be finished before the first font is looked for, or the toolkit
// reads the whole configuration again rather than wait.
WarmUp::Work FontConfigurationReading();

// Connects to the desktop's session bus, which the toolkit's accessibility bridge connects to,
// waiting, as the first control is made. Where the environment names no bus, the bus library
// first asks dbus-launch for the display's, which alone takes longer than building the panel.
// Begun once the toolkit has started, as the connection belongs to it.
WarmUp::Work SessionBusConnecting();

}  // namespace orvane
