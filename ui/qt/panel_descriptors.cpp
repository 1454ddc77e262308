// Descriptors the controller watches (the control socket and its clients) on Qt's event loop,
// and the empty message that brings another idle call.
#include <QMetaObject>

#include "ui/qt/panel_dialog.h"

namespace orvane {

namespace {

// Deleted later, not now: the notifier may be the one whose signal is being handled.
void Retire(QSocketNotifier* notifier) {
  notifier->setEnabled(false);
  notifier->deleteLater();
}

}  // namespace

void PanelDialog::WatchDescriptor(int fd, DescriptorInterest interest) {
  auto found = notifiers_.find(fd);
  if (interest == DescriptorInterest::kNone) {
    if (found == notifiers_.end()) return;
    Retire(found->second.read);
    Retire(found->second.write);
    notifiers_.erase(found);
    return;
  }
  if (found == notifiers_.end()) {
    const auto notify = [this, fd] {
      Deliver([this, fd] { loop_.Events().OnDescriptorReady(fd); });
    };
    auto* read = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    auto* write = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    connect(read, &QSocketNotifier::activated, this, notify);
    connect(write, &QSocketNotifier::activated, this, notify);
    found = notifiers_.emplace(fd, DescriptorNotifiers{read, write}).first;
  }
  found->second.read->setEnabled(WatchesReading(interest));
  found->second.write->setEnabled(WatchesWriting(interest));
}

void PanelDialog::PostWakeUp() {
  QMetaObject::invokeMethod(
      this, [this] { Deliver([] {}); }, Qt::QueuedConnection);
}

}  // namespace orvane
