#include "script_service/panel_client.h"

namespace orvane {

// The panel serves no control socket on Windows: orvane-ctl always opens the port itself.
std::unique_ptr<PanelClient> PanelClient::Connect(const std::string&, std::string&) {
  return nullptr;
}

}  // namespace orvane
