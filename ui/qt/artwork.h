#pragma once

#include <QFont>
#include <QIcon>
#include <QImage>

namespace orvane {

// The panel's own pictures, painted at run time so that no image files need to ship.

// The application icon at one size: a lit lamp on a dark tile.
QImage PaintIcon(int size);
// The window icon, at the sizes window managers draw it at.
QIcon OrvaneIcon();

inline constexpr int kLogoWidth = 226;
inline constexpr int kLogoHeight = 78;
// The logo in the dialog's top-left corner, 24 bits per pixel.
QImage PaintLogo();

// The width the logo's name has beside the lamp.
inline constexpr int kLogoNameRoom = kLogoWidth - 82;
// The logo's name: bold in `face`, at the largest size at which it fits beside the lamp.
QFont LogoNameFont(const QFont& face);

}  // namespace orvane
