/*
 * Simulates the unit behind its command replies. Answer first lets time pass, then checks refused
 * and fixed answers, then dispatches through Act to one handler per command. Settle applies what
 * time alone changes, both when time passes and after each command. The handlers, the getters and
 * Status all share the model's fields.
 */
#include "sim/unit_model.h"

#include <charconv>

#include "link/command_set.h"
#include "link/status_bits.h"

namespace orvane {

namespace {

constexpr std::string_view kAcknowledge = "";
constexpr std::string_view kRefusal = "e";
constexpr std::int64_t kMsPerHour = 3'600'000;
constexpr int kMaxIntensity = 4;
constexpr int kMinExposureTenths = 2;
constexpr int kMaxExposureTenths = 9999;
constexpr std::size_t kExposureDigits = 4;
constexpr std::int64_t kMsPerTenth = 100;

// The value of a text made only of decimal digits; nothing for anything else, a sign included.
std::optional<int> DigitsValue(std::string_view text) {
  int value = 0;
  // from_chars takes a leading minus, so it is rejected separately; too large a value fails as out
  // of range, and trailing characters such as in "12a" leave end short of the text's end.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || text.front() == '-' || error != std::errc() ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::string UnitModel::Answer(std::string_view command, std::int64_t now_ms) {
  // Time passes before the command is judged, so a lamp whose warm-up ended before this command
  // already counts as ready.
  AdvanceTo(now_ms);
  // The refusal is checked first, so it wins over a fixed answer; both skip Act and Settle,
  // leaving the state as it was.
  if (refused_.contains(command)) return std::string(kRefusal);
  if (const auto fixed = answers_.find(command); fixed != answers_.end()) return fixed->second;
  std::string reply = Act(command);
  // Settling again after acting lets changes due at once take effect, such as a lamp switched on
  // with a warm-up of 0, which is then ready straight away.
  Settle();
  return reply;
}

void UnitModel::AdvanceTo(std::int64_t now_ms) {
  // An earlier or equal time changes nothing, so the model's clock never goes back.
  if (now_ms <= now_ms_) return;
  // Burn time counts only while the lamp is on; LampHours adds whole hours of it, so 3,600,000 ms
  // adds one hour and 3,599,999 ms adds nothing.
  if (lamp_on_) lamp_burn_ms_ += now_ms - now_ms_;
  now_ms_ = now_ms;
  Settle();
}

void UnitModel::SetLampHours(int hours) {
  lamp_hours_ = hours;
  lamp_burn_ms_ = 0;
}

void UnitModel::SetAnswer(const std::string& command, std::string reply) {
  answers_.insert_or_assign(command, std::move(reply));
}

int UnitModel::LampHours() const {
  return lamp_hours_ + static_cast<int>(lamp_burn_ms_ / kMsPerHour);
}

int UnitModel::Status() const {
  const auto bit = [](bool on, int position) { return on ? 1 << position : 0; };
  return bit(alarm_, kStatusAlarm) | bit(lamp_on_, kStatusLamp) |
         bit(shutter_open_, kStatusShutter) | bit(shutter_home_fault_, kStatusShutterHome) |
         bit(lamp_ready_, kStatusLampReady) | bit(locked_, kStatusLock);
}

std::string UnitModel::Act(std::string_view command) {
  struct FixedCommand {
    std::string_view text;
    std::string (UnitModel::*act)();
  };
  // Exact texts are tried before the prefix commands, so a fixed command that begins with a
  // setter's prefix is still taken as the fixed command.
  static constexpr FixedCommand kFixedCommands[] = {
      {kCmdStartSession, &UnitModel::StartSession},
      {kCmdInit, &UnitModel::Lock},
      {kCmdEndSession, &UnitModel::Unlock},
      {kCmdStatus, &UnitModel::ReportStatus},
      {kCmdLampHours, &UnitModel::ReportLampHours},
      {kCmdVersion, &UnitModel::ReportVersion},
      {kCmdClearAlarm, &UnitModel::ClearAlarm},
      {kCmdLampOn, &UnitModel::SwitchLampOn},
      {kCmdLampOff, &UnitModel::SwitchLampOff},
      {kCmdIntensityQuery, &UnitModel::ReportIntensity},
      {kCmdExposureQuery, &UnitModel::ReportExposure},
      {kCmdShutterOpen, &UnitModel::OpenShutter},
      {kCmdShutterOpenTimed, &UnitModel::OpenShutterTimed},
      {kCmdShutterClose, &UnitModel::CloseShutter},
  };
  for (const auto& fixed : kFixedCommands) {
    if (fixed.text == command) return (this->*fixed.act)();
  }
  // The setter gets the command without its first character; any text matched by nothing here is
  // refused.
  if (command.starts_with(kCmdIntensitySetPrefix)) return SetIntensity(command.substr(1));
  if (command.starts_with(kCmdExposureSetPrefix)) return SetExposure(command.substr(1));
  return std::string(kRefusal);
}

void UnitModel::Settle() {
  // Readiness is judged against the current warm-up setting, so changing it during a warm-up moves
  // the moment the lamp gets ready.
  if (lamp_on_ && !lamp_ready_ && now_ms_ - lamp_on_since_ms_ >= warmup_ms_) lamp_ready_ = true;
  if (shutter_closes_at_ms_ && now_ms_ >= *shutter_closes_at_ms_) {
    shutter_open_ = false;
    shutter_closes_at_ms_.reset();
  }
}

std::string UnitModel::StartSession() { return std::string(kAcknowledge); }

std::string UnitModel::Lock() {
  locked_ = true;
  return std::string(kAcknowledge);
}

std::string UnitModel::Unlock() {
  locked_ = false;
  return std::string(kAcknowledge);
}

std::string UnitModel::ReportStatus() { return std::to_string(Status()); }

std::string UnitModel::ReportLampHours() { return std::to_string(LampHours()); }

std::string UnitModel::ReportVersion() { return std::to_string(version_); }

// The panel only needs a data line here; the unit reports the alarm as it is now: clear.
std::string UnitModel::ClearAlarm() {
  alarm_ = false;
  return "0";
}

// Switching on a lamp that burns already does not restart its warm-up.
std::string UnitModel::SwitchLampOn() {
  if (!lamp_on_) {
    lamp_on_ = true;
    lamp_ready_ = false;
    lamp_on_since_ms_ = now_ms_;
  }
  return std::string(kAcknowledge);
}

// The shutter never stays open on a dark lamp.
std::string UnitModel::SwitchLampOff() {
  lamp_on_ = false;
  lamp_ready_ = false;
  return CloseShutter();
}

std::string UnitModel::ReportIntensity() { return std::to_string(intensity_); }

std::string UnitModel::ReportExposure() { return std::to_string(exposure_tenths_); }

// A plain open also turns a running timed exposure into a plain one.
std::string UnitModel::OpenShutter() {
  if (!ShutterMayOpen()) return std::string(kRefusal);
  shutter_open_ = true;
  shutter_closes_at_ms_.reset();
  return std::string(kAcknowledge);
}

// Opening again during a timed exposure starts its time afresh.
std::string UnitModel::OpenShutterTimed() {
  if (!ShutterMayOpen()) return std::string(kRefusal);
  shutter_open_ = true;
  // Example: 125 tenths, opened at 1000 ms, closes at 13,500 ms.
  shutter_closes_at_ms_ = now_ms_ + exposure_tenths_ * kMsPerTenth;
  return std::string(kAcknowledge);
}

std::string UnitModel::CloseShutter() {
  shutter_open_ = false;
  shutter_closes_at_ms_.reset();
  return std::string(kAcknowledge);
}

std::string UnitModel::SetIntensity(std::string_view digit) {
  const auto level = DigitsValue(digit);
  // Exactly one digit from 0 to 4; 0 is accepted but then keeps the shutter from opening.
  if (digit.size() != 1 || !level || *level > kMaxIntensity) return std::string(kRefusal);
  intensity_ = *level;
  return std::string(kAcknowledge);
}

std::string UnitModel::SetExposure(std::string_view digits) {
  const auto tenths = DigitsValue(digits);
  // Exactly four digits within 2 to 9999 tenths: "0125" sets 12.5 seconds, while "125" and "0001"
  // are refused.
  if (digits.size() != kExposureDigits || !tenths || *tenths < kMinExposureTenths ||
      *tenths > kMaxExposureTenths) {
    return std::string(kRefusal);
  }
  exposure_tenths_ = *tenths;
  return std::string(kAcknowledge);
}

bool UnitModel::ShutterMayOpen() const {
  // The lock plays no part here: a locked unit still opens its shutter.
  return lamp_ready_ && intensity_ > 0 && !shutter_home_fault_;
}

}  // namespace orvane
