#pragma once

#include <string_view>

namespace orvane {

// The About box, as both shells lay it out, in dialog units: the program's icon, two lines of
// text and OK, its default button.
struct AboutBoxPlace {
  int x;
  int y;
  int width;
  int height;
};

struct AboutBoxLine {
  std::string_view text;
  AboutBoxPlace place;
};

inline constexpr std::string_view kAboutBoxCaption = "About OrvaneGUIV2";
inline constexpr int kAboutBoxWidth = 170;
inline constexpr int kAboutBoxHeight = 62;
inline constexpr AboutBoxPlace kAboutBoxIcon = {14, 14, 21, 20};
inline constexpr AboutBoxLine kAboutBoxLines[] = {
    {"OrvaneGUIV2, Version 1.0", {42, 14, 114, 8}},
    {"Illumination unit control", {42, 26, 114, 8}},
};
inline constexpr AboutBoxPlace kAboutBoxOk = {113, 41, 50, 14};

}  // namespace orvane
