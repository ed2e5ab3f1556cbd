// A headless engine over this folder's content with a private data folder, and helpers to
// put files into that folder and read them back.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/core/engine.h"
#include "support/test_engine.h"

namespace save_test {

namespace fs = std::filesystem;

inline zen::testing::TestEngineOptions TestOptions() { return {.area = "save-test"}; }

inline void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::optional<std::string> ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class DataDirTest : public ::testing::Test {
 protected:
  DataDirTest() : harness(TestOptions()), engine(harness.engine()) {}

  fs::path dir() const { return engine.config().dataDir; }
  fs::path file(const std::string& name) const { return dir() / name; }

  zen::testing::TestEngine harness;
  zen::Engine& engine;
};

}  // namespace save_test
