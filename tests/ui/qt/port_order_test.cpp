/*
 * Checks how OrderPorts builds the port list: the simulated unit first when there is one, then the
 * named ports in their given order, then the ports the scan found. Each path appears only once,
 * and a named port that the scan also finds takes the scan's description.
 */
#include "app/port_order.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// Reduces the ports to their paths so that order and duplicates can be compared as one vector.
std::vector<std::string> Paths(const std::vector<PortInfo>& ports) {
  std::vector<std::string> paths;
  for (const PortInfo& port : ports) paths.push_back(port.path);
  return paths;
}

// Two scanned ports, one with a description and one without, so the tests can show where each
// description ends up.
const std::vector<PortInfo> kFound = {{"/dev/ttyUSB0", "FT232R USB UART"}, {"/dev/ttyS0", ""}};

TEST(PortOrderTest, SimulatedUnitThenNamedPortsThenThoseFound) {
  const std::vector<PortInfo> ports =
      OrderPorts(PortInfo{"/dev/pts/7", "Simulated unit"}, {"/dev/ttyACM3", "/nowhere"}, kFound);
  EXPECT_EQ(Paths(ports), (std::vector<std::string>{"/dev/pts/7", "/dev/ttyACM3", "/nowhere",
                                                    "/dev/ttyUSB0", "/dev/ttyS0"}));
  EXPECT_EQ(ports[0].description, "Simulated unit");
  EXPECT_EQ(ports[3].description, "FT232R USB UART");
}

// A named port that the scan also finds appears once, where it was named.
TEST(PortOrderTest, NoPortTwice) {
  const std::vector<PortInfo> ports =
      OrderPorts(std::nullopt, {"/dev/ttyS0", "/dev/ttyS0"}, kFound);
  // The repeated named path collapses to one entry, and the scan's copy of it is not listed again
  // after /dev/ttyUSB0.
  EXPECT_EQ(Paths(ports), (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyUSB0"}));
}

TEST(PortOrderTest, ANamedPortThatTheScanFindsKeepsItsDescription) {
  const std::vector<PortInfo> ports =
      OrderPorts(std::nullopt, {"/dev/ttyUSB0", "/nowhere"}, kFound);
  ASSERT_EQ(Paths(ports), (std::vector<std::string>{"/dev/ttyUSB0", "/nowhere", "/dev/ttyS0"}));
  EXPECT_EQ(ports[0].description, "FT232R USB UART");
  // A named path that the scan did not find keeps an empty description.
  EXPECT_EQ(ports[1].description, "");
}

TEST(PortOrderTest, NothingAtAll) { EXPECT_TRUE(OrderPorts(std::nullopt, {}, {}).empty()); }

}  // namespace
}  // namespace orvane
