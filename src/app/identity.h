// Who the game is to the engine (window title, data folder names, UI font, environment
// variable names) and where its content is found at run time.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace zen::app {

inline constexpr const char* kAssetsVariable = "ZENTHOS_ASSETS_DIR";
inline constexpr const char* kDataDirVariable = "ZENTHOS_DATA_DIR";
inline constexpr const char* kLogQuietVariable = "ZENTHOS_LOG_QUIET";
inline constexpr const char* kLogFileName = "zenthos.log";

// An engine configuration carrying the game's identity and nothing else.
EngineConfig GameIdentity();

// Where the content was looked for and what was found. A content folder holds build.json.
struct ContentSearch {
  std::vector<std::filesystem::path> roots;  // empty: nothing found
  std::vector<std::filesystem::path> tried;
  std::string Describe() const;  // "looked in A, B and C"
};
// `overrideDir` (from --assets) when given, else the folder in $ZENTHOS_ASSETS_DIR, else
// assets/ beside the executable (a build tree), else share/games/zenthos beside the
// executable's folder (an installation: /usr/games/zenthos finds /usr/share/games/zenthos).
ContentSearch FindContent(const std::filesystem::path& overrideDir);

// What the command line checks against before any window opens.
struct ContentIndex {
  std::vector<std::string> scenes;  // the build list
  int planets = 0;                  // levels of the planet registry
};
// Reads build.json and the planet registry from the content folders; throws
// std::runtime_error naming the file when either is unreadable.
ContentIndex ReadContentIndex(const std::vector<std::filesystem::path>& roots);

}  // namespace zen::app
