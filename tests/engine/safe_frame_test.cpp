// Faults inside a frame: what throws is logged with its context and the frame loop goes on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "engine_fixture.h"
#include "probe.h"

namespace zen::testing {
namespace {

using ::testing::HasSubstr;

// Collects the error lines logged while it lives.
class ErrorLog {
 public:
  ErrorLog() {
    SetLogSink([this](LogLevel level, std::string_view, std::string_view message) {
      if (level == LogLevel::Error) lines.emplace_back(message);
    });
  }
  ~ErrorLog() { SetLogSink({}); }
  std::string All() const {
    std::string all;
    for (auto& l : lines) all += l + "\n";
    return all;
  }
  std::vector<std::string> lines;
};

TEST_F(EngineTest, ThrowingPostedCallsAreLoggedAndTheFrameGoesOn) {
  ErrorLog log;
  auto* probe = SceneObject::Create("a")->AddComponent<Probe>();
  bool secondRan = false;
  engine.Post([] { throw std::runtime_error("boom"); });
  engine.Post([&] { secondRan = true; });
  engine.Frame(0.02f);
  EXPECT_TRUE(secondRan);
  EXPECT_EQ(probe->updates, 1) << "the rest of the frame ran";
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_THAT(log.lines[0], HasSubstr("a posted call failed: boom"));
  EXPECT_FALSE(engine.inPhysicsStep());
  Frames(3);  // no "Frame called from inside a frame"
  EXPECT_EQ(probe->updates, 4);
}

// Scene loads over a folder with one good scene and two broken ones.
class BrokenSceneTest : public ::testing::Test {
 protected:
  static std::filesystem::path Assets() {
    static const std::filesystem::path dir = [] {
      auto d = ScratchDataDir("broken-scenes");
      std::filesystem::create_directories(d / "scenes");
      std::ofstream(d / "build.json") << R"(["Good", "Truncated", "UnknownType", "UnknownField"])";
      std::ofstream(d / "scenes" / "Good.json")
          << R"({"objects": [{"name": "Keeper", "components": [{"type": "Probe", "label": "k"}]}]})";
      std::ofstream(d / "scenes" / "Truncated.json") << R"({"objects": [{"name": )";
      std::ofstream(d / "scenes" / "UnknownType.json")
          << R"({"objects": [{"name": "X", "components": [{"type": "NoSuchType"}]}]})";
      std::ofstream(d / "scenes" / "UnknownField.json")
          << R"({"objects": [{"name": "Y", "components": [{"type": "Probe", "lable": "y"}]}]})";
      return d;
    }();
    return dir;
  }
  BrokenSceneTest() : harness({.content = Content::None, .rootsBefore = {Assets()}}), engine(harness.engine()) {}
  TestEngine harness;
  Engine& engine;
};

TEST_F(BrokenSceneTest, AFailedLoadIsLoggedKeepsTheSceneItWouldHaveReplacedAndLaterLoadsRun) {
  engine.Start("Good");
  for (const char* broken : {"Truncated", "UnknownType", "UnknownField"}) {
    SCOPED_TRACE(broken);
    ErrorLog log;
    bool completed = false;
    auto op = SceneManager::LoadSceneAsync(broken, [&] { completed = true; });
    engine.Frame(0.02f);
    engine.Frame(0.02f);  // an asynchronous load completes a frame later
    EXPECT_FALSE(op->isDone()) << "a failed load is not reported as done";
    EXPECT_FALSE(completed);
    EXPECT_THAT(log.All(), HasSubstr(std::string("loading scene '") + broken + "' failed"));
    // The player stays in the scene they were in rather than in an empty one.
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Good");
    SceneObject* before = SceneObject::Find("Keeper");
    ASSERT_NE(before, nullptr);
    const int updates = before->GetComponent<Probe>()->updates;
    engine.Frame(0.02f);
    EXPECT_GT(before->GetComponent<Probe>()->updates, updates);
    // The next load works as if nothing had happened.
    SceneManager::LoadScene("Good");
    engine.Frame(0.02f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Good");
    SceneObject* keeper = SceneObject::Find("Keeper");
    ASSERT_NE(keeper, nullptr);
    engine.Frame(0.02f);
    EXPECT_GE(keeper->GetComponent<Probe>()->updates, 1);
  }
}

TEST_F(BrokenSceneTest, AThrowingCompletionHandlerIsLogged) {
  engine.Start("Good");
  ErrorLog log;
  SceneManager::LoadSceneAsync("Good", [] { throw std::runtime_error("handler broke"); });
  for (int i = 0; i < 3; ++i) engine.Frame(0.02f);
  EXPECT_THAT(log.All(), HasSubstr("handler broke"));
  EXPECT_NE(SceneObject::Find("Keeper"), nullptr);
}

}  // namespace
}  // namespace zen::testing
