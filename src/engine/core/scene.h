// Scenes and scene loading. The build list (assets/build.json) gives each scene its index;
// a scene is a JSON file "scenes/<name>.json" of root objects. A synchronous load asked
// for during a frame happens at the start of the next frame; an asynchronous load
// completes on a later frame and then calls its completion handler. `sceneLoaded` is
// raised after every completed load, the first one included.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"

namespace zen {

class SceneObject;

class Scene {
 public:
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool isLoaded() const { return loaded_; }
  std::vector<SceneObject*> GetRootGameObjects() const;

 private:
  friend class Engine;
  std::string name_;
  int buildIndex_ = -1;
  bool loaded_ = false;
};

class AsyncOperation {
 public:
  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.0f : 0.0f; }

 private:
  friend class Engine;
  bool done_ = false;
};

class SceneManager {
 public:
  static void LoadScene(int buildIndex);
  static void LoadScene(std::string_view name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, std::function<void()> completed = {});
  static Scene& GetActiveScene();
  static int sceneCountInBuildSettings();
  static int BuildIndexOf(std::string_view name);  // -1 when not in the build list
  static Event<Scene&>& sceneLoaded();
};

}  // namespace zen
