#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace orvane {

struct PortHolder {
  pid_t pid;
  std::string program;  // the process's name; empty when the system does not tell
};

// A process as a holder: its pid and name.
PortHolder DescribeProcess(pid_t pid);

// The processes that hold a device, as far as this user may look: the owner of its flock
// lock, else every process that has it open, told by the path that each descriptor's link
// names, never by a look at the file behind it (which could wait for ever on a dead mount).
// The far end of a pseudo-terminal (the program that plays the device, such as a simulated
// unit or a bridge) is the device, not a holder.
std::vector<PortHolder> FindPortHolders(const std::string& canonical_device);

// "minicom (pid 1234)", several joined by ", ".
std::string HoldersText(const std::vector<PortHolder>& holders);

}  // namespace orvane
