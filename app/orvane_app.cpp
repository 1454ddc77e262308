/*
 * Starts the Qt toolkit with the panel's name, version, desktop file name and icon, then runs one
 * modal panel session and turns its outcome into the process's exit code.
 */
#include "app/orvane_app.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/panel_session.h"
#include "base/exit_code.h"
#include "ui/qt/artwork.h"

namespace orvane {

COrvaneGUIV2App::COrvaneGUIV2App(int& argc, char** argv, PanelOptions options)
    : application_(argc, argv), options_(std::move(options)) {
  QApplication::setApplicationName(QStringLiteral("OrvaneGUIV2"));
  QApplication::setApplicationVersion(
      QString::fromUtf8(kPanelVersion.data(), qsizetype(kPanelVersion.size())));
  QApplication::setDesktopFileName(QStringLiteral("orvanegui"));
  // Painted once, for every window of the program: the panel, its message boxes, the About box.
  QApplication::setWindowIcon(OrvaneIcon());
}

int COrvaneGUIV2App::InitInstance() {
  // Waits for the font reading started before the toolkit, so that no text is measured while that
  // reading still runs.
  fonts_.Finish();
  std::string error;
  const std::unique_ptr<PanelSession> session = PanelSession::Create(options_, error);
  if (!session) {
    std::fprintf(stderr, "OrvaneGUIV2: cannot start the simulated unit: %s\n", error.c_str());
    return kExitSimulatedUnitFailed;
  }
  // Blocks until the dialog closes; its result is ignored, and any close ends with the same
  // status.
  session->Dialog().exec();
  return kExitOk;
}

}  // namespace orvane
