// The names a port has on Windows: what is taken, in which form, and what is refused before it
// can become a device path or a pipe's name.
#include "link/port_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orvane {
namespace {

struct NameCase {
  std::string name;
  // Nothing: refused.
  std::optional<std::string> canonical;
};

const NameCase kNameCases[] = {
    {"COM1", "COM1"},
    {"COM3", "COM3"},
    {"com3", "COM3"},
    {"Com3", "COM3"},
    {"COM99", "COM99"},
    {"COM100", "COM100"},
    {"COM255", "COM255"},
    {R"(\\.\COM3)", "COM3"},
    {R"(\\.\com12)", "COM12"},
    {R"(\\.\COM255)", "COM255"},
    {"SIM", "SIM"},
    {"sim", "SIM"},
    {"Sim", "SIM"},
    // The simulated unit is no device of the system's: behind the prefix Windows would look
    // one up by that name.
    {R"(\\.\SIM)", std::nullopt},
    {R"(\\.\sim)", std::nullopt},
    {"COM0", std::nullopt},
    {"COM256", std::nullopt},
    {"COM1000", std::nullopt},
    {"COM4294967299", std::nullopt},
    {"COM03", std::nullopt},
    {"COM", std::nullopt},
    {"COM-3", std::nullopt},
    {"COM+3", std::nullopt},
    {"COM3:", std::nullopt},
    {"COM3 ", std::nullopt},
    {" COM3", std::nullopt},
    {"COM 3", std::nullopt},
    {"COM3.txt", std::nullopt},
    {"COM\xc2\xb9", std::nullopt},  // COM and a superscript one, which Windows reserves too
    {"COMx", std::nullopt},
    {"SIM1", std::nullopt},
    {"SIM ", std::nullopt},
    {"LPT1", std::nullopt},
    {"NUL", std::nullopt},
    {"CON", std::nullopt},
    {"AUX", std::nullopt},
    {"", std::nullopt},
    {R"(\\.\)", std::nullopt},
    {R"(..\x)", std::nullopt},
    {R"(C:\COM3)", std::nullopt},
    {R"(\\.\pipe\x)", std::nullopt},
    {R"(\\.\pipe\orvane-COM3)", std::nullopt},
    {R"(\\?\COM3)", std::nullopt},
    {R"(\\.\\COM3)", std::nullopt},
    {R"(\\.\\.\COM3)", std::nullopt},
    {"//./COM3", std::nullopt},
    {R"(\\server\COM3)", std::nullopt},
    {"/dev/ttyS0", std::nullopt},
    {std::string("COM3\0x", 6), std::nullopt},
};

class PortNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(PortNameTest, TakesPortsInTheirCanonicalFormAndRefusesTheRest) {
  const NameCase& c = GetParam();
  EXPECT_EQ(CanonicalWindowsPortName(c.name), c.canonical);
  EXPECT_EQ(IsSimulatedPortName(c.name), c.canonical == kSimulatedPortName);
}

INSTANTIATE_TEST_SUITE_P(Names, PortNameTest, testing::ValuesIn(kNameCases));

TEST(PortNameTest, ARefusalNamesTheNameAndWhatAPortIs) {
  EXPECT_EQ(NotAWindowsPortName("COM3 "),
            R"('COM3 ' is not a port: a port is COM1 to COM255 (or \\.\COMn), or SIM for the )"
            "panel's simulated unit");
}

}  // namespace
}  // namespace orvane
