#include "controller/exposure_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvane {
namespace {

constexpr std::optional<std::int32_t> kNone = std::nullopt;

struct ConversionCase {
  std::string_view text;
  std::optional<std::int32_t> entry;
  std::optional<std::int32_t> countdown;
};

// The float nearest a typed decimal often lies just below it; the two conversions round it
// differently, and only texts with more than one decimal can tell them apart.
constexpr ConversionCase kConversions[] = {
    {"12.5", 125, 125},
    {"0.7", 7, 7},
    {"0.19", 1, 2},
    {"999.95", 9999, 9999},
    {"-0.5", -4, -4},
    {"0.29", 2, 3},
    {"99.99", 999, 1000},
    // The range hint reads as its first number.
    {"0.2~999.9", 2, 2},
    {" \t5", 50, 50},
    {"+1.5", 15, 15},
    {".5", 5, 5},
    {"1e1", 100, 100},
    // An exponent without digits is not part of the number.
    {"2e", 20, 20},
    {"", kNone, kNone},
    {"abc", kNone, kNone},
    {"+-1", kNone, kNone},
    {"inf", kNone, kNone},
    {"nan", kNone, kNone},
    // Counts beyond 32 bits, also from floats beyond the float range, are no counts at all.
    {"1e30", kNone, kNone},
    {"3.4e38", kNone, kNone},
    {"1e50", kNone, kNone},
    {"-1e50", kNone, kNone},
    {"214748364.7", kNone, kNone},
    // Too small for a float reads as zero, as the scan gives it.
    {"1e-50", 0, 0},
};

TEST(ExposureTimeTest, ConvertsTextsToCounts) {
  for (const ConversionCase& c : kConversions) {
    EXPECT_EQ(ExposureEntryValue(c.text), c.entry) << '"' << c.text << '"';
    EXPECT_EQ(ExposureCountdownValue(c.text), c.countdown) << '"' << c.text << '"';
  }
}

struct AcceptCase {
  std::string_view text;
  std::int32_t offset;
  std::optional<std::int32_t> accepted;
};

constexpr AcceptCase kAccepts[] = {
    {"0.2", 0, 2},
    {"999.9", 0, 9999},
    {"0.19", 0, kNone},
    {"1000", 0, kNone},
    {"", 0, kNone},
    {"abc", 0, kNone},
    {"999.9", 10, kNone},
    {"1.1", -10, kNone},
    {"1.2", -10, 2},
    {"1", 10, 20},
    {"0.2~999.9", 10, 12},
    {"1e-50", 10, 10},
    // A second more than the largest count still compares without overflow.
    {"214748352", 10, kNone},
};

TEST(ExposureTimeTest, AcceptsCountsFromPointTwoToNineNineNinePointNine) {
  for (const AcceptCase& c : kAccepts) {
    EXPECT_EQ(AcceptedExposure(c.text, c.offset), c.accepted) << '"' << c.text << "\" " << c.offset;
  }
}

TEST(ExposureTimeTest, ShowsTenthsWithOneDecimal) {
  EXPECT_EQ(ExposureDisplayText(125), "12.5");
  EXPECT_EQ(ExposureDisplayText(2), "0.2");
  EXPECT_EQ(ExposureDisplayText(9999), "999.9");
  EXPECT_EQ(ExposureDisplayText(10), "1.0");
}

TEST(ExposureTimeTest, SendsFourDigitsWithLeadingZeros) {
  EXPECT_EQ(ExposureCommand(125), "c0125");
  EXPECT_EQ(ExposureCommand(2), "c0002");
  EXPECT_EQ(ExposureCommand(9999), "c9999");
}

}  // namespace
}  // namespace orvane
