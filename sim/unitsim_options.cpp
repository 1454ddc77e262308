#include "sim/unitsim_options.h"

#include <algorithm>
#include <vector>

#include "sim/unit_settings.h"

namespace orvane {

const std::string_view kUnitsimUsage = R"(Usage: orvane-unitsim [OPTION]...
A simulated Orvane illumination unit on a pseudo-terminal. The device's path is the first line
on standard output; a panel opens it as its serial port.

Options:
  --link PATH         also make PATH a symbolic link to the device (removed at exit)
  --log               show the traffic on standard error ("> uu" received, "< 19" sent)
  --no-stdin          never read standard input (for running in the background)
  --silent            hear nothing, answer nothing
  --delay MS          reaction time before each reply
  --split MS          send each reply in two parts, MS apart
  --line-feeds        a line feed before every byte of a reply
  --noise             junk bytes (NUL, control, 0xFF) in front of every reply
  --refuse CMD        answer CMD with "e" and ignore it (repeatable)
  --answer CMD TEXT   answer CMD with TEXT and ignore it (repeatable)
  --alarm             start with the alarm raised
  --fault             start with the shutter-home fault raised
  --warmup MS         time from lamp on to lamp ready (default 3000)
  --byte-time MS      time each reply byte takes on the line (default 1, as at 9600 baud;
                      0 sends each reply at once)
  --help              show this text
  --version           show the program's version

Lines on standard input while it runs:
  silent on|off, delay MS, split MS, line-feeds on|off, noise on|off,
  refuse CMD, accept CMD, answer CMD TEXT, answer CMD (as usual again), answer CMD "",
  alarm on|off, fault on|off, warmup MS, byte-time MS: as the flags of the same names

  status         print the unit's state on standard output
  hangup         close the line so the panel sees a hang-up, then exit
  quit           exit
A control line longer than 4096 bytes is ignored, with a message on standard error.
It runs until SIGINT, SIGTERM or SIGHUP, quit or hangup, or the end of standard input unless
--no-stdin is given. Exit status: 0 done, 1 no pseudo-terminal or link, 64 bad usage.
)";

namespace {

// A flag that sets one of the unit's settings: the setting's words are its name, the fixed
// argument if there is one, then the flag's own arguments.
struct SettingFlag {
  std::string_view flag;
  std::string_view setting;
  std::string_view fixed_argument;
  std::size_t argument_count;
};

constexpr SettingFlag kSettingFlags[] = {
    {"--silent", "silent", "on", 0},     {"--delay", "delay", "", 1},
    {"--split", "split", "", 1},         {"--line-feeds", "line-feeds", "on", 0},
    {"--noise", "noise", "on", 0},       {"--refuse", "refuse", "", 1},
    {"--answer", "answer", "", 2},       {"--alarm", "alarm", "on", 0},
    {"--fault", "fault", "on", 0},       {"--warmup", "warmup", "", 1},
    {"--byte-time", "byte-time", "", 1},
};

std::string Joined(std::span<const std::string> words) {
  std::string text;
  for (const auto& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

}  // namespace

UnitsimStart ParseUnitsimArgs(std::span<const std::string> args, UnitModel& model,
                              LineFaults& faults) {
  UnitsimStart start;
  const auto fail = [&start](std::string message) {
    start.error = std::move(message);
    return start;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const std::size_t left = args.size() - i - 1;
    if (arg == "--help" || arg == "-h") {
      start.help = true;
    } else if (arg == "--version") {
      start.version = true;
    } else if (arg == "--log") {
      start.host.log = true;
    } else if (arg == "--no-stdin") {
      start.host.read_stdin = false;
    } else if (arg == "--link") {
      if (left < 1 || args[i + 1].empty()) return fail("--link needs a path");
      start.host.link_path = args[++i];
    } else if (const auto* flag = std::ranges::find(kSettingFlags, arg, &SettingFlag::flag);
               flag != std::ranges::end(kSettingFlags)) {
      if (left < flag->argument_count) return fail(arg + " needs more arguments");
      std::vector<std::string> words{std::string(flag->setting)};
      if (!flag->fixed_argument.empty()) words.emplace_back(flag->fixed_argument);
      const auto flag_args = args.subspan(i + 1, flag->argument_count);
      words.insert(words.end(), flag_args.begin(), flag_args.end());
      i += flag->argument_count;
      if (ApplySetting(words, model, faults) != SettingResult::kApplied) {
        return fail("bad value: " + arg + " " + Joined(flag_args));
      }
    } else {
      return fail("unknown option: " + arg);
    }
  }
  return start;
}

}  // namespace orvane
