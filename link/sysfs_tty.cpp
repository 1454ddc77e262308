#include "link/sysfs_tty.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace orvane {

namespace {

namespace fs = std::filesystem;

// Listing order of the kinds; any other name with a device behind it comes after these.
constexpr std::string_view kKindPrefixes[] = {"ttyUSB", "ttyACM", "ttyS"};
constexpr std::string_view kUartPrefix = "ttyS";
// A USB serial tty sits at most this far below the USB device that carries the product name.
constexpr int kProductSearchDepth = 3;
constexpr std::string_view kSerialCoreBus = "serial-base";
// The serial core's port type of a slot with no chip behind it (PORT_UNKNOWN).
constexpr std::string_view kNoChipType = "0";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The prefix followed by a number, so that "ttySAC0" is not taken for a "ttyS" port.
bool IsOfKind(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return false;
  return std::all_of(name.begin() + prefix.size(), name.end(), IsDigit);
}

std::size_t KindRank(std::string_view name) {
  const std::size_t count = std::size(kKindPrefixes);
  for (std::size_t rank = 0; rank < count; ++rank) {
    if (IsOfKind(name, kKindPrefixes[rank])) return rank;
  }
  return count;
}

std::string_view TakeRun(std::string_view& text) {
  const bool digits = IsDigit(text.front());
  std::size_t length = 1;
  while (length < text.size() && IsDigit(text[length]) == digits) ++length;
  const std::string_view run = text.substr(0, length);
  text.remove_prefix(length);
  return run;
}

// Compares runs of digits by value, so ttyS2 comes before ttyS10.
bool NaturalLess(std::string_view a, std::string_view b) {
  while (!a.empty() && !b.empty()) {
    const std::string_view run_a = TakeRun(a);
    const std::string_view run_b = TakeRun(b);
    if (IsDigit(run_a.front()) && IsDigit(run_b.front())) {
      const auto value_a = run_a.substr(std::min(run_a.find_first_not_of('0'), run_a.size()));
      const auto value_b = run_b.substr(std::min(run_b.find_first_not_of('0'), run_b.size()));
      if (value_a.size() != value_b.size()) return value_a.size() < value_b.size();
      if (value_a != value_b) return value_a < value_b;
    } else if (run_a != run_b) {
      return run_a < run_b;
    }
  }
  return a.size() < b.size();
}

bool ListedBefore(const std::string& a, const std::string& b) {
  const std::size_t rank_a = KindRank(a);
  const std::size_t rank_b = KindRank(b);
  if (rank_a != rank_b) return rank_a < rank_b;
  if (NaturalLess(a, b)) return true;
  // ttyS02 and ttyS2 have the same number; their names still give them a fixed order.
  return !NaturalLess(b, a) && a < b;
}

std::string FirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

std::string LinkName(const fs::path& link) {
  std::error_code error;
  const fs::path target = fs::read_symlink(link, error);
  return error ? std::string() : target.filename().string();
}

std::string ProductName(fs::path device) {
  for (int depth = 0; depth <= kProductSearchDepth && device.has_relative_path(); ++depth) {
    std::string product = FirstLine(device / "product");
    if (!product.empty()) return product;
    device = device.parent_path();
  }
  return {};
}

// Since Linux 6.5 the serial core hangs its own port and controller devices between the tty
// and the hardware; the driver worth naming is the hardware's.
std::string DriverName(fs::path device) {
  while (device.has_relative_path() && LinkName(device / "subsystem") == kSerialCoreBus) {
    device = device.parent_path();
  }
  return LinkName(device / "driver");
}

std::string Description(const fs::path& tty_dir) {
  std::error_code error;
  const fs::path device = fs::canonical(tty_dir / "device", error);
  if (error) return {};
  std::string product = ProductName(device);
  return product.empty() ? DriverName(device) : product;
}

}  // namespace

std::vector<PortInfo> ListTtyCandidates(const fs::path& tty_class_dir) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(tty_class_dir, error)) {
    // Consoles and pseudo-terminals are virtual: only real serial drivers link a device.
    if (!fs::exists(entry.path() / "device", error)) continue;
    const std::string name = entry.path().filename().string();
    if (IsOfKind(name, kUartPrefix) && FirstLine(entry.path() / "type") == kNoChipType) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end(), ListedBefore);
  std::vector<PortInfo> candidates;
  for (const auto& name : names) {
    candidates.push_back({"/dev/" + name, Description(tty_class_dir / name)});
  }
  return candidates;
}

}  // namespace orvane
