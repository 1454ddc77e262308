/*
 * Runs the panel inside a forked child. It builds an offscreen QApplication and session, clicks
 * Connect, and waits until IDC_ACTIVE_LABEL is enabled. It then hands the session to the callback
 * and keeps processing events indefinitely.
 */
#include "tests/ui/qt/connected_panel_child.h"

#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <memory>
#include <string>

#include "link/held_ports.h"
#include "ui/control_ids.h"

namespace orvane::test {

void RunConnectedPanel(const PanelOptions& options,
                       const std::function<void(PanelSession&)>& connected) {
  ReleaseHeldPortsOnSignals();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "OrvaneGUIV2";
  char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  std::string error;
  const std::unique_ptr<PanelSession> session = PanelSession::Create(options, error);
  // Exit statuses 1 and 2 tell the parent which step failed; _exit skips atexit handlers and
  // static destructors.
  if (!session) ::_exit(1);
  PanelDialog& dialog = session->Dialog();
  dialog.show();
  QTest::mouseClick(dialog.findChild<QAbstractButton*>(QString::number(IDC_CONNECT)),
                    Qt::LeftButton);
  if (!QTest::qWaitFor([&] { return !dialog.IsDisabled(IDC_ACTIVE_LABEL); }, kConnectWaitMs)) {
    ::_exit(2);
  }
  connected(*session);
  // qWait processes events while it waits, so the panel keeps running until a signal ends the
  // process.
  for (;;) QTest::qWait(1000);
}

}  // namespace orvane::test
