// One command/reply exchange through the panel's own port and exchange code, against
// orvane-unitsim on a pseudo-terminal: how long an answered "uu" takes, what processor time
// it costs, and what processor time waiting out a silent unit's five attempts costs. The
// exchange waits for input on a deadline instead of asking the port again and again, so the
// last figure should stay near zero although the wall time is 2.5 s.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "link/clock.h"
#include "link/command_exchange.h"
#include "link/message_box.h"
#include "link/serial_device_posix.h"
#include "link/serial_port.h"
#include "tests/support/child_process.h"

namespace orvane {
namespace {

constexpr int kSimStartMs = 10'000;

class SilentBoxes final : public MessageBoxes {
 public:
  MsgResult ShowMessage(const std::string&, const std::string&, MsgButtons, MsgIcon) override {
    return MsgResult::kOk;
  }
};

// The simulated unit and the port opened as Connect opens it. The unit stops when its
// standard input ends, that is when the object goes.
class UnitOnPty {
 public:
  explicit UnitOnPty(const std::vector<std::string>& flags) : sim_(Argv(flags)) {
    const std::optional<std::string> path = sim_.ReadStdoutLine(kSimStartMs);
    ready_ = path && port_.OpenPort(*path) && port_.ApplySettings() && port_.ApplyTimeouts();
    if (ready_) port_.Purge();
  }
  ~UnitOnPty() {
    port_.ClosePort();
    sim_.Finish();
  }

  bool Ready() const { return ready_; }
  CommandExchange& Exchange() { return exchange_; }

 private:
  static std::vector<std::string> Argv(const std::vector<std::string>& flags) {
    std::vector<std::string> argv = {ORVANE_UNITSIM_PATH};
    argv.insert(argv.end(), flags.begin(), flags.end());
    return argv;
  }

  test::ChildProcess sim_;
  PosixSerialDevice device_;
  SilentBoxes boxes_;
  CSerialPort port_{device_, boxes_};
  SteadyClock clock_;
  CommandExchange exchange_{port_, clock_};
  bool ready_ = false;
};

double Min(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}
double Max(const std::vector<double>& values) {
  return *std::max_element(values.begin(), values.end());
}

void SendExpecting(benchmark::State& state, const std::vector<std::string>& flags,
                   ReplyCode expected) {
  UnitOnPty unit(flags);
  if (!unit.Ready()) {
    state.SkipWithError("orvane-unitsim did not start or its port did not open");
    return;
  }
  for (auto _ : state) {
    if (unit.Exchange().SendCommand("uu") != expected) {
      state.SkipWithError("unexpected reply code");
      break;
    }
  }
}

// Real time is the round trip; CPU time is what this process spent on it.
void BM_AnsweredStatusRoundTrip(benchmark::State& state) { SendExpecting(state, {}, RC_DATA); }
BENCHMARK(BM_AnsweredStatusRoundTrip)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5)
    ->Repetitions(10)
    ->ComputeStatistics("min", Min)
    ->ComputeStatistics("max", Max)
    ->DisplayAggregatesOnly();

// Five attempts of 500 ms each: real time about 2.5 s, CPU time the cost of waiting.
void BM_SilentUnitFiveAttempts(benchmark::State& state) {
  SendExpecting(state, {"--silent"}, RC_NO_RESPONSE);
}
BENCHMARK(BM_SilentUnitFiveAttempts)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("max", Max)
    ->DisplayAggregatesOnly();

}  // namespace
}  // namespace orvane
