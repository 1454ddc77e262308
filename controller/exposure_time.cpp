#include "controller/exposure_time.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "link/command_set.h"

namespace orvane {

namespace {

constexpr double kTenthsPerSecond = 10.0;
// Lifts a float that lies just below the decimal the operator typed over that decimal.
constexpr double kEntryBias = 0.01;
// Counts are truncated into 32 bits; beyond this the conversion would be undefined.
constexpr double kCountLimit = 2147483648.0;
constexpr std::int64_t kExponentCap = 100000;

bool IsScanSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a nonzero decimal number (digits, an optional point, an optional exponent) lies
// below 1. Tells an underflow from an overflow, which the float parser reports alike.
bool IsBelowOne(std::string_view number) {
  const std::size_t exponent_at = std::min(number.find_first_of("eE"), number.size());
  const std::string_view mantissa = number.substr(0, exponent_at);
  const auto point = static_cast<std::int64_t>(std::min(mantissa.find('.'), mantissa.size()));
  const auto first = static_cast<std::int64_t>(mantissa.find_first_not_of("0."));
  // The power of ten of the first significant digit.
  std::int64_t order = first < point ? point - first - 1 : point - first;
  if (exponent_at < number.size()) {
    std::size_t pos = exponent_at + 1;
    const bool negative = number[pos] == '-';
    if (number[pos] == '-' || number[pos] == '+') ++pos;
    std::int64_t exponent = 0;
    for (; pos < number.size(); ++pos) {
      exponent = std::min(exponent * 10 + (number[pos] - '0'), kExponentCap);
    }
    order += negative ? -exponent : exponent;
  }
  return order < 0;
}

std::optional<double> EntryProduct(std::string_view text) {
  const std::optional<float> x = ScanExposureText(text);
  if (!x) return std::nullopt;
  return (static_cast<double>(*x) + kEntryBias) * kTenthsPerSecond;
}

std::optional<std::int32_t> TruncateToCount(double value) {
  // Also false for infinities and NaN.
  if (!(std::fabs(value) < kCountLimit)) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::optional<float> ScanExposureText(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && IsScanSpace(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  // The float parser would also take "inf" and "nan", which are no decimal numbers.
  if (pos == text.size() || !(IsDigit(text[pos]) || text[pos] == '.')) return std::nullopt;
  const char* const first = text.data() + pos;
  float value = 0.0F;
  const auto [last, error] =
      std::from_chars(first, text.data() + text.size(), value, std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    // The scan gives zero for a number too small for a float and infinity for one too large.
    value = IsBelowOne(std::string_view(first, static_cast<std::size_t>(last - first)))
                ? 0.0F
                : std::numeric_limits<float>::infinity();
  } else if (error != std::errc{}) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::optional<std::int32_t> ExposureEntryValue(std::string_view text) {
  const std::optional<double> product = EntryProduct(text);
  if (!product) return std::nullopt;
  return TruncateToCount(*product);
}

std::optional<std::int32_t> AcceptedExposure(std::string_view text, std::int32_t offset) {
  const std::optional<std::int32_t> value = ExposureEntryValue(text);
  if (!value) return std::nullopt;
  const std::int64_t moved = std::int64_t{*value} + offset;
  if (moved < kExposureMinTenths || moved > kExposureMaxTenths) return std::nullopt;
  return static_cast<std::int32_t>(moved);
}

std::optional<std::int32_t> ExposureCountdownValue(std::string_view text) {
  const std::optional<double> product = EntryProduct(text);
  // Checked before the narrowing too: a product beyond the float range cannot be rounded.
  if (!product || !TruncateToCount(*product)) return std::nullopt;
  return TruncateToCount(static_cast<float>(*product));
}

std::string ExposureDisplayText(std::int32_t tenths) {
  // to_chars formats like "%.1f" but never takes the decimal point from the locale.
  char buffer[32];
  const float seconds = static_cast<float>(tenths) / 10.0F;
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, 1);
  return std::string(buffer, result.ptr);
}

std::string ExposureLeftText(std::int64_t left_ms) {
  return ExposureDisplayText(static_cast<std::int32_t>((left_ms + kMsPerTenth - 1) / kMsPerTenth));
}

std::string ExposureCommand(std::int32_t tenths) {
  std::string command = {kCmdExposureSetPrefix, '0', '0', '0', '0'};
  for (std::size_t digit = command.size() - 1; digit > 0; --digit) {
    command[digit] = static_cast<char>('0' + tenths % 10);
    tenths /= 10;
  }
  return command;
}

}  // namespace orvane
