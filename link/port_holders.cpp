#include "link/port_holders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>

#include "base/unique_fd.h"

namespace orvane {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPtySlavePrefix = "/dev/pts/";
constexpr std::string_view kPtyIndexField = "tty-index:";

std::optional<long> NumberIn(std::string_view text) {
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The number of a pseudo-terminal's device, /dev/pts/N; nothing for any other device.
std::optional<long> PtyIndex(std::string_view canonical_device) {
  if (!canonical_device.starts_with(kPtySlavePrefix)) return std::nullopt;
  return NumberIn(canonical_device.substr(kPtySlavePrefix.size()));
}

std::vector<pid_t> Processes() {
  std::vector<pid_t> pids;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    if (const auto pid = NumberIn(entry.path().filename().native())) {
      pids.push_back(static_cast<pid_t>(*pid));
    }
  }
  return pids;
}

// The flock table: "1: FLOCK  ADVISORY  WRITE 1234 00:1a:3 0 EOF", device numbers in hex.
// Waiters ("1: -> FLOCK ...") hold nothing.
std::vector<pid_t> FlockOwners(const struct stat& device) {
  std::vector<pid_t> owners;
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string id, kind, mode, access, where;
    long pid = 0;
    if (!(fields >> id >> kind >> mode >> access >> pid >> where) || kind != "FLOCK") continue;
    unsigned major_number = 0, minor_number = 0;
    unsigned long inode = 0;
    if (std::sscanf(where.c_str(), "%x:%x:%lu", &major_number, &minor_number, &inode) != 3) {
      continue;
    }
    if (makedev(major_number, minor_number) == device.st_dev && inode == device.st_ino && pid > 0) {
      owners.push_back(static_cast<pid_t>(pid));
    }
  }
  return owners;
}

// Where a descriptor leads, as the kernel spells it, read from its link under /proc without
// following it: a look at the file itself could wait for ever on a mount whose server has gone.
std::string LinkTarget(const fs::path& fd_link) {
  std::error_code error;
  return fs::read_symlink(fd_link, error).native();
}

bool IsPtyMasterOf(const std::string& target, const fs::path& fdinfo, long pty_index) {
  if (!target.ends_with("ptmx")) return false;
  std::ifstream info(fdinfo);
  for (std::string line; std::getline(info, line);) {
    if (!line.starts_with(kPtyIndexField)) continue;
    std::string_view value = std::string_view(line).substr(kPtyIndexField.size());
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
      value.remove_prefix(1);
    return NumberIn(value) == pty_index;
  }
  return false;
}

struct OpenFiles {
  bool device = false;
  bool far_end = false;
};

// What one process has open of the device, named `device_path` as its descriptors' links name
// it, as far as its descriptors may be looked at.
OpenFiles OpenFilesOf(pid_t pid, const std::string& device_path, std::optional<long> pty_index) {
  OpenFiles open;
  const fs::path process = fs::path("/proc") / std::to_string(pid);
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(process / "fd", error)) {
    const std::string target = LinkTarget(entry.path());
    if (target == device_path) {
      open.device = true;
    } else if (pty_index &&
               IsPtyMasterOf(target, process / "fdinfo" / entry.path().filename(), *pty_index)) {
      open.far_end = true;
    }
  }
  return open;
}

// The device's path as the kernel spells it in every descriptor's link, read from a
// descriptor of our own opened for its name only (O_PATH reaches neither the driver nor the
// line); empty when the device cannot be looked at or is no character device.
std::string KernelSpelling(const std::string& canonical_device, struct stat& device) {
  const UniqueFd node(::open(canonical_device.c_str(), O_PATH | O_CLOEXEC));
  if (!node.Valid() || ::fstat(node.Get(), &device) != 0 || !S_ISCHR(device.st_mode)) return {};
  return LinkTarget(fs::path("/proc/self/fd") / std::to_string(node.Get()));
}

}  // namespace

PortHolder DescribeProcess(pid_t pid) {
  std::ifstream comm(fs::path("/proc") / std::to_string(pid) / "comm");
  std::string name;
  std::getline(comm, name);
  return {pid, name};
}

std::vector<PortHolder> FindPortHolders(const std::string& canonical_device) {
  struct stat device {};
  // The descriptor that spelt it is closed again, so it is not taken for a holder's. A link
  // that cannot be read reads as empty, which an empty spelling would match.
  const std::string device_path = KernelSpelling(canonical_device, device);
  if (device_path.empty()) return {};
  std::vector<PortHolder> holders;
  for (const pid_t pid : FlockOwners(device)) holders.push_back(DescribeProcess(pid));
  if (!holders.empty()) return holders;

  const std::optional<long> pty_index = PtyIndex(canonical_device);
  for (const pid_t pid : Processes()) {
    const OpenFiles open = OpenFilesOf(pid, device_path, pty_index);
    if (open.device && !open.far_end) holders.push_back(DescribeProcess(pid));
  }
  return holders;
}

std::string HoldersText(const std::vector<PortHolder>& holders) {
  std::string text;
  for (const auto& holder : holders) {
    if (!text.empty()) text += ", ";
    text += (holder.program.empty() ? std::string("a program") : holder.program) + " (pid " +
            std::to_string(holder.pid) + ")";
  }
  return text;
}

}  // namespace orvane
