// Damaged content files: each is refused with a ContentError that names the file and the
// place of the fault, and none crashes, hangs or loads a wrong value.
#include <gtest/gtest.h>

#include "engine/core/layers.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/startup.h"
#include "engine/core/template.h"
#include "robust_fixture.h"
#include "save/level_manager.h"

namespace robust_test {
namespace {

// Repeats `open` and `close` `depth` times each around `inner`. With depth 2, "[" and "]" give
// "[[]]". It builds the text in a loop, so even 200,000 levels cost this helper no stack.
std::string Nested(const std::string& open, const std::string& inner, const std::string& close, int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += inner;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

// `fields` is pasted in raw after a comma, so it must hold at least one "key": value pair and no
// trailing comma. The generator sits on a child object, so a fault is met two objects down.
std::string SceneWithGenerator(const std::string& fields) {
  return R"({"objects":[{"name":"World","children":[{"name":"Planet","components":[{"type":"PlanetGenerator",)" +
         fields + "}]}]}]}";
}

// One refused file: `what` labels a failure, `text` is the whole file, and each of `mentions` must
// occur somewhere in the message.
struct Broken {
  const char* what;
  std::string text;
  std::vector<std::string> mentions;  // besides the file name
};

class ContentLimits : public ::testing::Test {
 protected:
  // Declared before the harness, so the folder exists when the engine is built on it and is
  // removed only after the engine is gone.
  ScratchFolder data;
  zen::testing::TestEngine harness{GameOptions(data.path)};
  zen::Engine& engine = *harness;

  // Loads `text` as the scene file "broken.json" and gives the ContentError's message.
  std::string LoadError(const std::string& text) {
    try {
      // Parsing and instantiating share one try, so bad syntax and bad field values both come back
      // as a message. An exception of another type escapes and fails the test.
      zen::InstantiateSceneJson(engine, zen::ParseContentText(text, "broken.json"), "broken.json");
    } catch (const zen::ContentError& e) {
      return e.what();
    }
    // This text lacks the file name, so a broken file that loads after all fails the file name
    // check too.
    return "(loaded)";
  }
};

TEST_F(ContentLimits, BrokenFilesAreContentErrorsNamingFileAndPlace) {
  // Several numbers are picked because a careless narrowing would look valid: 2^40 cut to 32 bits
  // is 0, and 4294967301 (2^32 + 5) becomes layer 5. 1e39 fits a double but exceeds the largest
  // float, about 3.4e38.
  const std::vector<Broken> cases = {
      {"children nested 10,000 deep",
       R"({"objects":[)" + Nested(R"({"name":"a","children":[)", "", "]}", 10000) + "]}",
       {"nested deeper than 64 levels"}},
      {"a field value nested 200,000 deep",
       SceneWithGenerator(R"("palette":)" + Nested("[", "", "]", 200000)),
       {"nested deeper than 64 levels", "palette"}},
      {"a number beyond a double", SceneWithGenerator(R"("radius": 1e400)"), {"radius", "1e400"}},
      {"a name that is a number", R"({"objects":[{"name": 5}]})", {"field 'name'", "a string"}},
      {"a name that is an array", R"({"objects":[{"name": ["a"]}]})", {"field 'name'", "a string"}},
      {"an integer beyond 64 bits",
       SceneWithGenerator(R"("seed": 5.1e19)"),
       {"field 'seed'", "-2147483648 to 2147483647"}},
      {"an integer of 1e300", SceneWithGenerator(R"("seed": 1e300)"), {"field 'seed'"}},
      {"2^40 in a 32-bit field", SceneWithGenerator(R"("seed": 1099511627776)"), {"field 'seed'"}},
      {"1e39 in a float", R"({"objects":[{"name":"a","position":[1e39, 0, 0]}]})", {"field 'position'", "float"}},
      {"1e39 in a colour", SceneWithGenerator(R"("palette": [[1e39, 0, 0]])"), {"palette[0]", "float"}},
      {"a generator without bounds", SceneWithGenerator(R"("octaves": 2000000000)"), {"field 'octaves'", "1 to 16"}},
      {"a layer of 2^32 + 5", R"({"objects":[{"name":"a","layer": 4294967301}]})", {"field 'layer'"}},
      {"a capsule along a fourth axis",
       R"({"objects":[{"name":"a","components":[{"type":"CapsuleCollider","direction": 3}]}]})",
       {"field 'direction'", "0 to 2"}},
      {"broken JSON", R"({"objects":[{"name":"a",]})", {"broken.json:1:", "not valid JSON"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string message = LoadError(c.text);
    EXPECT_NE(message.find("broken.json"), std::string::npos) << message;
    for (const auto& m : c.mentions) EXPECT_NE(message.find(m), std::string::npos) << message;
    // All cases share one engine, so an object left by one refused file would also show up in the
    // cases after it.
    EXPECT_TRUE(engine.activeScene().GetRootGameObjects().empty()) << "nothing of a refused file is left";
  }
}

TEST_F(ContentLimits, ValuesAtTheLimitsStillLoad) {
  // Exactly 64 levels: the outer object and its "objects" array make 2, and each of the 31 repeats
  // adds an object and a "children" array, so 2 + 31 * 2 = 64.
  const std::string deepest = R"({"objects":[)" + Nested(R"({"name":"a","children":[)", "", "]}", 31) + "]}";
  EXPECT_EQ(LoadError(deepest), "(loaded)");
  // The seed is the smallest 32-bit integer and 16 is the top of the octaves range 1 to 16.
  EXPECT_EQ(LoadError(SceneWithGenerator(R"("seed": -2147483648, "octaves": 16, "subdivisions": 0, "radius": 10000)")),
            "(loaded)");
  EXPECT_EQ(LoadError(R"({"objects":[{"name":"b","position":[3.4e38, -3.4e38, 2.0]}]})"), "(loaded)");
}

// The registry's file is read at start; a broken one stops the start with its name.
TEST(ContentAtStart, ABrokenPlanetRegistryIsAContentErrorNamingItsFile) {
  ScratchFolder data, assets;
  // 1e400 is beyond a double, so the fault lies in the value of one field and the JSON syntax
  // around it is well formed.
  WriteText(assets.path / "PlanetsDB.json", R"({"type":"PlanetsDB","ScenePlanets":[{"value":"x","myType":1e400}]})");
  zen::testing::TestEngine harness(GameOptions(data.path, assets.path));
  zen::Engine& engine = *harness;
  try {
    engine.Start();
    // Reached only if Start returns without throwing; FAIL then ends the test.
    FAIL() << "the game started on a broken registry";
  } catch (const zen::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("PlanetsDB.json"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("myType"), std::string::npos) << e.what();
  }
}

TEST(ContentAtStart, ALevelWhosePlanetTemplateIsMissingIsAnErrorAndDoesNotStart) {
  ScratchFolder data, assets;
  // The registry itself is well formed, so the engine starts normally; the missing template
  // matters only once the level is begun.
  WriteText(assets.path / "PlanetsDB.json",
            R"({"type":"PlanetsDB","ScenePlanets":[{"value":"_Zenthos/Planets/Nowhere"}],
                                                  "UIPlanets":[{"value":"_Zenthos/Planets/Planet1_UI"}]})");
  zen::testing::TestEngine harness(GameOptions(data.path, assets.path));
  zen::Engine& engine = *harness;
  engine.Start();
  LogCapture log;
  auto& manager = Vantrel::Save::RuntimeLevelManager::Instance();
  int finishes = 0;
  // The handler refers to the local `finishes`, so it is unsubscribed below before that variable
  // goes out of scope.
  auto id = manager.OnLevelFinish.Subscribe([&](const Vantrel::Save::LevelData& d) {
    ++finishes;
    EXPECT_FALSE(d.isSucceeded);
  });
  zen::SceneManager::LoadSceneAsync("_Gameplay");
  manager.StartNewLevel(0);
  // A fixed number of frames keeps the test from hanging if the level never ends, and leaves room
  // for a second finish or error to show up.
  for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60.0f);
  manager.OnLevelFinish.Unsubscribe(id);
  EXPECT_EQ(manager.Current(), nullptr) << "the level was ended";
  EXPECT_EQ(finishes, 1);
  auto errors = log.Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("_Zenthos/Planets/Nowhere"), std::string::npos) << errors[0];
  // Does something only if the check on Current() failed, since EXPECT lets the test run on; the
  // leftover level is then ended while the engine still exists.
  if (manager.Current()) manager.FinishCurrentLevel(false);
}

// build.json and project.json are resources like any other: a link out of the assets
// folder is not followed.
TEST(ContentAtStart, BuildAndProjectFilesThatLinkOutOfTheAssetsAreRefused) {
  ScratchFolder data, assets, outside;
  WriteText(outside.path / "build.json", R"(["Elsewhere"])");
  WriteText(outside.path / "project.json", R"({"layers":{"Stolen": 9}})");
  fs::create_symlink(outside.path / "build.json", assets.path / "build.json");
  fs::create_symlink(outside.path / "project.json", assets.path / "project.json");
  zen::testing::TestEngineOptions options = GameOptions(data.path);
  // The scratch folder becomes the only asset root, so a build list or a "Stolen" layer could come
  // only through the two links.
  options.configure = [&](zen::EngineConfig& config) { config.assetRoots = {assets.path}; };
  // Listening starts before the engine is built because both files are read during construction;
  // this test never calls Start.
  LogCapture log;
  zen::testing::TestEngine harness(std::move(options));
  zen::Engine& engine = *harness;
  EXPECT_TRUE(engine.buildList().empty());
  EXPECT_EQ(zen::Layers::NameToLayer("Stolen"), -1);
  int refusals = 0;
  // Each matching line adds 1, so the total of 2 below means one refusal for each link.
  for (auto& l : log.lines) refusals += l.text.find("resolves outside the assets folder") != std::string::npos;
  EXPECT_EQ(refusals, 2);
}

}  // namespace
}  // namespace robust_test
