// Files of the persistent data directory: atomic whole-file writes and whole-file reads.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zen {

// The persistent data directory of the current engine (created when first needed).
std::filesystem::path PersistentDataPath();
// The directory the game would use without --data-dir/ZENTHOS_DATA_DIR overrides.
std::filesystem::path DefaultDataDirectory();

// Writes `text` to a temporary file in the same folder, flushes it to disk and renames it
// over `path`, so a crash never leaves a half-written file. Logs and returns false on
// failure; `path` then still holds its old content.
// `durable` false skips the flush to the device (benchmarks, throw-away files).
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view text, bool durable = true);
// The whole file, or nothing when it is missing or unreadable.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

}  // namespace zen
