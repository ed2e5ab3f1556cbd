// Content files: templates, their errors, and resource paths.
#include <gtest/gtest.h>

#include "engine/core/layers.h"
#include "engine/core/prefs.h"
#include "engine/core/resources.h"
#include "engine_fixture.h"
#include "probe.h"

namespace zen::testing {
namespace {

// Each case lists the words its error text must hold, so a message has to lead the reader from the
// file to the faulty entry.
TEST_F(EngineTest, BrokenTemplatesNameTheFileObjectAndField) {
  struct Case {
    const char* path;
    std::vector<std::string> mentions;
  } cases[] = {
      {"templates/BadField", {"BadField.json", "Inner", "Probe", "lable", "unknown field"}},
      {"templates/BadType", {"BadType.json", "NoSuchComponent"}},
      {"templates/BadValue", {"BadValue.json", "speed", "expected a number"}},
      {"templates/BadRef", {"BadRef.json", "target", "Missing"}},
      {"templates/Truncated", {"Truncated.json", "not valid JSON"}},
  };
  for (auto& c : cases) {
    // Caught by hand rather than with EXPECT_THROW because the text is checked as well. A load
    // that succeeds reaches ADD_FAILURE, so a silent pass is ruled out.
    try {
      Resources::Load<Template>(c.path);
      ADD_FAILURE() << c.path << " loaded";
    } catch (const ContentError& e) {
      for (auto& m : c.mentions) EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << e.what();
    }
  }
}

TEST_F(EngineTest, ResourcePathsStayInsideTheAssets) {
  for (const char* bad : {"../secret", "/etc/passwd", "templates/../../x", "a//b", "a\\b", "C:/x", ""})
    EXPECT_THROW(Resources::Load<Template>(bad), std::invalid_argument) << bad;
  // A well-formed path with no file behind it gives null, while the malformed ones above throw.
  EXPECT_EQ(Resources::Load<Template>("templates/Nothing"), nullptr);
  // Compares the shared pointers, not their contents, so both loads must hand out the same
  // Template.
  EXPECT_EQ(Resources::Load<Template>("templates/Pair"), Resources::Load<Template>("templates/Pair")) << "cached";
}

TEST_F(EngineTest, AsyncResourceLoadsCompleteOnALaterFrame) {
  std::shared_ptr<Template> got;
  Resources::LoadAsync<Template>("templates/Pair", [&](std::shared_ptr<Template> t) { got = t; });
  // Still empty here: the callback must not run inside LoadAsync, even for a file that could be
  // read at once.
  EXPECT_FALSE(got);
  engine.Frame(0.02f);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->root().name(), "Pair");
}

TEST_F(EngineTest, PreferencesPersistAcrossEngines) {
  Prefs::SetInt("HowToPlayWasShown", 1);
  Prefs::SetString("name", "pilot");
  EngineConfig cfg = engine.config();
  {
    // The copied config names the same data folder, so the values are saved before the second
    // engine is built on it.
    Prefs::Save();
    Engine second(cfg);
    EXPECT_EQ(Prefs::GetInt("HowToPlayWasShown"), 1);
    EXPECT_EQ(Prefs::GetString("name"), "pilot");
    // A key that was never set gives back the fallback passed in.
    EXPECT_EQ(Prefs::GetFloat("missing", 2.5f), 2.5f);
  }
}

TEST_F(EngineTest, ComponentsAreFoundByRegisteredName) {
  SceneObject* go = SceneObject::Create("go");
  go->AddComponent<Probe>();
  EXPECT_NE(go->GetComponent("Probe"), nullptr);
  EXPECT_NE(go->GetComponent("Behaviour"), nullptr) << "bases match too";
  EXPECT_EQ(go->GetComponent("Camera"), nullptr);
  EXPECT_EQ(Layers::NameToLayer("Default"), 0);
}

}  // namespace
}  // namespace zen::testing
