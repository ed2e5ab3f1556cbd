// Plain log lines with a level and a context tag; tests can capture them.
#pragma once
#include <fmt/format.h>
#include <functional>
#include <string>
#include <string_view>

namespace zen {

enum class LogLevel { Info, Warning, Error };

// Writes one line to stderr ("[warning] physics: ...") unless ZENTHOS_LOG_QUIET is set,
// and hands it to the capture sink when one is installed.
void LogLine(LogLevel level, std::string_view context, std::string_view message);

// Tests install a sink to assert on what was logged; pass an empty function to remove it.
void SetLogSink(std::function<void(LogLevel, std::string_view context, std::string_view message)> sink);

template <class... Args>
void LogInfo(std::string_view context, fmt::format_string<Args...> f, Args&&... args) {
  LogLine(LogLevel::Info, context, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void LogWarning(std::string_view context, fmt::format_string<Args...> f, Args&&... args) {
  LogLine(LogLevel::Warning, context, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void LogError(std::string_view context, fmt::format_string<Args...> f, Args&&... args) {
  LogLine(LogLevel::Error, context, fmt::format(f, std::forward<Args>(args)...));
}

}  // namespace zen
