// Scene loading: timing of synchronous and asynchronous loads and the loaded notification.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "probe.h"

namespace zen::testing {
namespace {

// Runs an engine frame by frame and checks at which point a requested scene becomes the active
// one. SetUp subscribes to the loaded notification before a test calls Start, so the first scene
// is recorded too, and the list keeps the names in the order they were announced. Tests that load
// a scene compare the state before and after a call to Frame.
class SceneTest : public EngineTest {
 protected:
  void SetUp() override {
    engine.sceneLoaded().Subscribe([this](Scene& s) { loaded.push_back(s.name()); });
  }
  std::vector<std::string> loaded;
};

TEST_F(SceneTest, TheFirstSceneLoadsInStartAndNotifies) {
  engine.Start();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 0);
  EXPECT_EQ(loaded, std::vector<std::string>{"First"});
  // References between root objects of the scene file point at the live objects.
  SceneObject* other = SceneObject::Find("Other");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->GetComponent<Probe>()->target.get(),
            &SceneObject::Find("Root")->transform().GetChild(0)->gameObject());
  EXPECT_EQ(SceneManager::GetActiveScene().GetRootGameObjects().size(), 2u);
}

TEST_F(SceneTest, SynchronousLoadHappensOnTheNextFrame) {
  engine.Start();
  SceneManager::LoadScene(1);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
  EXPECT_NE(SceneObject::Find("Root"), nullptr);
  engine.Frame(0.02f);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Second");
  EXPECT_EQ(SceneObject::Find("Root"), nullptr);
  EXPECT_NE(SceneObject::Find("SecondRoot"), nullptr);
  EXPECT_EQ(loaded, (std::vector<std::string>{"First", "Second"}));
}

TEST_F(SceneTest, ReloadOfTheActiveSceneMakesFreshObjects) {
  engine.Start();
  // The handle is taken while the old object lives. After the frame a lookup by name succeeds for
  // an old or a new object alike, so it is this handle turning false that shows the replacement.
  Ref<SceneObject> old(SceneObject::Find("Root"));
  SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex());
  engine.Frame(0.02f);
  EXPECT_FALSE(old);
  EXPECT_NE(SceneObject::Find("Root"), nullptr);
}

TEST_F(SceneTest, AsynchronousLoadCompletesOnALaterFrame) {
  engine.Start();
  engine.Frame(0.02f);
  // A completion within the same frame would equal this count and fail the strict comparison
  // below.
  uint64_t requestedIn = engine.frameCount();
  uint64_t completedIn = 0;
  std::string sceneAtCompletion;
  auto op = SceneManager::LoadSceneAsync("Second", [&] {
    completedIn = engine.frameCount();
    // Read inside the callback, to show that the new scene is already active when completion is
    // reported.
    sceneAtCompletion = SceneManager::GetActiveScene().name();
  });
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(completedIn, 0u);
  engine.Frame(0.02f);
  EXPECT_TRUE(op->isDone());
  EXPECT_GT(completedIn, requestedIn);
  EXPECT_EQ(sceneAtCompletion, "Second");
  EXPECT_EQ(loaded.back(), "Second");
}

TEST_F(SceneTest, UnknownScenesAreRefused) {
  engine.Start();
  // The request itself throws, with no frame run: a bad name and a bad index give different
  // exception types.
  EXPECT_THROW(SceneManager::LoadScene("Nowhere"), std::invalid_argument);
  EXPECT_THROW(SceneManager::LoadScene(7), std::out_of_range);
}

}  // namespace
}  // namespace zen::testing
