// Scene-object extensions: static collections of small functions over scene objects,
// transforms, vectors and audio sources (called with the object they extend as their first
// argument), a behaviour that keeps one object per name alive across scene loads, a record
// that snapshots and restores a transform, and markers read only by the authoring tool.
#pragma once
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/render/light.h"

namespace zen {
class RectTransform;
}

// A set of layers, one bit per layer.
struct LayerMask {
  int value = 0;
};

// Editor visibility flags of objects, as stored with them.
enum class HideFlags : uint32_t {
  None = 0,
  HideInHierarchy = 1,
  HideInInspector = 2,
  DontSaveInEditor = 4,
  NotEditable = 8,
  DontSaveInBuild = 16,
  DontUnloadUnusedAsset = 32,
  DontSave = 52,
  HideAndDontSave = 61,
};

class CustomExtensions {
 public:
  // Logs "<object> NOT null" or " is null".
  static void DebugNull(const zen::Object* obj);
  // One wrap only: −190 → 170, 200 → −160, −600 → −240.
  static float ClampAngle180(float angle);
  // Copies the light settings the renderer models, then the source object's layer and tag.
  static void Clone(zen::Light& targ, const zen::Light& source);

  // The nearest point (ties go to the later one), or none; with a direction, only points on
  // that side (up, down, left, right, forward or back) count.
  static std::optional<zen::Vec3> FindClosest(const zen::Vec3& position, std::span<const zen::Vec3> others,
                                              std::optional<zen::Vec3> direction = std::nullopt);
  static std::optional<zen::Vec3> FindClosest(const zen::Transform& tr, std::span<const zen::Vec3> others,
                                              std::optional<zen::Vec3> direction = std::nullopt);
  // The nearest other transform, or null; with a 2-vector direction only those on that side.
  static zen::Transform* FindClosest(zen::Transform& tr, std::span<zen::Transform* const> others,
                                     std::optional<zen::Vec2> direction = std::nullopt);

  static void SetParentNull(zen::Transform& tr) { tr.SetParent(nullptr); }
  // Depth-first: a child before its descendants, earlier children first.
  static zen::Transform* FindChildRecursive(zen::Transform& tr, const std::string& name);
  static float SqrDistanceTo(const zen::Vec3& from, const zen::Vec3& to);
  // Degrees in [0, 360) about `up` from `from` to `to`, clockwise seen from above.
  static float DirectionalAngle(const zen::Vec3& from, const zen::Vec3& to, const zen::Vec3& up);
  static float ClampXY(const zen::Vec2& me, float t);
  static float LerpXY(const zen::Vec2& me, float t);
  static float RandomRange(const zen::Vec2& me);
  // Counter-clockwise by `degrees`.
  static zen::Vec2 Rotate(const zen::Vec2& v, float degrees);
  // After `delay` seconds of real time, calls the operation `functionName` on the
  // behaviour's object; pausing does not slow it.
  static void InvokeRealTime(zen::Behaviour& behaviour, const std::string& functionName, float delay);

  // Drops the object along a ray (down by default) onto what it hits, `indent` above the
  // hit point; with `bycollder` its collider rests on the surface instead.
  static void MoveDown(zen::SceneObject& go, bool bycollder = false, float indent = 0,
                       std::optional<zen::Vec3> direction = std::nullopt);
  static void MoveDown(zen::SceneObject& go, LayerMask landMask, bool bycollder = false, float indent = 0,
                       std::optional<zen::Vec3> direction = std::nullopt);
  static void MoveDown(std::span<zen::SceneObject* const> o, bool bycollder = false, float indent = 0,
                       std::optional<zen::Vec3> direction = std::nullopt);

  // Every component of kind T in the loaded scenes, root by root with its descendants,
  // inactive ones included.
  template <class T>
  static std::vector<T*> FindObjectsAll() {
    std::vector<T*> out;
    for (zen::SceneObject* root : LoadedRoots()) {
      auto found = root->GetComponentsInChildren<T>(true);
      out.insert(out.end(), found.begin(), found.end());
    }
    return out;
  }
  static std::vector<zen::SceneObject*> LoadedRoots();
};

class ExtensionsTools {
 public:
  static bool Vector3Equal(const zen::Vec3& a, const zen::Vec3& b);
  static float GetSqrDistance(const zen::Vec3& original, const zen::Vec3& target);
  static zen::Vec3 GetDirection(const zen::Vec3& original, const zen::Vec3& target) { return target - original; }
  static zen::Vec3 GetDirectionNormalized(const zen::Vec3& original, const zen::Vec3& target);
  static zen::Transform* GetRandomChild(const zen::Transform* parent);
  static float MathAbs(float value) { return value > 0 ? value : -value; }
};

// A number format: the digit-group and decimal separators.
struct NumberFormat {
  std::string NumberGroupSeparator = ",";
  std::string NumberDecimalSeparator = ".";
};

class RuntimeExtensionsTools {
 public:
  static inline const std::string PlayerTag = "Player";
  static constexpr int PlayerLayer = 13;
  static constexpr int RCCLayer = 10;
  static constexpr int CarsOnlyLayer = 15;
  static inline NumberFormat nfi;

