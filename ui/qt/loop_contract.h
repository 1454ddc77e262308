#pragma once

#include <QObject>

#include "ui/window_events.h"

namespace orvane {

// Gives the controller the order of calls of a modal dialog loop on top of Qt's event loop:
// handlers run one at a time, and OnKickIdle comes once after the queued messages have been
// handled, never while a handler, a message box or the About box is still running. The idle
// call is a low-priority posted event, so it runs after whatever Qt has already queued.
class LoopContract final : public QObject {
  Q_OBJECT

 public:
  // kLoop: a message that the loop itself handled (a click, a key, a tick, a menu command);
  // the idle call is due once it has returned. kNested: a notification sent from inside a
  // handler, or a modal box's own loop; it only holds the idle call off while it runs.
  enum class Origin { kLoop, kNested };

  explicit LoopContract(QObject* parent) : QObject(parent) {}

  void SetEvents(WindowEvents& events) { events_ = &events; }
  // The controller is going away: nothing reaches it any more.
  void ClearEvents() {
    events_ = nullptr;
    closed_ = true;
  }
  bool HasEvents() const { return events_ != nullptr; }
  WindowEvents& Events() { return *events_; }

  // Runs one step; an idle call that falls due meanwhile waits until every step has ended.
  template <typename Step>
  decltype(auto) Run(Origin origin, Step&& step) {
    Enter(origin);
    const Exit exit{*this};
    return step();
  }

  // The dialog has ended: no idle call follows any more.
  void Close() { closed_ = true; }

 protected:
  void customEvent(QEvent* event) override;

 private:
  struct Exit {
    LoopContract& contract;
    ~Exit() { contract.Leave(); }
  };

  void Enter(Origin origin);
  void Leave();
  void PostIdleCall();

  WindowEvents* events_ = nullptr;
  int depth_ = 0;
  bool idle_due_ = false;
  bool idle_posted_ = false;
  bool closed_ = false;
};

}  // namespace orvane
