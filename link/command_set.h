#pragma once

#include <cstddef>
#include <string_view>

namespace orvane {

// The commands the unit understands. Intensity and exposure setters carry their argument in
// the text ("i" and one digit, "c" and four digits).
inline constexpr std::string_view kCmdStartSession = "tt";
inline constexpr std::string_view kCmdInit = "ll";
inline constexpr std::string_view kCmdStatus = "uu";
inline constexpr std::string_view kCmdLampHours = "hh";
inline constexpr std::string_view kCmdVersion = "vv";
inline constexpr std::string_view kCmdClearAlarm = "aa";
inline constexpr std::string_view kCmdLampOn = "bb";
inline constexpr std::string_view kCmdLampOff = "ss";
inline constexpr std::string_view kCmdIntensityQuery = "ii";
inline constexpr std::string_view kCmdShutterOpen = "mm";
inline constexpr std::string_view kCmdShutterOpenTimed = "oo";
inline constexpr std::string_view kCmdShutterClose = "zz";
inline constexpr std::string_view kCmdExposureQuery = "cc";
inline constexpr std::string_view kCmdEndSession = "nn";

inline constexpr char kCmdIntensitySetPrefix = 'i';
inline constexpr char kCmdExposureSetPrefix = 'c';

// What a command does to what the panel shows of the unit.
enum class CommandRole {
  kSession,            // starts, prepares or ends the session, which the panel owns
  kQuery,              // only reads: the panel's picture of the unit stays true
  kChangesUnit,        // may change the unit's status bits in no way of its own
  kLampOn,             // starts the lamp's warm-up
  kLampOff,            // puts the lamp out
  kOpensShutter,       // opens the shutter until it is closed
  kOpensShutterTimed,  // opens the shutter for the unit's exposure time
  kClosesShutter,      // closes the shutter
  kSetsIntensity,      // "i" and a digit
  kSetsExposure,       // "c" and four digits
};

struct CommandRoleEntry {
  std::string_view command;
  CommandRole role;
};

inline constexpr CommandRoleEntry kCommandRoles[] = {
    {kCmdStartSession, CommandRole::kSession},
    {kCmdInit, CommandRole::kSession},
    {kCmdEndSession, CommandRole::kSession},
    {kCmdStatus, CommandRole::kQuery},
    {kCmdLampHours, CommandRole::kQuery},
    {kCmdVersion, CommandRole::kQuery},
    {kCmdIntensityQuery, CommandRole::kQuery},
    {kCmdExposureQuery, CommandRole::kQuery},
    {kCmdClearAlarm, CommandRole::kChangesUnit},
    {kCmdLampOn, CommandRole::kLampOn},
    {kCmdLampOff, CommandRole::kLampOff},
    {kCmdShutterOpen, CommandRole::kOpensShutter},
    {kCmdShutterOpenTimed, CommandRole::kOpensShutterTimed},
    {kCmdShutterClose, CommandRole::kClosesShutter},
};

// The role of any command text. The setters are known by their form; a text the table does
// not know may still change the unit, so it counts as one that does.
constexpr CommandRole RoleOfCommand(std::string_view command) {
  for (const CommandRoleEntry& entry : kCommandRoles) {
    if (entry.command == command) return entry.role;
  }
  const auto digits = [&command](std::size_t count) {
    if (command.size() != count + 1) return false;
    for (const char c : command.substr(1)) {
      if (c < '0' || c > '9') return false;
    }
    return true;
  };
  if (command.starts_with(kCmdIntensitySetPrefix) && digits(1)) return CommandRole::kSetsIntensity;
  if (command.starts_with(kCmdExposureSetPrefix) && digits(4)) return CommandRole::kSetsExposure;
  return CommandRole::kChangesUnit;
}

}  // namespace orvane
