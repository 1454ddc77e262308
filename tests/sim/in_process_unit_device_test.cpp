// The simulated unit's port inside the panel's process, on the virtual clock: which device a
// name opens, and when the unit's reply bytes can be read, which the panel's waits follow.
#include "sim/in_process_unit_device.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controller/orvane_dialog.h"
#include "sim/simulated_port_router.h"
#include "sim/unit_line.h"
#include "sim/unit_model.h"
#include "tests/support/fake_serial_device.h"
#include "tests/support/headless_window.h"
#include "tests/support/virtual_clock.h"
#include "ui/control_ids.h"

namespace orvane {
namespace {

using test::FakeSerialDevice;
using test::HeadlessWindow;
using test::VirtualClock;

// A byte read, and when, in milliseconds after the command's carriage return.
struct Arrival {
  std::int64_t after_ms;
  char byte;
  bool operator==(const Arrival&) const = default;
};

void PrintTo(const Arrival& arrival, std::ostream* out) {
  *out << "{" << arrival.after_ms << " ms, 0x" << std::hex
       << static_cast<int>(static_cast<unsigned char>(arrival.byte)) << std::dec << "}";
}

// The unit and its port, with every sleep the device asks for recorded and carried out on the
// virtual clock.
class InProcessUnitDeviceTest : public testing::Test {
 protected:
  void Send(std::string_view command) {
    for (const char c : command) ASSERT_TRUE(device_.WriteByte(static_cast<std::uint8_t>(c)));
    ASSERT_TRUE(device_.WriteByte('\r'));
  }

  // Reads as the exchange does: waits, then takes what has arrived, until a wait of
  // `window_ms` brings nothing.
  std::vector<Arrival> ReadReply(int window_ms) {
    const std::int64_t start = clock_.NowMs();
    std::vector<Arrival> arrivals;
    for (;;) {
      device_.WaitForInput(window_ms);
      std::uint8_t byte = 0;
      bool any = false;
      while (device_.ReadByte(byte) == ReadResult::kByte) {
        arrivals.push_back({clock_.NowMs() - start, static_cast<char>(byte)});
        any = true;
      }
      if (!any) return arrivals;
    }
  }

