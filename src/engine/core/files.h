// Files of the persistent data directory: atomic whole-file writes and whole-file reads.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zen {

// The persistent data directory of the current engine (created when first needed).
std::filesystem::path PersistentDataPath();
struct EngineConfig;
// The data directory `config` leads to when it names none: the folder its
// dataDirVariable names when that is set, else the platform's per-user folder for its
// organisation and application (under XDG_DATA_HOME on Linux).
std::filesystem::path DefaultDataDirectory(const EngineConfig& config);
// The folder of the running executable; empty when the platform cannot tell.
std::filesystem::path ExecutableFolder();

// Writes `text` to a temporary file in the same folder, flushes it to disk and renames it
// over `path`, so a crash never leaves a half-written file. Logs and returns false on
// failure; `path` then still holds its old content.
// `durable` false skips the flush to the device (benchmarks, throw-away files).
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view text, bool durable = true);
// The whole file, or nothing when it is missing or unreadable.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

}  // namespace zen
