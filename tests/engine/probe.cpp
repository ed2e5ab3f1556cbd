/*
 * Keeps the one call log, built on first use, that the probes' callbacks append to, and registers
 * Probe's fields and its operation under the names content files and Invoke use.
 */
#include "probe.h"

#include "support/registration.h"

namespace zen::testing {

std::vector<std::string>& CallLog() {
  static std::vector<std::string> log;
  return log;
}

}  // namespace zen::testing

using zen::testing::Probe;
ZEN_REGISTER(Probe, "Probe") {
  t.Field("label", &Probe::label)
      .Field("speed", &Probe::speed)
      .Field("target", &Probe::target)
      .Field("peer", &Probe::peer)
      .Method("Ping", &Probe::Ping);
}
ZEN_TEST_TYPES(Probe);  // the test content's behaviour
