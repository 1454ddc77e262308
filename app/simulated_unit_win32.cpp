// Windows has no pseudo-terminals: the unit is served in the panel's own process, under the
// port name SIM, and moves on while the panel's thread waits for its replies, so no thread of
// its own is needed.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/simulated_unit.h"
#include "base/clock.h"
#include "base/fine_sleeps.h"
#include "link/port_name.h"
#include "sim/in_process_unit_device.h"
#include "sim/simulated_port_router.h"
#include "sim/unit_line.h"
#include "sim/unit_model.h"
#include "sim/unit_settings.h"

namespace orvane {

namespace {

class InProcessSimulatedUnit final : public SimulatedUnit {
 public:
  const std::string& DevicePath() const override { return port_name_; }

  // On the panel's thread, between its exchanges: the next command is answered with it.
  void Control(const std::string& line) override {
    const std::vector<std::string> words = SplitControlLine(line);
    if (words.empty()) return;
    if (ApplySetting(words, model_, line_.Faults()) != SettingResult::kApplied) {
      std::fprintf(stderr, "OrvaneGUIV2: the simulated unit takes no \"%s\"\n", line.c_str());
    }
  }

  std::unique_ptr<SerialDevice> MakeDevice() override {
    return std::make_unique<SimulatedPortRouter>(
        std::make_unique<InProcessUnitDevice>(line_, clock_,
                                              [this](std::int64_t ms) { SleepUntil(ms); }),
        MakeSystemSerialDevice());
  }

 private:
  void SleepUntil(std::int64_t ms) {
    const FineSleeps fine_sleeps;
    for (std::int64_t left = ms - clock_.NowMs(); left > 0; left = ms - clock_.NowMs()) {
      Sleep(static_cast<DWORD>(left));
    }
  }

  const std::string port_name_{kSimulatedPortName};
  UnitModel model_;
  UnitLine line_{model_};
  SteadyClock clock_;
};

}  // namespace

std::unique_ptr<SimulatedUnit> SimulatedUnit::Start(std::string&) {
  return std::make_unique<InProcessSimulatedUnit>();
}

}  // namespace orvane
