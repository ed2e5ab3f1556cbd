// Linked into every test program: ZENTHOS_LOG_QUIET (set by the test runner) keeps the
// terminal to errors, as the game does for its own runs; and every layer is registered
// before the first test, as the game registers them before its first engine.
#include "engine/core/log.h"
#include "support/registration.h"

namespace {
[[maybe_unused]] const bool kLogConfigured =
    zen::ConfigureLog({.file = {}, .terminalLevel = zen::LogLevel::Info, .quietVariable = "ZENTHOS_LOG_QUIET"});
[[maybe_unused]] const bool kLayersRegistered = (zen::testing::RegisterAllLayers(), true);
}  // namespace
