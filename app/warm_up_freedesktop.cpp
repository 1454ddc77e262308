#include <fontconfig/fontconfig.h>

#include <QDBusConnection>
#include <QGuiApplication>

#include "app/warm_up.h"

namespace orvane {

// The toolkit's font database asks fontconfig for the same configuration, which is then there.
WarmUp::Work FontConfigurationReading() {
  return [] { FcInit(); };
}

// Only the desktop platforms have the bridge; offscreen, nothing connects to the bus.
WarmUp::Work SessionBusConnecting() {
  const QString platform = QGuiApplication::platformName();
  if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland"))) {
    return nullptr;
  }
  return [] { QDBusConnection::sessionBus(); };
}

}  // namespace orvane
