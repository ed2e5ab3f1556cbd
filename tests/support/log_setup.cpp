// Linked into every test program: ZENTHOS_LOG_QUIET (set by the test runner) keeps the
// terminal to errors, as the game does for its own runs.
#include "engine/core/log.h"

namespace {
[[maybe_unused]] const bool kLogConfigured =
    zen::ConfigureLog({.file = {}, .terminalLevel = zen::LogLevel::Info, .quietVariable = "ZENTHOS_LOG_QUIET"});
}  // namespace
