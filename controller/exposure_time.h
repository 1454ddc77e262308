#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// Exposure times are counts of tenths of a second; the unit accepts 0.2 s to 999.9 s.
inline constexpr std::int32_t kExposureMinTenths = 2;
inline constexpr std::int32_t kExposureMaxTenths = 9999;
// One press of Up or Down moves the time by a second.
inline constexpr std::int32_t kExposureStepTenths = 10;
// Shown in place of an entry that Enter found out of range.
inline constexpr std::string_view kExposureRangeHint = "0.2~999.9";

// The number at the start of `text`, read the way a "%f" scan reads it: leading white space
// skipped, then the longest decimal number (sign, digits, fraction, exponent); the rest is
// ignored. Nothing when no number starts there, or when it does not fit a float.
std::optional<float> ScanExposureText(std::string_view text);

// The count that an operator's entry stands for. The 0.01 makes texts such as 0.7, whose
// float lies just below the decimal, count as the tenths they show. Nothing when the text
// holds no number or the count does not fit 32 bits.
std::optional<std::int32_t> ExposureEntryValue(std::string_view text);

// The entry value moved by `offset` tenths, when it lies in the accepted range.
std::optional<std::int32_t> AcceptedExposure(std::string_view text, std::int32_t offset = 0);

// The count a countdown starts from. It rounds the product to a float before truncating, so
// texts with more than one decimal can give one tenth more than their entry value.
// Nothing when the text holds no number or the count does not fit 32 bits.
std::optional<std::int32_t> ExposureCountdownValue(std::string_view text);

// The count as the panel shows it, such as 12.5.
std::string ExposureDisplayText(std::int32_t tenths);

inline constexpr std::int64_t kMsPerTenth = 100;

// The time left of a running countdown as the panel shows it: the tenths not yet fully
// elapsed, so 12.5 s shows 12.5 at the start and 0.1 through its last tenth, never 0.0 while
// time is left. `left_ms` is above 0.
std::string ExposureLeftText(std::int64_t left_ms);

// The set-exposure command: "c" and the count in four digits with leading zeros. `tenths`
// lies in 0 to 9999.
std::string ExposureCommand(std::int32_t tenths);

}  // namespace orvane
