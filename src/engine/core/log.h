// Plain log lines with a level and a context tag; tests can capture them.
#pragma once
#include <fmt/format.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace zen {

enum class LogLevel { Info, Warning, Error };

// Writes one line ("[warning] physics: ...") to the log file and to stderr as configured,
// and hands it to the capture sink when one is installed.
void LogLine(LogLevel level, std::string_view context, std::string_view message);

// Where log lines go. Unconfigured, every line goes to stderr and there is no file.
struct LogOptions {
  std::filesystem::path file;               // every line, as written; empty: no file
  LogLevel terminalLevel = LogLevel::Info;  // stderr shows this level and above
  // When this environment variable is set, stderr shows errors only (test runs).
  std::string quietVariable;
};
// Replaces the options; opens (truncates) the file, creating its folder. Returns false,
// with a line on stderr, when the file cannot be opened (lines still reach stderr).
bool ConfigureLog(const LogOptions& options);
// Rich-text markup (<color=red>, </b>, ...) taken out, for plain terminals.
std::string StripMarkup(std::string_view text);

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
