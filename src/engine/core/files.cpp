// The persistent data directory and whole-file reads and atomic writes.
#include "engine/core/files.h"

#include <SDL.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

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
  bool exists = false;  // made (or found) once per engine, not on every save
};
}  // namespace

std::filesystem::path PersistentDataPath() {
  Engine& engine = Engine::Current();
  const auto& dir = engine.config().dataDir;
  auto& state = engine.Service<DataFolderState>();
  if (!state.exists) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) LogError("files", "cannot create the data folder {}: {}", dir.string(), ec.message());
    else state.exists = true;
  }
  return dir;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view text, bool durable) {
  std::filesystem::path tmp = path;
  tmp += ".tmp" + std::to_string(::getpid());
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    LogError("files", "cannot write {}: {}", tmp.string(), std::strerror(errno));
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fflush(f) == 0 && ok;
  if (ok && durable) ok = ::fsync(::fileno(f)) == 0;
  int err = errno;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    LogError("files", "writing {} failed: {}", tmp.string(), std::strerror(err));
    std::remove(tmp.c_str());
    return false;
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    LogError("files", "cannot replace {}: {}", path.string(), std::strerror(errno));
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

}  // namespace zen
