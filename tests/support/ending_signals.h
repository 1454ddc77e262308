#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <ostream>
#include <string>

namespace orvane::test {

// A signal that ends a program and that the program can catch, named for the test's name.
struct SignalCase {
  const char* name;
  int signal;
};

inline void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

inline constexpr SignalCase kEndingSignals[] = {
    {"Interrupt", SIGINT},
    {"Terminate", SIGTERM},
    {"HangUp", SIGHUP},
    {"BrokenPipe", SIGPIPE},
};

inline std::string SignalCaseName(const testing::TestParamInfo<SignalCase>& info) {
  return info.param.name;
}

}  // namespace orvane::test