  VirtualClock clock_;
  UnitModel unit_;
  UnitLine line_{unit_};
  std::vector<std::int64_t> sleeps_;
  InProcessUnitDevice device_{line_, clock_, [this](std::int64_t ms) {
                                sleeps_.push_back(ms - clock_.NowMs());
                                clock_.AdvanceTo(ms);
                              }};
};

struct PaceCase {
  std::string name;
  std::function<void(LineFaults&)> faults;
  std::vector<Arrival> reply;
};

class InProcessUnitPaceTest : public InProcessUnitDeviceTest,
                              public testing::WithParamInterface<PaceCase> {};

// "vv" is answered "23": each byte can be read when it has crossed the line, not before.
TEST_P(InProcessUnitPaceTest, AWaitEndsWhenTheNextReplyByteIsDue) {
  GetParam().faults(line_.Faults());
  ASSERT_EQ(device_.Open("SIM"), OpenError::kNone);
  Send("vv");
  EXPECT_EQ(ReadReply(500), GetParam().reply);
  // The wait that found nothing more lasted its whole window.
  ASSERT_FALSE(sleeps_.empty());
  EXPECT_EQ(sleeps_.back(), 500);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, InProcessUnitPaceTest,
    testing::Values(
        PaceCase{"OneByteAMillisecond", [](LineFaults&) {}, {{1, '2'}, {2, '3'}, {3, '\r'}}},
        PaceCase{"AllAtOnce",
                 [](LineFaults& f) { f.byte_time_ms = 0; },
                 {{0, '2'}, {0, '3'}, {0, '\r'}}},
        PaceCase{"Delayed",
                 [](LineFaults& f) { f.delay_ms = 120; },
                 {{121, '2'}, {122, '3'}, {123, '\r'}}},
        PaceCase{
            "Split", [](LineFaults& f) { f.split_ms = 300; }, {{1, '2'}, {302, '3'}, {303, '\r'}}},
        // Later than the window: the reply is the next wait's, as on a real line.
        PaceCase{"LaterThanTheWindow", [](LineFaults& f) { f.delay_ms = 700; }, {}},
        PaceCase{"Silent", [](LineFaults& f) { f.silent = true; }, {}}),
    [](const testing::TestParamInfo<PaceCase>& info) { return info.param.name; });

TEST_F(InProcessUnitDeviceTest, TheLampIsReadyAfterItsWarmUpOnTheClock) {
  unit_.SetWarmupMs(1000);
  ASSERT_EQ(device_.Open("SIM"), OpenError::kNone);
  Send("bb");
  ReadReply(500);
  Send("uu");
  const std::vector<Arrival> warming = ReadReply(500);
  // Waiting out what is left of the warm-up moves the unit on; nothing is owed meanwhile.
  device_.WaitForInput(1000);
  Send("uu");
  const std::vector<Arrival> ready = ReadReply(500);
  // Lamp on (bit 1), then lamp on and ready (bits 1 and 4).
  EXPECT_EQ(warming.front().byte, '2');
  ASSERT_EQ(ready.size(), 3u);
  EXPECT_EQ(std::string({ready[0].byte, ready[1].byte}), "18");
}

TEST_F(InProcessUnitDeviceTest, OpeningDropsWhatTheUnitSentWhileClosed) {
  ASSERT_EQ(device_.Open("SIM"), OpenError::kNone);
  Send("vv");
  device_.Close();
  clock_.Advance(10);
  ASSERT_EQ(device_.Open("SIM"), OpenError::kNone);
  EXPECT_EQ(ReadReply(500), std::vector<Arrival>{});
}

// A closed port is never written, and its reader is made to wait out its window.
TEST_F(InProcessUnitDeviceTest, AClosedPortFailsAndWaitsOutItsWindow) {
  EXPECT_FALSE(device_.WriteByte('v'));
  std::uint8_t byte = 0;
  EXPECT_EQ(device_.ReadByte(byte), ReadResult::kFailed);
  device_.WaitForInput(500);
  EXPECT_EQ(sleeps_, std::vector<std::int64_t>{500});
  EXPECT_TRUE(line_.Commands().empty());
}

struct RouteCase {
  std::string name;
  bool to_unit;
};

class SimulatedPortRouterTest : public testing::TestWithParam<RouteCase> {
 protected:
  SimulatedPortRouterTest() {
    auto system = std::make_unique<FakeSerialDevice>(clock_, system_line_);
    system_ = system.get();
    system_->AddPort(GetParam().name);
    router_ = std::make_unique<SimulatedPortRouter>(
        std::make_unique<InProcessUnitDevice>(unit_line_, clock_,
                                              [this](std::int64_t ms) { clock_.AdvanceTo(ms); }),
        std::move(system));
  }

