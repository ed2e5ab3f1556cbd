// Fixtures of the hazard tests: a bare headless engine over the game's content with no
// scene loaded (nothing else draws random numbers or runs behaviours), and helpers to make
// small templates in place.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "support/game_config.h"
#include "support/test_engine.h"

namespace zen::testing {

class BareTest : public ::testing::Test {
 protected:
  BareTest() : harness({.content = Content::Game, .seed = 11, .area = "hazards"}), engine(harness.engine()) {}
  ~BareTest() override { SetLogSink(nullptr); }
  void Frame(int n = 1) { harness.Step(n); }
  // Collects the log lines from here on.
  void CaptureLog() {
    SetLogSink([this](LogLevel, std::string_view, std::string_view message) { log.emplace_back(message); });
  }
  int Count(std::string_view line) const {
    int n = 0;
    for (auto& l : log) n += l == line ? 1 : 0;
    return n;
  }
  TestEngine harness;
  Engine& engine;
  std::vector<std::string> log;
};

inline std::shared_ptr<Template> MakeTemplate(const std::string& json) {
  return Template::FromJson(Json::parse(json), "test template");
}

}  // namespace zen::testing
