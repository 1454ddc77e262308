#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace orvane::bench {

// Processor time of the whole process (RUSAGE_SELF) or of the calling thread (RUSAGE_THREAD).
double CpuMs(int who);
double SteadyMs();

// The smallest, middle and largest of a set of measurements.
struct Spread {
  double min = 0;
  double median = 0;
  double max = 0;
};
Spread SpreadOf(std::vector<double> values);
// "1.02 [0.98, 1.10]": the median with the range.
std::string Format(const Spread& spread);

// The device a bench works on: the path given on its command line, or else a bench unit
// that answers at once, started for the run.
class BenchDevice {
 public:
  // args: the bench's arguments without its name. Empty Path() when the unit did not start.
  // A bench unit started here appends the times of the status reads to `stamps`, if given.
  explicit BenchDevice(const std::vector<std::string>& args, const std::string& stamps = {});
  // Whether the device is a bench unit started here.
  bool Started() const { return unit_ != nullptr; }
  const std::string& Path() const { return path_; }
  // What the device is, for the report.
  std::string Description() const;

 private:
  std::unique_ptr<test::ChildProcess> unit_;
  std::string path_;
};

// What one exchange cost, averaged over a block of them; ok when each got its expected reply.
struct Costs {
  bool ok = false;
  double wall_us = 0;
  double cpu_us = 0;
};
// Opens the device, sends command count times, closes it. The processor time is the calling
// thread's.
Costs RunFloorClient(const std::string& device, const char* command, int count);

}  // namespace orvane::bench
