// The registered subsystems: their order, the refusal of ties, skipping them by name, and
// registration that runs once however often it is asked for.
#include "support/registration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/startup.h"
#include "engine_fixture.h"

namespace zen::testing {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Keeps the registry's own order and does no sorting, so the test below checks the order that the
// registry maintains.
std::vector<std::string> RegisteredNames() {
  std::vector<std::string> names;
  for (auto* f : RegisteredSubsystems()) names.push_back(f->name);
  return names;
}

TEST(SubsystemOrder, EverySubsystemRunsInTheFramesOrder) {
  EXPECT_THAT(RegisteredNames(), ElementsAre("window", "input.gamepad", "input", "physics", "input.actions", "tween",
                                             "ui", "ui.navigation", "input.pointer_objects", "audio", "render"));
  // Headless, the window and the game controllers stay closed; the rest keep the order.
  Engine engine(TestConfig());
  // The headless list is the full one without "window" and "input.gamepad". Leaving out a
  // subsystem must not move the others.
  EXPECT_THAT(engine.subsystemNames(), ElementsAre("input", "physics", "input.actions", "tween", "ui", "ui.navigation",
                                                   "input.pointer_objects", "audio", "render"));
}

TEST(SubsystemOrder, ATakenNameOrOrderIsRefused) {
  struct Case {
    const char* name;
    int order;
    const char* message;
  };
  // The first case reuses a name under a different order, the second brings a new name with
  // render's order. Each clash is thus tested alone and has its own message.
  const Case cases[] = {
      {"physics", 7, "subsystem 'physics' is registered twice"},
      {"test.late", kRenderOrder, "subsystems 'render' and 'test.late' both have order 500"},
  };
  const size_t before = RegisteredSubsystems().size();
  for (const auto& c : cases) {
    try {
      // The factory is just a placeholder: the refusal has to come at registration, before any
      // engine would call it.
      RegisterSubsystem({c.name, c.order, [](Engine&, const EngineConfig&) { return nullptr; }});
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // The registry is shared by the whole process. An entry left behind by a refused call would
  // upset the exact order that other tests expect.
  EXPECT_EQ(RegisteredSubsystems().size(), before);
}

TEST(SubsystemOrder, SkippingAnUnknownSubsystemIsAnErrorNamingItAndTheKnownOnes) {
  EngineConfig cfg = TestConfig();
  // One name is right and one is misspelt; the error must quote the misspelt one and list the
  // known names beside it.
  cfg.withoutSubsystems = {"render", "phsyics"};
  try {
    Engine engine(cfg);
    ADD_FAILURE() << "the engine was made";
  } catch (const std::invalid_argument& e) {
    EXPECT_THAT(e.what(), AllOf(HasSubstr("withoutSubsystems"), HasSubstr("'phsyics'"),
                                HasSubstr("known: window, input.gamepad, input, physics,")));
  }
  // The constructor threw, so no destructor of Engine ran. The constructor itself has to see to it
  // that no half-built engine stays current.
  EXPECT_EQ(Engine::CurrentOrNull(), nullptr);
  // No fixture is at work here, so the test removes its scratch folder itself. A folder that was
  // never created is no error for remove_all.
  std::filesystem::remove_all(cfg.dataDir);
}

TEST(EngineConstruction, AFailureLeavesNoCurrentEngine) {
  const auto brokenAssets = ScratchDataDir("broken-build-list");
  std::filesystem::create_directories(brokenAssets);
  // The stream is a temporary, so the file is written out and closed at the end of this statement,
  // before an engine reads it. The content is valid JSON of the wrong shape: an object where a
  // list is wanted.
  std::ofstream(brokenAssets / "build.json") << R"({"not": "a list"})";

  EngineConfig noWindow = TestConfig();
  noWindow.headless = false;  // the render subsystem wants the window it is told to go without
  noWindow.withoutSubsystems = {"window", "input.gamepad"};
  EngineConfig brokenBuildList = TestConfig(brokenAssets.string());
  // Two unrelated causes of failure, one in a subsystem and one in the content. What matters is
  // the state left behind, so any exception will do.
  for (const EngineConfig* cfg : {&noWindow, &brokenBuildList}) {
    EXPECT_ANY_THROW(Engine engine(*cfg));
    EXPECT_EQ(Engine::CurrentOrNull(), nullptr);
    std::filesystem::remove_all(cfg->dataDir);
  }
  // A working engine can still be built after both failures, and it becomes the current one.
  Engine next(TestConfig());
  EXPECT_EQ(&Engine::Current(), &next);
  std::filesystem::remove_all(next.config().dataDir);
  std::filesystem::remove_all(brokenAssets);
}

TEST(Registration, ASecondRegistrationOfAllLayersAddsNothing) {
  // Counts are taken first because all the layers are registered by now. The call below then has
  // to leave every one of them as it was.
  const size_t types = TypeRegistry::Get().All().size();
  const size_t subsystems = RegisteredSubsystems().size();
  const size_t before = StartupHooks::Of(StartupPhase::BeforeSceneLoad).size();
  const size_t after = StartupHooks::Of(StartupPhase::AfterSceneLoad).size();
  RegisterAllLayers();
  EXPECT_EQ(TypeRegistry::Get().All().size(), types);
  EXPECT_EQ(RegisteredSubsystems().size(), subsystems);
  EXPECT_EQ(StartupHooks::Of(StartupPhase::BeforeSceneLoad).size(), before);
  EXPECT_EQ(StartupHooks::Of(StartupPhase::AfterSceneLoad).size(), after);
  // Guards the comparison above: with no hooks at all, equal counts would prove nothing.
  EXPECT_GT(before, 0u);
}

}  // namespace
}  // namespace zen::testing
