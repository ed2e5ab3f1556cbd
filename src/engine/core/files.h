// Files of the persistent data directory: atomic whole-file writes and whole-file reads.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zen {

// The persistent data directory of the current engine. The first call of each engine makes
// it when missing, reports once when it cannot be made or written, and removes temporary
// files that interrupted writes of processes no longer running left there.
std::filesystem::path PersistentDataPath();
struct EngineConfig;
// The data directory `config` leads to when it names none: the folder its
// dataDirVariable names when that is set, else the platform's per-user folder for its
// organisation and application (under XDG_DATA_HOME on Linux).
std::filesystem::path DefaultDataDirectory(const EngineConfig& config);
// The folder of the running executable; empty when the platform cannot tell.
std::filesystem::path ExecutableFolder();

// Writes `text` to a temporary file in the same folder ("<name>.tmp<pid>"), flushes it to
// disk, renames it over `path` and syncs the folder, so a crash or power loss never leaves
// a half-written file. On failure `path` still holds its old content; WriteFileAtomic then
// logs one line naming the file and the reason and gives false, TryWriteFileAtomic logs
// nothing and gives the reason (empty on success) for callers that say more.
// `durable` false skips the flushes to the device (benchmarks, throw-away files).
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view text, bool durable = true);
std::string TryWriteFileAtomic(const std::filesystem::path& path, std::string_view text, bool durable = true);
// The whole file, or nothing when it is missing or unreadable.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

}  // namespace zen
