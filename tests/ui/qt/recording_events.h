/*
 * A fake window controller that records each window call as a string, in call order. Every handler
 * that goes through Handle raises a depth counter while its body runs, so an idle call made from
 * inside a handler is told apart from one between handlers. The on_click, on_cancel and
 * on_descriptor hooks run inside that body, which lets a test start nested calls. Init and idle
 * calls are written straight to the list, and colour requests are answered from the colours map
 * without being written at all.
 */
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/window_events.h"

namespace orvane::test {

// A controller that writes down what the window calls, in order ("click 1003", "idle",
// "timer 2"), and lets a test act inside a handler. An idle call that arrives while a
// handler is still running is written as "idle inside".
class RecordingEvents final : public WindowEvents {
 public:
  std::vector<std::string> calls;
  std::function<void(int)> on_click;
  std::function<void()> on_cancel;
  std::function<void(int)> on_descriptor;
  // Colours to hand back per control id; an id with no entry gets std::nullopt.
  std::map<int, ControlColours> colours;

  // Counts whole-string matches only, so Count("idle") leaves out "idle inside".
  int Count(const std::string& call) const {
    int count = 0;
    for (const std::string& c : calls) count += c == call;
    return count;
  }

  void OnInitDialog() override { calls.push_back("init"); }
  void OnClicked(int control) override {
    Handle("click " + std::to_string(control), [&] {
      if (on_click) on_click(control);
    });
  }
  void OnEditChange(int control) override {
    Handle("edit " + std::to_string(control), [] {});
  }
  void OnSelChange(int control) override {
    Handle("sel " + std::to_string(control), [] {});
  }
  void OnDropDown(int control) override {
    Handle("drop-down " + std::to_string(control), [] {});
  }
  void OnTimer(int timer_id) override {
    Handle("timer " + std::to_string(timer_id), [] {});
  }
  void OnDescriptorReady(int fd) override {
    Handle("descriptor " + std::to_string(fd), [&] {
      if (on_descriptor) on_descriptor(fd);
    });
  }
  // running_ is above zero only while some Handle body is on the stack, including nested ones.
  void OnKickIdle() override { calls.push_back(running_ > 0 ? "idle inside" : "idle"); }
  // Records the key and returns false for every key.
  bool PreTranslateKeyDown(int key) override {
    Handle("key " + std::to_string(key), [] {});
    return false;
  }
  void OnCancel() override {
    Handle("cancel", [&] {
      if (on_cancel) on_cancel();
    });
  }
  void OnMenuCommand(int command) override {
    Handle("menu " + std::to_string(command), [] {});
  }
  // Not written to calls.
  std::optional<ControlColours> OnCtlColor(int control) override {
    const auto found = colours.find(control);
    if (found == colours.end()) return std::nullopt;
    return found->second;
  }

 private:
  // The call is written before the body runs, so nested calls appear after the outer one. A
  // counter rather than a flag keeps running_ above zero in the outer handler after an inner one
  // returns.
  template <typename Body>
  void Handle(std::string call, Body&& body) {
    calls.push_back(std::move(call));
    ++running_;
    body();
    --running_;
  }

  int running_ = 0;
};

}  // namespace orvane::test
