// POSIX: the unit is served on a pseudo-terminal by a thread of its own, since the panel's
// thread blocks in every exchange and could not answer itself.
#include "app/simulated_unit.h"
#include "sim/pty_host_thread.h"
#include "sim/unit_line.h"
#include "sim/unit_model.h"

namespace orvane {

namespace {

class PtySimulatedUnit final : public SimulatedUnit {
 public:
  bool Start(std::string& error) {
    host_ = PtyHostThread::Start(model_, line_, error);
    return host_ != nullptr;
  }
  const std::string& DevicePath() const override { return host_->DevicePath(); }
  void Control(const std::string& line) override { host_->Control(line); }
  // The pseudo-terminal is a device of the system's, opened like any other port.
  std::unique_ptr<SerialDevice> MakeDevice() override { return MakeSystemSerialDevice(); }

 private:
  UnitModel model_;
  UnitLine line_{model_};
  // Declared last, so destroyed first: the thread stops before the model and line it uses.
  std::unique_ptr<PtyHostThread> host_;
};

}  // namespace

std::unique_ptr<SimulatedUnit> SimulatedUnit::Start(std::string& error) {
  auto unit = std::make_unique<PtySimulatedUnit>();
  if (!unit->Start(error)) return nullptr;
  return unit;
}

}  // namespace orvane
