/*
 * Helpers that drive the panel from benches through Qt's event loop. RunUntil and RunFor spin the
 * loop. BenchPanel creates a session on one port, counts its timer events and clicks its buttons,
 * then waits after each click for a control to change.
 */
#include "bench/bench_panel.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWindow>

#include "ui/control_ids.h"

namespace orvane::bench {

namespace {

// Long enough for a unit that lags; a bench that waits this long has failed.
constexpr int kSettleMs = 20'000;

}  // namespace

void UseOffscreenWithoutDisplay() {
  // Leaves alone any platform or display the caller has named.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
}

bool RunUntil(const std::function<bool()>& done, int timeout_ms) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (!done()) {
    if (elapsed.elapsed() > timeout_ms) return false;
    // Waits up to 10 ms for events, so the loop sleeps instead of spinning; the timeout is checked
    // only between waits, so a call can end somewhat after timeout_ms.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  }
  return true;
}

void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

bool BenchPanel::TickCounter::eventFilter(QObject*, QEvent* event) {
  // Counts only Timer events and returns false, so every event still reaches the dialog.
  ticks += event->type() == QEvent::Timer;
  return false;
}

BenchPanel::BenchPanel(const std::string& device) {
  PanelOptions options;
  options.ports = {device};
  std::string error;
  session_ = PanelSession::Create(options, error);
  // The filter goes on only when the session was created; otherwise Show reports the failure.
  if (session_) Dialog().installEventFilter(&ticks_);
}

bool BenchPanel::Show() {
  if (!session_) return false;
  Dialog().show();
  return RunUntil(
      [this] { return Dialog().windowHandle() != nullptr && Dialog().windowHandle()->isExposed(); },
      kSettleMs);
}

bool BenchPanel::Connect(const std::function<bool()>& also) {
  Click(IDC_CONNECT);
  // The session counts as up once the active label is enabled.
  return RunUntil([&] { return !Dialog().IsDisabled(IDC_ACTIVE_LABEL) && also(); }, kSettleMs);
}

bool BenchPanel::Disconnect() {
  Click(IDC_DISCONNECT);
  return RunUntil([this] { return !Dialog().IsDisabled(IDC_CONNECT); }, kSettleMs);
}

void BenchPanel::Click(int id) {
  // Buttons are found by an object name equal to their control id written in decimal.
  Dialog().findChild<QAbstractButton*>(QString::number(id))->click();
}

}  // namespace orvane::bench