  VirtualClock clock_;
  UnitModel unit_model_;
  UnitLine unit_line_{unit_model_};
  UnitModel system_model_;
  UnitLine system_line_{system_model_};
  FakeSerialDevice* system_;
  std::unique_ptr<SimulatedPortRouter> router_;
};

// The simulated unit's name, in any case, reaches the unit; every other name, even one that is
// no port, is the system's device's to open or refuse.
TEST_P(SimulatedPortRouterTest, TheUnitsNameReachesTheUnitAndEveryOtherTheSystem) {
  ASSERT_EQ(router_->Open(GetParam().name), OpenError::kNone);
  for (const char c : std::string("vv\r")) router_->WriteByte(static_cast<std::uint8_t>(c));
  router_->WaitForInput(500);
  std::uint8_t byte = 0;
  EXPECT_EQ(router_->ReadByte(byte), ReadResult::kByte);
  EXPECT_EQ(unit_line_.Commands(),
            GetParam().to_unit ? std::vector<std::string>{"vv"} : std::vector<std::string>{});
  EXPECT_EQ(system_line_.Commands(),
            GetParam().to_unit ? std::vector<std::string>{} : std::vector<std::string>{"vv"});
  EXPECT_EQ(system_->IsOpen(), !GetParam().to_unit);
  router_->Close();
  EXPECT_FALSE(system_->IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Names, SimulatedPortRouterTest,
                         testing::Values(RouteCase{"SIM", true}, RouteCase{"sim", true},
                                         RouteCase{"COM3", false}, RouteCase{R"(\\.\SIM)", false},
                                         RouteCase{"LPT1", false}),
                         [](const testing::TestParamInfo<RouteCase>& info) {
                           std::string name;
                           for (const char c : info.param.name) {
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return name + std::to_string(info.index);
                         });

// The panel as the Windows program wires it with --simulate, on the virtual clock: the unit
// first in the list, a port of the system's after it, and a name typed into the box.
class RoutedPanelTest : public testing::Test {
 protected:
  RoutedPanelTest() {
    auto system = std::make_unique<FakeSerialDevice>(clock_, system_line_);
    system->AddPort("COM3");
    router_ = std::make_unique<SimulatedPortRouter>(
        std::make_unique<InProcessUnitDevice>(unit_line_, clock_,
                                              [this](std::int64_t ms) { clock_.AdvanceTo(ms); }),
        std::move(system));
    dlg_ = std::make_unique<COrvaneGUIV2Dlg>(window_, *router_, clock_, [] {
      return PortScan{{{"SIM", "Simulated unit"}, {"COM3", ""}}, {}};
    });
    window_.Attach(*dlg_);
    window_.InitDialog();
    window_.Settle();
  }

  bool Connect() {
    window_.Click(IDC_CONNECT);
    window_.Settle();
    return dlg_->View().connected;
  }

  void Disconnect() {
    window_.Click(IDC_DISCONNECT);
    window_.Settle();
  }

  VirtualClock clock_;
  UnitModel unit_model_;
  UnitLine unit_line_{unit_model_};
  UnitModel system_model_;
  UnitLine system_line_{system_model_};
  std::unique_ptr<SimulatedPortRouter> router_;
  HeadlessWindow window_{clock_};
  std::unique_ptr<COrvaneGUIV2Dlg> dlg_;
};

TEST_F(RoutedPanelTest, EachSessionTalksToThePortItOpened) {
  unit_model_.SetWarmupMs(1500);
  ASSERT_EQ(window_.GetText(IDC_PORT_LIST), "SIM");
  ASSERT_TRUE(Connect());
  window_.Click(IDC_LAMP_ON);
  // Polled until the lamp is ready, on the clock the unit's port moves.
  const std::int64_t lamp_on_ms = clock_.NowMs();
  ASSERT_TRUE(window_.RunUntil([&] { return window_.IsEnabled(IDC_LAMP_OFF); }, 10'000));
  EXPECT_GE(clock_.NowMs() - lamp_on_ms, 1500);
  Disconnect();
  window_.SelectRow(IDC_PORT_LIST, 1);
  ASSERT_TRUE(Connect());
  Disconnect();
  // A name typed into the box, in lower case.
  window_.TypeText(IDC_PORT_LIST, "sim");
  ASSERT_TRUE(Connect());
  Disconnect();

  const auto sessions = [](const std::vector<std::string>& commands) {
    return std::count(commands.begin(), commands.end(), "tt");
  };
  EXPECT_EQ(sessions(unit_line_.Commands()), 2);
  EXPECT_EQ(sessions(system_line_.Commands()), 1);
  EXPECT_EQ(std::count(unit_line_.Commands().begin(), unit_line_.Commands().end(), "bb"), 1);
  EXPECT_EQ(window_.Boxes().size(), 0u);
}

}  // namespace
}  // namespace orvane
