// Log output: stderr, optionally silenced, plus a capture sink for tests.
#include "engine/core/log.h"

#include <cstdio>
#include <cstdlib>

namespace zen {
namespace {
std::function<void(LogLevel, std::string_view, std::string_view)>& Sink() {
  static std::function<void(LogLevel, std::string_view, std::string_view)> sink;
  return sink;
}
const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void LogLine(LogLevel level, std::string_view context, std::string_view message) {
  static const bool quiet = std::getenv("ZENTHOS_LOG_QUIET") != nullptr;
  if (!quiet || level == LogLevel::Error) {
    std::fprintf(stderr, "[%s] %.*s: %.*s\n", LevelName(level), static_cast<int>(context.size()),
                 context.data(), static_cast<int>(message.size()), message.data());
  }
  if (Sink()) Sink()(level, context, message);
}

void SetLogSink(std::function<void(LogLevel, std::string_view, std::string_view)> sink) {
  Sink() = std::move(sink);
}

}  // namespace zen
