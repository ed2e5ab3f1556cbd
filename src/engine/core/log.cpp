// Log output: a log file, stderr from a chosen level up with markup stripped, plus a
// capture sink for tests.
#include "engine/core/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace zen {
namespace {
struct LogState {
  std::mutex mutex;
  LogOptions options;
  bool quiet = false;
  FILE* file = nullptr;
  std::function<void(LogLevel, std::string_view, std::string_view)> sink;
};
// Never destroyed: lines may be logged while other statics are torn down at exit. The
// file is flushed after every line, so nothing is lost by not closing it.
LogState& State() {
  static LogState* state = new LogState;
  return *state;
}
const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
bool IsMarkupTag(std::string_view tag) {
  if (!tag.empty() && tag.front() == '/') tag.remove_prefix(1);
  size_t end = tag.find('=');
  std::string_view name = tag.substr(0, end);
  for (std::string_view known : {"b", "i", "u", "s", "color", "size", "material", "quad", "mark", "sup", "sub"})
    if (name == known) return true;
  return false;
}
}  // namespace

std::string StripMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      size_t close = text.find('>', i + 1);
      if (close != std::string_view::npos && IsMarkupTag(text.substr(i + 1, close - i - 1))) {
        i = close + 1;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

bool ConfigureLog(const LogOptions& options) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  s.options = options;
  s.quiet = !options.quietVariable.empty() && std::getenv(options.quietVariable.c_str()) != nullptr;
  if (options.file.empty()) return true;
  std::error_code ec;
  if (options.file.has_parent_path()) std::filesystem::create_directories(options.file.parent_path(), ec);
  // Not through a symbolic link: the data folder may be shared, and a link planted in the
  // log's place would have the game overwrite whatever it points at.
  const int fd = ::open(options.file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  s.file = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
  if (!s.file) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    std::fprintf(stderr, "[warning] log: cannot write %s: %s\n", options.file.c_str(), std::strerror(error));
    return false;
  }
  return true;
}

void LogLine(LogLevel level, std::string_view context, std::string_view message) {
  LogState& s = State();
  std::function<void(LogLevel, std::string_view, std::string_view)> sink;
  {
    std::lock_guard lock(s.mutex);
    if (s.file) {
      std::fprintf(s.file, "[%s] %.*s: %.*s\n", LevelName(level), static_cast<int>(context.size()), context.data(),
                   static_cast<int>(message.size()), message.data());
      std::fflush(s.file);
    }
    const bool toTerminal = s.quiet ? level == LogLevel::Error : level >= s.options.terminalLevel;
    if (toTerminal) {
      std::string plain = StripMarkup(message);
      std::fprintf(stderr, "[%s] %.*s: %s\n", LevelName(level), static_cast<int>(context.size()), context.data(),
                   plain.c_str());
    }
    sink = s.sink;
  }
  if (sink) sink(level, context, message);
}

void SetLogSink(std::function<void(LogLevel, std::string_view, std::string_view)> sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.sink = std::move(sink);
}

}  // namespace zen
