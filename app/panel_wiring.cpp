/*
 * Builds a panel's parts in the order their members are declared, so each initializer uses only
 * members already built: the simulated unit before the device it chooses, the wall clock before
 * the transcript, and everything before the controller.
 */
#include "app/panel_wiring.h"

#include <iostream>

#include "app/port_order.h"
#include "link/port_discovery.h"
#include "link/serial_device.h"

namespace orvane {

namespace {

constexpr const char* kSimulatedDescription = "Simulated unit";

}  // namespace

std::unique_ptr<PanelWiring> PanelWiring::Create(const PanelOptions& options, Window& window,
                                                 std::string& error) {
  std::unique_ptr<SimulatedUnit> simulated;
  // Without --simulate, error is left untouched and Create cannot fail.
  if (options.simulate) {
    simulated = SimulatedUnit::Start(error);
    if (!simulated) return nullptr;
  }
  return std::unique_ptr<PanelWiring>(new PanelWiring(options, window, std::move(simulated)));
}

PanelWiring::PanelWiring(const PanelOptions& options, Window& window,
                         std::unique_ptr<SimulatedUnit> simulated)
    : simulated_(std::move(simulated)),
      named_ports_(options.ports),
      device_(simulated_ ? simulated_->MakeDevice() : MakeSystemSerialDevice()),
      transcript_(options.transcript.empty()
                      ? nullptr
                      : std::make_unique<Transcript>(options.transcript, wall_clock_, "OrvaneGUIV2",
                                                     std::cerr)),
      controller_(
          window, *device_, clock_, [this] { return ListPorts(); },
          [this](const ExchangeAttempt& attempt) {
            // Checked on each call, as there is no transcript without --transcript.
            if (transcript_) transcript_->Record(attempt);
          },
          [this](const OwedReplyWait& wait) {
            if (transcript_) transcript_->Record(wait);
          }) {
  if (simulated_) simulated_port_ = PortInfo{simulated_->DevicePath(), kSimulatedDescription};
}

PortScan PanelWiring::ListPorts() {
  // Passing the last scan's ports lets the scan skip opening them again; the result then becomes
  // the next call's baseline.
  PortScan scan = FindSerialPorts(scanned_);
  scanned_ = scan.ports;
  // Ports denied on this scan pass through unordered.
  return {OrderPorts(simulated_port_, named_ports_, scanned_), std::move(scan.denied)};
}

}  // namespace orvane
