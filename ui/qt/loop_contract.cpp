#include "ui/qt/loop_contract.h"

#include <QCoreApplication>
#include <QEvent>

namespace orvane {

namespace {

const QEvent::Type kIdleEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

void LoopContract::Enter(Origin origin) {
  ++depth_;
  if (origin == Origin::kLoop) idle_due_ = true;
}

void LoopContract::Leave() {
  --depth_;
  if (depth_ == 0) PostIdleCall();
}

void LoopContract::PostIdleCall() {
  if (!idle_due_ || idle_posted_ || closed_) return;
  idle_posted_ = true;
  QCoreApplication::postEvent(this, new QEvent(kIdleEvent), Qt::LowEventPriority);
}

void LoopContract::customEvent(QEvent* event) {
  if (event->type() != kIdleEvent) return;
  idle_posted_ = false;
  // Reached from a message pumped inside a handler or from a box's own loop: the handler
  // that is still running posts the call again when it ends.
  if (depth_ > 0 || !idle_due_ || closed_ || events_ == nullptr) return;
  idle_due_ = false;
  Run(Origin::kNested, [this] { events_->OnKickIdle(); });
}

}  // namespace orvane
