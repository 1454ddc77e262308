#pragma once

#include <QMessageBox>
#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace orvane::test {

// A box the operator would have seen.
struct SeenBox {
  std::string text;
  std::string caption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
};

// Plays the operator in front of modal boxes: looks for an open message box or About box
// every few milliseconds, notes what it shows and presses a button. Message boxes get OK, or
// No when they ask, unless an answer for their text was given; the About box gets OK.
class BoxAnswerer final : public QObject {
  Q_OBJECT

 public:
  BoxAnswerer();

  void Answer(const std::string& text, QMessageBox::StandardButton button) {
    answers_[text] = button;
  }
  // Boxes stay open until this holds (by default at once).
  void AnswerWhen(std::function<bool()> ready) { ready_ = std::move(ready); }

  const std::vector<SeenBox>& Seen() const { return seen_; }
  // Message boxes whose text is `text`.
  int Count(const std::string& text) const;

 private:
  void Look();

  QTimer timer_;
  std::map<std::string, QMessageBox::StandardButton> answers_;
  std::function<bool()> ready_;
  std::vector<SeenBox> seen_;
};

}  // namespace orvane::test
