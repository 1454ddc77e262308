/*
 * Formats the model's getters as one line of NAME=VALUE words in a fixed order, without changing
 * the model.
 */
#include "sim/unit_report.h"

namespace orvane {

namespace {

std::string OnOff(bool on) { return on ? "on" : "off"; }
std::string YesNo(bool yes) { return yes ? "yes" : "no"; }

}  // namespace

std::string DescribeUnit(const UnitModel& model) {
  // Lamp hours include the burn time so far, as LampHours reports them, and status is the same
  // number Status gives for the uu reply.
  return "status=" + std::to_string(model.Status()) + " lamp=" + OnOff(model.LampOn()) +
         " ready=" + YesNo(model.LampReady()) +
         " shutter=" + (model.ShutterOpen() ? "open" : "closed") +
         " timed=" + YesNo(model.ExposureRunning()) +
         " intensity=" + std::to_string(model.Intensity()) +
         " exposure=" + std::to_string(model.ExposureTenths()) + " lock=" + OnOff(model.Locked()) +
         " alarm=" + OnOff(model.Alarm()) + " fault=" + OnOff(model.ShutterHomeFault()) +
         " hours=" + std::to_string(model.LampHours()) +
         " version=" + std::to_string(model.Version());
}

}  // namespace orvane
