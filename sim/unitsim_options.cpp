/*
 * Holds the program's help text and turns its command line into a UnitsimStart, applying unit
 * settings to the model and faults while parsing. Each entry of kSettingFlags becomes a CLI11 flag
 * or option whose callback builds the words of a control line and hands them to ApplySetting, so
 * flags and typed lines share one set of rules. Host options, the link path, logging and reading
 * stdin, are only recorded in the result.
 */
#include "sim/unitsim_options.h"

#include <vector>

#include "base/command_line.h"
#include "sim/unit_settings.h"

namespace orvane {

// The option list repeats kSettingFlags by hand, so a new setting flag needs its line here as
// well.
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
A value may also follow its option after an equals sign: --delay=40, --link=/tmp/orvane.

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
  // Given before the flag's own arguments; the flags that take none pass "on" here.
  std::string_view fixed_argument;
  // How many values must follow the flag; CLI11 is told this through type_size.
  int argument_count;
  std::string_view argument_names;  // as --help shows them
};

// --answer always takes both CMD and TEXT, so the flag can set an answer but never clear one.
constexpr SettingFlag kSettingFlags[] = {
    {"--silent", "silent", "on", 0, ""},       {"--delay", "delay", "", 1, "MS"},
    {"--split", "split", "", 1, "MS"},         {"--line-feeds", "line-feeds", "on", 0, ""},
    {"--noise", "noise", "on", 0, ""},         {"--refuse", "refuse", "", 1, "CMD"},
    {"--answer", "answer", "", 2, "CMD TEXT"}, {"--alarm", "alarm", "on", 0, ""},
    {"--fault", "fault", "on", 0, ""},         {"--warmup", "warmup", "", 1, "MS"},
    {"--byte-time", "byte-time", "", 1, "MS"},
};

}  // namespace

UnitsimStart ParseUnitsimArgs(std::span<const std::string> args, UnitModel& model,
                              LineFaults& faults) {
  UnitsimStart start;
  bool no_stdin = false;
  CLI::App app;
  app.set_help_flag();  // the help is kUnitsimUsage, not CLI11's
  app.add_flag("-h,--help", start.help);
  app.add_flag("--version", start.version);
  app.add_flag("--log", start.host.log);
  app.add_flag("--no-stdin", no_stdin);
  app.add_option("--link", start.host.link_path)->type_name("PATH")->check(PathValue("path"));
  for (const SettingFlag& flag : kSettingFlags) {
    // flag is copied into the callback, while model and faults are captured by reference and must
    // outlive the parse.
    const auto apply = [&model, &faults, flag](const std::vector<std::string>& arguments) {
      std::vector<std::string> words{std::string(flag.setting)};
      if (!flag.fixed_argument.empty()) words.emplace_back(flag.fixed_argument);
      words.insert(words.end(), arguments.begin(), arguments.end());
      // For options the result tells CLI11 whether the values were taken; ApplySetting changes
      // nothing on a bad value.
      return ApplySetting(words, model, faults) == SettingResult::kApplied;
    };
    const std::string name(flag.flag);
    // Each is applied as soon as it is read, so that they take effect in the order given.
    if (flag.argument_count == 0) {
      // The result is dropped: these flags always pass "on", which each of their settings accepts.
      app.add_flag_callback(name, [apply] { apply({}); })->trigger_on_parse();
    } else {
      // Example: --delay 10 --delay 20 runs the callback twice in that order, leaving a delay of
      // 20.
      app.add_option(name, apply)
          ->type_size(flag.argument_count)
          ->type_name(std::string(flag.argument_names))
          ->trigger_on_parse();
    }
  }
  start.error = ParseCommandLine(app, args);
  // Standard input is read unless --no-stdin was given, whatever the parse result.
  start.host.read_stdin = !no_stdin;
  return start;
}

}  // namespace orvane
