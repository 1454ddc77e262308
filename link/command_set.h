#pragma once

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

}  // namespace orvane
