#pragma once

#include <functional>

#include "app/panel_session.h"

namespace orvane::test {

// How long the panel in the child may take to connect.
constexpr int kConnectWaitMs = 20000;

// In a forked child: the panel as main() starts it with `options`, offscreen, connected by a
// click on Connect; `connected` then runs with its session, and the panel runs until a signal
// ends it. Never returns; exits with 1 when the panel does not start, 2 when it does not
// connect.
[[noreturn]] void RunConnectedPanel(const PanelOptions& options,
                                    const std::function<void(PanelSession&)>& connected);

}  // namespace orvane::test
