// The persistent data directory and whole-file reads and atomic writes.
#include "engine/core/files.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace zen {

std::filesystem::path DefaultDataDirectory(const EngineConfig& config) {
  if (!config.dataDirVariable.empty())
    if (const char* env = std::getenv(config.dataDirVariable.c_str()); env && *env) return env;
  const std::string org = config.organisation.empty() ? "zen" : config.organisation;
  const std::string app = config.application.empty() ? "game" : config.application;
  char* pref = SDL_GetPrefPath(org.c_str(), app.c_str());
  if (!pref) {
    LogWarning("files", "no per-user data folder ({}); using ./{}-data", SDL_GetError(), app);
    return std::filesystem::current_path() / (app + "-data");
  }
  std::filesystem::path p(pref);
  SDL_free(pref);
  return p;
}

std::filesystem::path ExecutableFolder() {
  char* base = SDL_GetBasePath();
  if (!base) return {};
  std::filesystem::path p(base);
  SDL_free(base);
  return p;
}

namespace {
struct DataFolderState {
  bool checked = false;  // made (or found) and probed once per engine, not on every save
};

// "save.json.tmp1234": the temporary file of a write by process 1234. Only the names this
// engine makes count (a JSON file's, or the folder probe's): the data folder may be one the
// player shares with other programs, whose files are theirs.
std::optional<pid_t> TempFileOwner(const std::string& name) {
  size_t at = name.rfind(".tmp");
  if (at == std::string::npos || at == 0 || at + 4 == name.size()) return std::nullopt;
  const std::string_view base = std::string_view(name).substr(0, at);
  if (base != ".probe" && !(base.size() > 5 && base.ends_with(".json"))) return std::nullopt;
  pid_t pid = 0;
  for (size_t i = at + 4; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9' || pid > 100000000) return std::nullopt;
    pid = pid * 10 + (name[i] - '0');
  }
  return pid;
}

// Temporary files left by writes that were cut short (the process was killed or lost
// power); those of a process that still runs may be a write in progress and stay.
void RemoveStaleTempFiles(const std::filesystem::path& dir) {
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    auto owner = TempFileOwner(it->path().filename().string());
    if (!owner || *owner == ::getpid() || !it->is_regular_file(ec)) continue;
    if (::kill(*owner, 0) == 0 || errno != ESRCH) continue;
    std::error_code removeError;
    if (std::filesystem::remove(it->path(), removeError)) LogInfo("files", "removed stale {}", it->path().string());
  }
}

// Whether a file can be made in `dir`, and why not.
std::string ProbeWritable(const std::filesystem::path& dir) {
  auto probe = dir / (".probe.tmp" + std::to_string(::getpid()));
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  ::unlink(probe.c_str());
  return {};
}
}  // namespace

std::filesystem::path PersistentDataPath() {
  Engine& engine = Engine::Current();
  const auto& dir = engine.config().dataDir;
  auto& state = engine.Service<DataFolderState>();
  if (!state.checked) {
    // Checked once: a folder that cannot be used is reported here, the game goes on with
    // its progress in memory, and each write that then fails says so itself.
    state.checked = true;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      LogError("files", "cannot create the data folder {}: {}; progress is kept in memory only", dir.string(),
               ec.message());
    } else if (auto why = ProbeWritable(dir); !why.empty()) {
      LogError("files", "cannot write in the data folder {}: {}; progress is kept in memory only", dir.string(), why);
    } else {
      RemoveStaleTempFiles(dir);
    }
  }
  return dir;
}

std::string TryWriteFileAtomic(const std::filesystem::path& path, std::string_view text, bool durable) {
  std::filesystem::path tmp = path;
  tmp += ".tmp" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  auto fail = [&](int err) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return std::string(std::strerror(err));
  };
  for (size_t done = 0; done < text.size();) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(n < 0 ? errno : ENOSPC);
    done += static_cast<size_t>(n);
  }
  if (durable && ::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return std::strerror(err);
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return std::strerror(err);
  }
  if (durable) {
    // The new name lives in the folder: without this a power loss may still bring back the
    // old file. The content is in place either way, so a failure here is only a warning.
    auto dir = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0 || ::fsync(dfd) != 0)
      LogWarning("files", "{} is written but its folder could not be synced: {}", path.string(), std::strerror(errno));
    if (dfd >= 0) ::close(dfd);
  }
  return {};
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view text, bool durable) {
  std::string why = TryWriteFileAtomic(path, text, durable);
  if (why.empty()) return true;
  LogError("files", "cannot write {}: {}; the old file is kept", path.string(), why);
  return false;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  // A pipe or a device in a file's place would block the read for ever, or never end.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

}  // namespace zen
