#pragma once

#include <string>

namespace orvane {

enum class MsgButtons { kOk, kYesNo };
enum class MsgIcon { kNone, kWarning, kError };
enum class MsgResult { kOk, kYes, kNo };

// The modal message box of the dialog: the controller reports to the operator only through it.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual MsgResult ShowMessage(const std::string& text, const std::string& caption,
                                MsgButtons buttons, MsgIcon icon) = 0;
};

}  // namespace orvane
