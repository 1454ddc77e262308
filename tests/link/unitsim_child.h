#pragma once

#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace orvane::test {

// orvane-unitsim on its own pseudo-terminal for as long as the object lives; the end of its
// standard input stops it.
class UnitSim {
 public:
  explicit UnitSim(const std::vector<std::string>& flags) : process_(Argv(flags)) {
    if (const auto line = process_.ReadStdoutLine(kStartMs)) path_ = *line;
  }
  ~UnitSim() { process_.Finish(); }

  // The device's path; empty when the unit did not start.
  const std::string& Path() const { return path_; }

 private:
  static constexpr int kStartMs = 10'000;

  static std::vector<std::string> Argv(const std::vector<std::string>& flags) {
    std::vector<std::string> argv = {ORVANE_UNITSIM_PATH};
    argv.insert(argv.end(), flags.begin(), flags.end());
    return argv;
  }

  ChildProcess process_;
  std::string path_;
};

}  // namespace orvane::test
