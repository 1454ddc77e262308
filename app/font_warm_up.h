#pragma once

#include <thread>

namespace orvane {

// Reads the system's font configuration on a thread of its own while the toolkit starts. The
// toolkit reads it when the first text is measured, and reading it takes longer than all the
// rest of the toolkit's start; begun first, it overlaps that start. One file per platform says
// what there is to read.
class FontWarmUp {
 public:
  FontWarmUp();
  ~FontWarmUp() { Finish(); }
  FontWarmUp(const FontWarmUp&) = delete;
  FontWarmUp& operator=(const FontWarmUp&) = delete;

  // Waits until the configuration is read. The toolkit must not look for a font before: it
  // would read the whole configuration again rather than wait.
  void Finish() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

}  // namespace orvane
