#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace orvane {

// The illumination unit's behaviour behind its serial line: lamp, shutter, intensity, exposure
// timer, lamp hours, alarm and front-panel lock. Pure logic: time comes in with every call, in
// monotonic milliseconds, and only moves forward (an earlier time is taken as the latest one).
//
// Replies are the line's text without its carriage return: "" acknowledges, "e" refuses, and
// anything else is data, normally a decimal number.
class UnitModel {
 public:
  static constexpr std::int64_t kDefaultWarmupMs = 3000;
  static constexpr int kDefaultLampHours = 1234;
  static constexpr int kDefaultVersion = 23;
  static constexpr int kDefaultIntensity = 3;
  static constexpr int kDefaultExposureTenths = 125;

  // The unit's answer to one command line, after it has acted on it.
  std::string Answer(std::string_view command, std::int64_t now_ms);

  // Lets time pass without a command: the lamp gets ready, a timed exposure ends.
  void AdvanceTo(std::int64_t now_ms);

  // Conditions that the unit raises on its own; "aa" also clears the alarm.
  void SetAlarm(bool on) { alarm_ = on; }
  void SetShutterHomeFault(bool on) { shutter_home_fault_ = on; }
  // Applies from the next moment the lamp's readiness is judged, also to a lamp warming up.
  void SetWarmupMs(std::int64_t ms) { warmup_ms_ = ms; }
  // Any value, also ones a real unit would never report, so that the panel's checks can be
  // exercised. The hours then grow from this value while the lamp burns.
  void SetLampHours(int hours);
  void SetVersion(int version) { version_ = version; }

  // From now on the command (its exact text) gets this reply and does nothing else.
  void SetAnswer(const std::string& command, std::string reply);
  void ClearAnswer(const std::string& command) { answers_.erase(command); }
  // From now on the command is refused and does nothing; this wins over SetAnswer.
  void Refuse(const std::string& command) { refused_.insert(command); }
  void Accept(const std::string& command) { refused_.erase(command); }

  bool LampOn() const { return lamp_on_; }
  bool LampReady() const { return lamp_ready_; }
  bool ShutterOpen() const { return shutter_open_; }
  // A timed exposure is running: the unit will close the shutter by itself.
  bool ExposureRunning() const { return shutter_closes_at_ms_.has_value(); }
  int Intensity() const { return intensity_; }
  int ExposureTenths() const { return exposure_tenths_; }
  bool Locked() const { return locked_; }
  bool Alarm() const { return alarm_; }
  bool ShutterHomeFault() const { return shutter_home_fault_; }
  int LampHours() const;
  int Version() const { return version_; }
  // The "uu" value.
  int Status() const;

 private:
  std::string Act(std::string_view command);
  // Applies what time alone changes: the lamp gets ready, a timed exposure ends.
  void Settle();
  std::string StartSession();
  std::string Lock();
  std::string Unlock();
  std::string ReportStatus();
  std::string ReportLampHours();
  std::string ReportVersion();
  std::string ClearAlarm();
  std::string SwitchLampOn();
  std::string SwitchLampOff();
  std::string ReportIntensity();
  std::string ReportExposure();
  std::string OpenShutter();
  std::string OpenShutterTimed();
  std::string CloseShutter();
  std::string SetIntensity(std::string_view command);
  std::string SetExposure(std::string_view command);
  bool ShutterMayOpen() const;

  std::int64_t now_ms_ = 0;
  std::int64_t warmup_ms_ = kDefaultWarmupMs;
  bool lamp_on_ = false;
  bool lamp_ready_ = false;
  std::int64_t lamp_on_since_ms_ = 0;
  int lamp_hours_ = kDefaultLampHours;
  std::int64_t lamp_burn_ms_ = 0;  // since lamp_hours_ was last set
  int version_ = kDefaultVersion;
  bool shutter_open_ = false;
  std::optional<std::int64_t> shutter_closes_at_ms_;
  int intensity_ = kDefaultIntensity;
  int exposure_tenths_ = kDefaultExposureTenths;
  bool locked_ = false;
  bool alarm_ = false;
  bool shutter_home_fault_ = false;
  std::map<std::string, std::string, std::less<>> answers_;
  std::set<std::string, std::less<>> refused_;
};

}  // namespace orvane
