// Named animation clips of transform keyframes and the Animation component that plays
// them. A clip holds curves, each driving the local position, rotation (Euler degrees or
// quaternions) or scale of the object at a path below the animated object ("" = itself),
// interpolated linearly (rotations spherically) between keys. Clips are data assets
//   {"type":"AnimationClip","clipName":"idle","length":2,"loop":true,"curves":[{"path":"arm",
//     "position":[{"time":0,"value":[0,0,0]},{"time":2,"value":[0,1,0]}],
//     "rotation":[{"time":0,"value":[0,0,0]},{"time":2,"value":[0,90,0]}]}]}
// listed by resource path in the component's "clips", or written inline in its
// "inlineClips" with the same fields.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/data_asset.h"
#include "engine/core/math.h"

namespace zen {

class RenderWorld;
class Transform;

struct VectorKey {
  ZEN_RECORD(VectorKey)
 public:
  float time = 0;
  Vec3 value{0};
};
struct RotationKey {
  ZEN_RECORD(RotationKey)
 public:
  float time = 0;
  Quat value = Identity();
};
struct TransformCurve {
  ZEN_RECORD(TransformCurve)
 public:
  std::string path;
  std::vector<VectorKey> position;
  std::vector<RotationKey> rotation;
  std::vector<VectorKey> scale;
};

struct InlineClip {
  ZEN_RECORD(InlineClip)
 public:
  std::string clipName;
  float length = 1.0f;
  bool loop = false;
  std::vector<TransformCurve> curves;
};

class AnimationClip final : public DataAsset {
  ZEN_OBJECT(AnimationClip, DataAsset)
 public:
  std::string clipName;  // the name Play() takes; the asset's file name when empty
  float length = 1.0f;   // seconds; at least the last key's time
  bool loop = false;
  std::vector<TransformCurve> curves;

  // Poses the hierarchy under `root` at `time` seconds.
  void Sample(Transform& root, float time) const;
  const std::string& displayName() const { return clipName.empty() ? name() : clipName; }
  // Sorts the keys and stretches `length` to the last key.
  void Normalize();
  void OnAfterDeserialize() override { Normalize(); }
};

class Animation final : public Component {
  ZEN_OBJECT(Animation, Component)
 public:
  ~Animation() override;
  std::vector<std::shared_ptr<AnimationClip>> clips;  // authored by resource path
  std::vector<InlineClip> inlineClips;                // authored in place
  std::string defaultClip;                            // played on enable when `playAutomatically`
  bool playAutomatically = false;
  float speed = 1.0f;

  // Starts the named clip from its beginning; false (and a warning) when it is unknown.
  bool Play(std::string_view name);
  bool Play() { return Play(defaultClip); }
  void Stop();
  bool isPlaying() const;
  bool IsPlaying(std::string_view name) const;
  float time() const { return time_; }
  const AnimationClip* GetClip(std::string_view name) const;
  void AddClip(std::shared_ptr<AnimationClip> clip, std::string name = "");

  // Advances by `dt` scaled seconds (the renderer calls it every frame).
  void Advance(float dt);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<std::shared_ptr<AnimationClip>> own_;  // made from inlineClips and AddClip
  std::shared_ptr<AnimationClip> playing_;
  float time_ = 0;
  RenderWorld* world_ = nullptr;
};

}  // namespace zen
