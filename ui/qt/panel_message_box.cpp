#include <QMessageBox>

#include "ui/qt/panel_dialog.h"

namespace orvane {

namespace {

QMessageBox::Icon ToQt(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::kWarning:
      return QMessageBox::Warning;
    case MsgIcon::kError:
      return QMessageBox::Critical;
    case MsgIcon::kNone:
      break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

// The box runs its own loop: the dialog's timers go on ticking, but no idle call comes until
// the box has closed.
MsgResult PanelDialog::ShowMessage(const std::string& text, const std::string& caption,
                                   MsgButtons buttons, MsgIcon icon) {
  QMessageBox box(
      ToQt(icon), QString::fromStdString(caption), QString::fromStdString(text),
      buttons == MsgButtons::kYesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  const int answer = RunOperatorLoop([&box] { return box.exec(); });
  if (buttons == MsgButtons::kOk) return MsgResult::kOk;
  return answer == QMessageBox::Yes ? MsgResult::kYes : MsgResult::kNo;
}

}  // namespace orvane
