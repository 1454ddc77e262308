/*
 * Maps setting names to functions that change the model or the line faults, and splits typed
 * control lines into words. ApplySetting looks the first word up in kSettings, checks the argument
 * count and calls the setting's function, which parses its value and changes nothing when the
 * value is bad. Start flags and typed lines both reach this one table.
 */
#include "sim/unit_settings.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace orvane {

namespace {

using Arguments = std::span<const std::string>;

// An hour is far beyond any time the panel waits for; larger values are typing errors.
constexpr int kMaxMs = 3'600'000;
constexpr std::string_view kBlanks = " \t\r";

std::optional<bool> OnOff(const std::string& word) {
  if (word == "on") return true;
  if (word == "off") return false;
  return std::nullopt;
}

std::optional<int> Milliseconds(const std::string& word) {
  int value = 0;
  const char* end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, value);
  // Only plain digits within 0 to kMaxMs pass: "50" gives 50, while "5ms", "3600001" and an empty
  // word give nothing.
  if (word.empty() || error != std::errc() || stop != end || value < 0 || value > kMaxMs) {
    return std::nullopt;
  }
  return value;
}

bool SetFlag(bool& flag, Arguments args) {
  // args is never empty here: ApplySetting turns down a call without arguments before any setting
  // runs.
  const auto on = OnOff(args[0]);
  if (on) flag = *on;
  return on.has_value();
}

bool SetMs(int& ms, Arguments args) {
  const auto value = Milliseconds(args[0]);
  if (value) ms = *value;
  return value.has_value();
}

bool ApplySilent(Arguments args, UnitModel&, LineFaults& faults) {
  return SetFlag(faults.silent, args);
}

bool ApplyDelay(Arguments args, UnitModel&, LineFaults& faults) {
  return SetMs(faults.delay_ms, args);
}

bool ApplySplit(Arguments args, UnitModel&, LineFaults& faults) {
  return SetMs(faults.split_ms, args);
}

bool ApplyLineFeeds(Arguments args, UnitModel&, LineFaults& faults) {
  return SetFlag(faults.line_feeds, args);
}

bool ApplyNoise(Arguments args, UnitModel&, LineFaults& faults) {
  return SetFlag(faults.noise, args);
}

bool ApplyByteTime(Arguments args, UnitModel&, LineFaults& faults) {
  return SetMs(faults.byte_time_ms, args);
}

bool ApplyRefuse(Arguments args, UnitModel& model, LineFaults&) {
  // Any text is taken as the command, an unknown one included, so these settings never report a
  // bad value.
  model.Refuse(args[0]);
  return true;
}

bool ApplyAccept(Arguments args, UnitModel& model, LineFaults&) {
  model.Accept(args[0]);
  return true;
}

// Without a text the command is answered as usual again.
bool ApplyAnswer(Arguments args, UnitModel& model, LineFaults&) {
  if (args.size() == 1) {
    model.ClearAnswer(args[0]);
  } else {
    model.SetAnswer(args[0], args[1]);
  }
  return true;
}

bool ApplyAlarm(Arguments args, UnitModel& model, LineFaults&) {
  const auto on = OnOff(args[0]);
  if (on) model.SetAlarm(*on);
  return on.has_value();
}

bool ApplyFault(Arguments args, UnitModel& model, LineFaults&) {
  const auto on = OnOff(args[0]);
  if (on) model.SetShutterHomeFault(*on);
  return on.has_value();
}

bool ApplyWarmup(Arguments args, UnitModel& model, LineFaults&) {
  const auto ms = Milliseconds(args[0]);
  if (ms) model.SetWarmupMs(*ms);
  return ms.has_value();
}

struct Setting {
  std::string_view name;
  // Every setting takes at least one.
  std::size_t max_args;
  // False when an argument is not acceptable; nothing is changed then.
  bool (*apply)(Arguments args, UnitModel& model, LineFaults& faults);
};

// answer alone takes two arguments, the command and its reply text; every other setting takes
// exactly one.
constexpr Setting kSettings[] = {
    {"silent", 1, ApplySilent},        {"delay", 1, ApplyDelay},   {"split", 1, ApplySplit},
    {"line-feeds", 1, ApplyLineFeeds}, {"noise", 1, ApplyNoise},   {"refuse", 1, ApplyRefuse},
    {"accept", 1, ApplyAccept},        {"answer", 2, ApplyAnswer}, {"alarm", 1, ApplyAlarm},
    {"fault", 1, ApplyFault},          {"warmup", 1, ApplyWarmup}, {"byte-time", 1, ApplyByteTime},
};

std::string_view Unquoted(std::string_view text) {
  // Both ends must be quotes at distinct positions, so a lone quote stays as it is and a pair of
  // quotes alone becomes empty.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

// Removes the next word from the front of line and adds it to words, if there is one.
void TakeWord(std::string_view& line, std::vector<std::string>& words) {
  const auto start = line.find_first_not_of(kBlanks);
  if (start == std::string_view::npos) {
    line = {};
    return;
  }
  line.remove_prefix(start);
  // With no blank after the word, find_first_of gives npos and the word runs to the end of the
  // line.
  const auto end = std::min(line.find_first_of(kBlanks), line.size());
  words.emplace_back(line.substr(0, end));
  line.remove_prefix(end);
}

}  // namespace

SettingResult ApplySetting(std::span<const std::string> words, UnitModel& model,
                           LineFaults& faults) {
  if (words.empty()) return SettingResult::kUnknown;
  // Names must match exactly, case included.
  const auto* setting = std::ranges::find(kSettings, words[0], &Setting::name);
  if (setting == std::ranges::end(kSettings)) return SettingResult::kUnknown;
  const Arguments args = words.subspan(1);
  // Example: "delay" alone or "delay 50 60" is a bad value, not an unknown setting.
  if (args.empty() || args.size() > setting->max_args) return SettingResult::kBadValue;
  return setting->apply(args, model, faults) ? SettingResult::kApplied : SettingResult::kBadValue;
}

std::vector<std::string> SplitControlLine(std::string_view line) {
  const auto last = line.find_last_not_of(kBlanks);
  // Trailing blanks, a carriage return included, are cut first, so a quoted rest still ends with
  // its quote.
  line = last == std::string_view::npos ? std::string_view() : line.substr(0, last + 1);
  std::vector<std::string> words;
  TakeWord(line, words);
  TakeWord(line, words);
  // After two words the line is empty or starts with the blank that ended the second; substr(1)
  // drops just that blank, so answer uu "" gives an empty third word and any further blanks stay
  // in the text.
  if (!line.empty()) words.emplace_back(Unquoted(line.substr(1)));
  return words;
}

}  // namespace orvane
