// Scene loading: the build list, synchronous and asynchronous loads, sceneLoaded.
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace zen {

// Looks only at roots, since scene_ is set on those. The order follows objects_ and can change
// whenever an object is destroyed.
std::vector<SceneObject*> Scene::GetRootGameObjects() const {
  std::vector<SceneObject*> roots;
  for (auto& go : Engine::Current().objects())
    if (!go->transform().parent() && go->scene() == this) roots.push_back(go.get());
  return roots;
}

// A bad index throws here, in the caller; the load itself waits in pendingLoads_ until
// ProcessLoads runs.
void Engine::RequestLoad(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size()))
    throw std::out_of_range("scene build index " + std::to_string(buildIndex) + " is not in the build list");
  pendingLoads_.push_back({buildIndex, false, 0, nullptr, {}});
}

std::shared_ptr<AsyncOperation> Engine::RequestLoadAsync(int buildIndex, std::function<void()> completed) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size()))
    throw std::out_of_range("scene build index " + std::to_string(buildIndex) + " is not in the build list");
  auto op = std::make_shared<AsyncOperation>();
  // Asked for in frame 10, the load is ready from frame 11.
  pendingLoads_.push_back({buildIndex, true, frameCount_ + 1, op, std::move(completed)});
  return op;
}

// Takes the ready loads out of the queue before running any. A load requested by a scene's
// callbacks or a completion handler joins the new queue and waits for the next call.
void Engine::ProcessLoads() {
  std::vector<PendingLoad> ready;
  std::vector<PendingLoad> later;
  for (auto& p : pendingLoads_) {
    if (!p.async || frameCount_ >= p.readyFrame)
      ready.push_back(std::move(p));
    else
      later.push_back(std::move(p));
  }
  pendingLoads_ = std::move(later);
  // A scene that fails to load is reported and its operation never completes; the other
  // loads and the frame go on.
  for (auto& p : ready) {
    try {
      PerformLoad(p.buildIndex);
    } catch (const std::exception& e) {
      LogError("engine", "loading scene '{}' failed: {}", buildList_.at(static_cast<size_t>(p.buildIndex)), e.what());
      continue;
    }
    // Marked done before the handler runs, so the handler already sees a finished operation. A
    // failed load skips both.
    if (p.op) p.op->done_ = true;
    if (p.completed) RunStage("the completion of a scene load", p.completed);
  }
}

// The old scene is torn down in the function passed to InstantiateSceneJson, not before it, so
// that the file is parsed first.
void Engine::PerformLoad(int buildIndex) {
  const std::string& name = buildList_.at(static_cast<size_t>(buildIndex));
  auto file = Resources::Locate("scenes/" + name, {".json"});
  if (!file) throw ContentError("scene '" + name + "' has no file scenes/" + name + ".json in the assets");
  // A broken file, or one whose content does not read, fails before the old scene goes.
  InstantiateSceneJson(*this, ParseContentFile(*file), file->string(), [&] {
    // Subsystems are told while the old objects are still alive.
    for (auto& s : subsystems_) s->BeforeSceneUnload();
    std::vector<Ref<SceneObject>> old;
    // Roots are enough, as DestroyNow takes their subtrees. Objects kept by DontDestroyOnLoad have
    // the persistent scene and are passed over. The list is gathered first because DestroyNow
    // reorders objects_, and holds Refs because one root's OnDestroy may destroy another.
    for (auto& go : objects_)
      if (!go->transform().parent() && go->scene_ == activeScene_.get()) old.emplace_back(go.get());
    for (auto& ref : old)
      if (SceneObject* go = ref.get()) DestroyNow(*go);
    // Anything scheduled to be destroyed with the old scene is gone already.
    activeScene_->name_ = name;
    // The same Scene object is reused for every load: a reference from activeScene() stays valid
    // but then describes the new scene.
    activeScene_->buildIndex_ = buildIndex;
    activeScene_->loaded_ = true;
  });
  sceneLoaded_.Raise(*activeScene_);
}

// Adds to the active scene: nothing is unloaded, its name and index stay, and sceneLoaded is not
// raised.
void Engine::InstantiateSceneFile(const std::filesystem::path& file) {
  InstantiateSceneJson(*this, ParseContentFile(file), file.string());
}

// ---- SceneManager --------------------------------------------------------------------------
void SceneManager::LoadScene(int buildIndex) { Engine::Current().RequestLoad(buildIndex); }
void SceneManager::LoadScene(std::string_view name) {
  int index = BuildIndexOf(name);
  if (index < 0) throw std::invalid_argument("scene '" + std::string(name) + "' is not in the build list");
  Engine::Current().RequestLoad(index);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, std::function<void()> completed) {
  int index = BuildIndexOf(name);
  if (index < 0) throw std::invalid_argument("scene '" + std::string(name) + "' is not in the build list");
  return Engine::Current().RequestLoadAsync(index, std::move(completed));
}
Scene& SceneManager::GetActiveScene() { return Engine::Current().activeScene(); }
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(Engine::Current().buildList().size()); }
// Exact comparison, case included. The first match wins if a name is listed twice; -1 means not
// found, which the load functions turn into an exception.
int SceneManager::BuildIndexOf(std::string_view name) {
  auto& list = Engine::Current().buildList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == name) return static_cast<int>(i);
  return -1;
}
Event<Scene&>& SceneManager::sceneLoaded() { return Engine::Current().sceneLoaded(); }

}  // namespace zen