  // Start-up hook before the first scene: groups of digits by " ", decimals by ",".
  static void Init();
  static void DebugLogNoST(const std::string& message, const zen::Object* obj = nullptr);
  // Casts down (at most 1000 units) against `mask`; on a hit moves `tr` Offset above it.
  static bool MoveDownByRaycast(zen::Transform& tr, int mask = 1, float Offset = 0.1f, bool setDirty = true,
                                bool undo = true);
  // value ÷ snap rounded to the nearest integer (halves to even), times snap.
  static float Snap(float value, float snap);
  // Each component snapped.
  static zen::Vec3 Snap(const zen::Vec3& pos, float snapValue);
  static void LogInWindow(const std::string&, const zen::Object* = nullptr, bool sceneView = true,
                          bool gameView = false) {
    (void)sceneView, (void)gameView;
  }
  static float InverseLerp(const zen::Vec3& a, const zen::Vec3& b, const zen::Vec3& value);
  // Scales about `pivot` (in the parent's coordinates).
  static void ScaleAround(zen::Transform& target, const zen::Vec3& pivot, const zen::Vec3& newScale);
  // Moves a UI rectangle's pivot without moving the rectangle.
  static void SetPivot(zen::RectTransform* rectTransform, const zen::Vec2& pivot);
  // The object's component of the named kind, added when missing; null for an unknown kind.
  static zen::Component* CheckComponent(zen::SceneObject* go, const std::string& type);
  template <class T>
  static T* CheckComponent(zen::SceneObject* go) {
    if (!go) return nullptr;
    if (T* c = go->GetComponent<T>()) return c;
    return go->AddComponent<T>();
  }
  template <class T>
  static T* CheckComponent(zen::Behaviour* mbeh) {
    return mbeh ? CheckComponent<T>(&mbeh->gameObject()) : nullptr;
  }
  // `go` and then each ancestor, inactive ones included.
  template <class T>
  static T* GetComponentInParent(zen::SceneObject* go, bool allowDisabled) {
    (void)allowDisabled;
    for (zen::Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  static bool Contains(HideFlags mask, HideFlags layer) {
    return (static_cast<uint32_t>(mask) & static_cast<uint32_t>(layer)) == static_cast<uint32_t>(layer);
  }
  static bool Contains(LayerMask mask, int layer) {
    return (static_cast<uint32_t>(mask.value) >> (layer & 31) & 1u) != 0;
  }
};

class AudioSourceExtensions {
 public:
  // A custom distance curve: full volume at the minimum distance, 0.35 a quarter of the way,
  // silent at the maximum.
  static void RealisticRolloff(zen::AudioSource& AS);
  static std::shared_ptr<zen::AudioClip> Random(const std::vector<std::shared_ptr<zen::AudioClip>>* clips);
  static std::shared_ptr<zen::AudioClip> Random(const std::vector<std::shared_ptr<zen::AudioClip>>& clips) {
    return Random(&clips);
  }
};

// Keeps one scene object per name alive across scene loads; a later object of a kept name
// is destroyed on creation.
class DoNotDestroyOnLoad_perName : public zen::Behaviour {
  ZEN_OBJECT(DoNotDestroyOnLoad_perName, zen::Behaviour)
 public:
  static inline std::vector<std::string> list;
  void OnCreate() override;
  void OnStart() override;
};

// A snapshot of a transform's placement.
class VectorArray {
  ZEN_RECORD(VectorArray)
 public:
  bool local = false;
  zen::Vec3 Pos{0};
  zen::Quat Rot = zen::Identity();
  zen::Vec3 Scale{0};

  VectorArray() = default;
  explicit VectorArray(const zen::Transform* tr, bool local = true);
  void Apply(zen::Transform& tr) const;
};

class ComponentUtility {
 public:
  // Destroys, at once, every animation component of the loaded scenes.
  static void RemoveAllAnimatorsOnScene();
};

// ---- markers for the authoring tool (stored arguments only) ---------------------------------
struct DraggableAttribute {
  bool isLocal = false;
  float SnapValue = -1;
  std::string SnapName;
  std::string SnapState;
  DraggableAttribute() = default;
  explicit DraggableAttribute(bool local) : isLocal(local) {}
  DraggableAttribute(bool local, float snapValue) : isLocal(local), SnapValue(snapValue) {}
  DraggableAttribute(bool local, const std::string& snapName, const std::string& snapState) : isLocal(local) {
    if (!snapName.empty()) SnapName = snapName;
    if (!snapState.empty()) SnapState = snapState;
  }
  static float Snap(float value, float snap) { return RuntimeExtensionsTools::Snap(value, snap); }
  static zen::Vec3 Snap(const zen::Vec3& pos, float snap) { return RuntimeExtensionsTools::Snap(pos, snap); }
};
struct MinMaxSliderAttribute {
  float min = 0, max = 0;
};
struct NamedArrayAttribute {
  std::vector<std::string> names;
};
struct EnumNamedArrayAttribute {
  std::vector<std::string> names;  // the names of the enumeration's values
};
struct FieldNamedArrayAttribute {
  std::string stringsArrayField;
};
struct FieldNamedColoredArrayAttribute {
  std::string stringsArrayField;
};
struct FieldColoredAttribute {
  std::string stringsField;
};
struct BitMaskAttribute {
  std::string propType;
};
struct MethodOnChangeAttribute {
  std::string methodName;
  bool applyBefore = true;
};
struct HidePublicAttribute {};
struct ReadOnlyAttribute {};
struct PreGUIAttribute {};
struct PrepareSceneAttribute {
  std::string type;
  bool showDialog = false;
  std::string buttonName;
  int orderPriority = INT_MAX;
};
struct PrepareSceneSettings {
  std::vector<PrepareSceneAttribute> steps;
};
struct AutoSaveSettings {
  bool AutoSaveEnabled = false;
  int MinutesTime = 10;
  double LastSaveTime = 0;
};
