#pragma once

#include <iterator>
#include <optional>
#include <string_view>

namespace orvane {

// The unit's five light levels: row i of the intensity list is level i.
struct IntensityLevel {
  std::string_view list_text;
  std::string_view command;
};

inline constexpr IntensityLevel kIntensityLevels[] = {
    {"0%", "i0"}, {"12%", "i1"}, {"25%", "i2"}, {"50%", "i3"}, {"100%", "i4"},
};
inline constexpr int kIntensityLevelCount = static_cast<int>(std::size(kIntensityLevels));

// The command that sets level `index`; nothing for an index outside the table.
constexpr std::optional<std::string_view> IntensityCommand(int index) {
  if (index < 0 || index >= kIntensityLevelCount) return std::nullopt;
  return kIntensityLevels[index].command;
}

}  // namespace orvane
