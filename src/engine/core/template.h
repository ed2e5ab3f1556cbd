// Templates: stored object hierarchies that are cloned into scenes, and cloning of live
// objects. Cloning copies every stored field of every component and remaps references
// that point inside the cloned hierarchy to the copy; creation callbacks of the clone
// run inside the clone call.
#pragma once
#include <memory>
#include <string>

#include "engine/core/data_asset.h"
#include "engine/core/scene_object.h"

namespace zen {

class Template final : public Asset {
  ZEN_OBJECT(Template, Asset)
 public:
  Template();
  ~Template() override;
  SceneObject& root() const { return *root_; }

  // Builds a template from its JSON description; errors name `file`.
  static std::shared_ptr<Template> FromJson(const Json& json, const std::string& file);

 private:
  SceneObject* root_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> owned_;  // the whole stored hierarchy
  friend struct ContentLoader;
};

// Clones at a world position and rotation, under `parent` when given.
SceneObject* Instantiate(const Template& original, const Vec3& position, const Quat& rotation,
                         Transform* parent = nullptr);
SceneObject* Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                         Transform* parent = nullptr);
// Clones keeping the original's local placement, under `parent` when given.
SceneObject* Instantiate(const Template& original, Transform* parent = nullptr);
SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr);

// Destroys at the end of the frame, or after `delay` seconds of scaled time. Behaviours
// waiting for their start do not start once their destruction is due.
void Destroy(Object* object, float delay = 0.0f);
// Destroys at once: callbacks run now and handles read empty on return.
void DestroyImmediate(Object* object);
// Keeps a root object (and its hierarchy) alive across scene loads.
void DontDestroyOnLoad(SceneObject* object);

}  // namespace zen
