// Helpers of the robustness tests: a headless game engine on a scratch data folder, an
// assets folder of the test's own in front of the game's, and a capture of logged lines.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "support/scratch_dir.h"
#include "support/test_engine.h"

namespace robust_test {

namespace fs = std::filesystem;

inline void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The game on `dataDir` (the test's own), with `extraAssets` searched before its content.
inline zen::testing::TestEngineOptions GameOptions(const fs::path& dataDir, const fs::path& extraAssets = {}) {
  zen::testing::TestEngineOptions options{
      .content = zen::testing::Content::Game, .startupHooks = true, .seed = 9, .dataDir = dataDir};
  if (!extraAssets.empty()) options.rootsBefore = {extraAssets};
  return options;
}

// Logged lines while it lives.
struct LogCapture {
  struct Line {
    zen::LogLevel level;
    std::string text;
  };
  std::vector<Line> lines;
  LogCapture() {
    zen::SetLogSink([this](zen::LogLevel level, std::string_view context, std::string_view message) {
      lines.push_back({level, std::string(context) + ": " + std::string(message)});
    });
  }
  ~LogCapture() { zen::SetLogSink({}); }
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (auto& l : lines)
      if (l.level == zen::LogLevel::Error) out.push_back(l.text);
    return out;
  }
};

// A scratch folder removed at the end of the test.
struct ScratchFolder {
  fs::path path = zen::testing::ScratchDataDir("robust");
  ScratchFolder() { fs::create_directories(path); }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

}  // namespace robust_test
