#pragma once

#include <ostream>
#include <string>

#include "link/message_box.h"

namespace orvane {

// The port's message boxes as lines on standard error: "Error: SetCommState Error". A console
// cannot ask, so a Yes/No question is answered No.
class StderrMessageBoxes final : public MessageBoxes {
 public:
  explicit StderrMessageBoxes(std::ostream& err) : err_(err) {}

  MsgResult ShowMessage(const std::string& text, const std::string& caption, MsgButtons buttons,
                        MsgIcon) override {
    err_ << "orvane-ctl: " << caption << ": " << text << '\n';
    return buttons == MsgButtons::kYesNo ? MsgResult::kNo : MsgResult::kOk;
  }

 private:
  std::ostream& err_;
};

}  // namespace orvane
