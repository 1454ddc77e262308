#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "app/panel_session.h"

namespace orvane::bench {

// Without a display named, the benches run on the offscreen platform. Call before the
// application object is made.
void UseOffscreenWithoutDisplay();

// Runs the toolkit's loop until `done` holds (true) or `timeout_ms` has passed (false).
bool RunUntil(const std::function<bool()>& done, int timeout_ms);
// Runs the toolkit's loop for `ms`.
void RunFor(int ms);

// The panel as the program runs it, on one named port, driven by clicks: its timer ticks are
// counted, since while it is connected only the poll timer runs and each tick starts one poll.
class BenchPanel {
 public:
  explicit BenchPanel(const std::string& device);

  PanelDialog& Dialog() { return session_->Dialog(); }
  int Ticks() const { return ticks_.ticks; }

  // Shows the window and waits for it to be on screen; false when the panel could not start.
  bool Show();
  // Clicks Connect and waits until the session is up and `also` holds.
  bool Connect(const std::function<bool()>& also = [] { return true; });
  bool Disconnect();

 private:
  class TickCounter final : public QObject {
   public:
    int ticks = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;
  };

  void Click(int id);

  std::unique_ptr<PanelSession> session_;
  TickCounter ticks_;
};

}  // namespace orvane::bench
