/*
 * Creates the wiring with the dialog as its window, and attaches the dialog to the wiring's events
 * only once that succeeded.
 */
#include "app/panel_session.h"

namespace orvane {

std::unique_ptr<PanelSession> PanelSession::Create(const PanelOptions& options,
                                                   std::string& error) {
  // Plain new, as the constructor is private.
  std::unique_ptr<PanelSession> session(new PanelSession);
  session->wiring_ = PanelWiring::Create(options, session->dialog_, error);
  if (!session->wiring_) return nullptr;
  session->dialog_.Attach(session->wiring_->Events());
  return session;
}

}  // namespace orvane
