#include "link/port_name.h"

#include <algorithm>
#include <charconv>

namespace orvane {

namespace {

constexpr std::string_view kDevicePrefix = R"(\\.\)";
constexpr std::string_view kComPrefix = "COM";
constexpr int kFirstComNumber = 1;
constexpr int kLastComNumber = 255;

// ASCII only: Windows folds other letters by tables of its own, and no port needs them.
std::string UpperCase(std::string_view text) {
  std::string upper(text);
  std::ranges::transform(upper, upper.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return upper;
}

// "COMn" with n from 1 to 255 in decimal digits alone, no sign, blank or leading zero.
bool IsComName(std::string_view upper) {
  if (!upper.starts_with(kComPrefix)) return false;
  const std::string_view digits = upper.substr(kComPrefix.size());
  if (digits.empty() || digits.front() == '0') return false;
  int number = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, number);
  return error == std::errc() && stop == end && number >= kFirstComNumber &&
         number <= kLastComNumber;
}

}  // namespace

std::optional<std::string> CanonicalWindowsPortName(std::string_view name) {
  const bool prefixed = name.starts_with(kDevicePrefix);
  const std::string upper = UpperCase(prefixed ? name.substr(kDevicePrefix.size()) : name);
  if (IsComName(upper)) return upper;
  if (!prefixed && upper == kSimulatedPortName) return upper;
  return std::nullopt;
}

bool IsSimulatedPortName(std::string_view name) {
  return CanonicalWindowsPortName(name) == kSimulatedPortName;
}

std::string NotAWindowsPortName(std::string_view name) {
  // Appended, not added up: g++ 12 at -O3 warns of a string added to a literal (-Wrestrict).
  std::string message = "'";
  message.append(name);
  message.append(
      "' is not a port: a port is COM1 to COM255 (or \\\\.\\COMn), or SIM for the panel's "
      "simulated unit");
  return message;
}

}  // namespace orvane
