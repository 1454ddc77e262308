// Qt's AT-SPI bridge (6.4, as Debian 12 ships it) answers the busy state when asked, but
// forwards no change of it as an event; and while the panel waits on the unit its thread
// cannot be asked. So the event goes out here, in the bridge's own form and on the bridge's
// own connection, so that it comes from the panel's application like every other event.
#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantMap>

#include "ui/qt/busy_announcement.h"

namespace orvane {

namespace {

// The connection to the accessibility bus that Qt's bridge opens and names.
constexpr char kBridgeConnection[] = "a11y";
constexpr char kObjectPathPrefix[] = "/org/a11y/atspi/accessible/";
constexpr char kObjectEvents[] = "org.a11y.atspi.Event.Object";

}  // namespace

void AnnounceBusy(QObject& dialog, bool busy) {
  const QDBusConnection bridge(QString::fromLatin1(kBridgeConnection));
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&dialog);
  if (!bridge.isConnected() || accessible == nullptr) return;
  const QString path =
      QString::fromLatin1(kObjectPathPrefix) + QString::number(QAccessible::uniqueId(accessible));
  QDBusMessage event = QDBusMessage::createSignal(path, QString::fromLatin1(kObjectEvents),
                                                  QStringLiteral("StateChanged"));
  event << QStringLiteral("busy") << int{busy} << 0 << QVariant::fromValue(QDBusVariant(0))
        << QVariantMap();
  bridge.send(event);
}

}  // namespace orvane
