/*
 * Drives BoxAnswerer's polling. The constructor starts a repeating timer whose every tick runs
 * Look. Look answers at most one visible box per tick and records what it showed in seen_.
 */
#include "tests/ui/qt/box_answerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <algorithm>

#include "ui/qt/about_box.h"

namespace orvane::test {

namespace {

constexpr int kLookEveryMs = 10;

}  // namespace

BoxAnswerer::BoxAnswerer() {
  connect(&timer_, &QTimer::timeout, this, &BoxAnswerer::Look);
  timer_.start(kLookEveryMs);
}

int BoxAnswerer::Count(const std::string& text) const {
  return static_cast<int>(
      std::ranges::count_if(seen_, [&text](const SeenBox& box) { return box.text == text; }));
}

void BoxAnswerer::Look() {
  // While a ready_ predicate is set and false, boxes stay open; with none set they are answered at
  // once.
  if (ready_ && !ready_()) return;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (!widget->isVisible()) continue;
    if (auto* box = qobject_cast<QMessageBox*>(widget)) {
      SeenBox seen{box->text().toStdString(), box->windowTitle().toStdString(), box->icon(),
                   box->standardButtons()};
      const auto answer = answers_.find(seen.text);
      // Defaults to Ok when the box offers it, otherwise No; an entry in answers_ for the exact
      // text overrides either.
      QMessageBox::StandardButton button =
          seen.buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::No;
      if (answer != answers_.end()) button = answer->second;
      seen_.push_back(std::move(seen));
      box->button(button)->click();
      return;
    }
    if (auto* about = qobject_cast<CAboutDlg*>(widget)) {
      // The About box is recorded with an empty text and no buttons, then closed through its
      // button named "1".
      seen_.push_back({"", about->windowTitle().toStdString(), QMessageBox::NoIcon, {}});
      about->findChild<QPushButton*>(QStringLiteral("1"))->click();
      return;
    }
  }
}

}  // namespace orvane::test
