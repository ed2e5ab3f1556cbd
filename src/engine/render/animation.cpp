// Transform animation clips and their playback.
#include "engine/render/animation.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/render_system.h"

namespace zen {

// Plays keyframed clips that pose a hierarchy of transforms. OnCreate turns the inline clips into
// owned clips, Play picks one by name and poses its start, and Advance moves the clock and samples
// the clip until it ends. Sampling finds the two keys around the time and blends them, which
// relies on Normalize having sorted the keys first. A component stays in its RenderWorld's
// animation list from OnEnable until OnDisable or destruction.
ZEN_REGISTER(VectorKey, "VectorKey") {
  t.Field("time", &VectorKey::time);
  t.Field("value", &VectorKey::value);
}
ZEN_REGISTER(RotationKey, "RotationKey") {
  t.Field("time", &RotationKey::time);
  t.Field("value", &RotationKey::value);
}
ZEN_REGISTER(TransformCurve, "TransformCurve") {
  t.Field("path", &TransformCurve::path);
  t.Field("position", &TransformCurve::position);
  t.Field("rotation", &TransformCurve::rotation);
  t.Field("scale", &TransformCurve::scale);
}
ZEN_REGISTER(InlineClip, "InlineClip") {
  t.Field("clipName", &InlineClip::clipName);
  t.Field("length", &InlineClip::length);
  t.Field("loop", &InlineClip::loop);
  t.Field("curves", &InlineClip::curves);
}
ZEN_REGISTER(AnimationClip, "AnimationClip") {
  t.Field("clipName", &AnimationClip::clipName);
  t.Field("length", &AnimationClip::length);
  t.Field("loop", &AnimationClip::loop);
  t.Field("curves", &AnimationClip::curves);
}
ZEN_REGISTER(Animation, "Animation") {
  t.Field("clips", &Animation::clips);
  t.Field("inlineClips", &Animation::inlineClips);
  t.Field("defaultClip", &Animation::defaultClip);
  t.Field("playAutomatically", &Animation::playAutomatically);
  t.Field("speed", &Animation::speed);
}

namespace {
// The keys around `time` and the blend between them; keys are sorted by time.
template <class K>
std::tuple<const K*, const K*, float> Bracket(const std::vector<K>& keys, float time) {
  // Times outside the keys hold the first or last value. The list must not be empty, which Sample
  // checks before coming here.
  if (time <= keys.front().time) return {&keys.front(), &keys.front(), 0.0f};
  if (time >= keys.back().time) return {&keys.back(), &keys.back(), 0.0f};
  // Finds the first key later than `time`. The two returns above rule out both ends of the list,
  // so `it` and `it - 1` are valid. With keys at 0, 1 and 3 and time 2, a is the key at 1, b the
  // key at 3 and the blend 0.5.
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const K& k) { return t < k.time; });
  const K& b = *it;
  const K& a = *(it - 1);
  float span = b.time - a.time;
  return {&a, &b, span > 0 ? (time - a.time) / span : 0.0f};
}
Vec3 SampleVec(const std::vector<VectorKey>& keys, float time) {
  auto [a, b, k] = Bracket(keys, time);
  return glm::mix(a->value, b->value, k);
}
Quat SampleRot(const std::vector<RotationKey>& keys, float time) {
  auto [a, b, k] = Bracket(keys, time);
  return Slerp(a->value, b->value, k);
}
}  // namespace

void AnimationClip::Sample(Transform& root, float time) const {
  for (const auto& curve : curves) {
    Transform* t = curve.path.empty() ? &root : root.Find(curve.path);
    // A path that finds no object skips its curve, and the other curves still apply.
    if (!t) continue;
    // A channel without keys leaves that part of the transform as it was.
    if (!curve.position.empty()) t->SetLocalPosition(SampleVec(curve.position, time));
    if (!curve.rotation.empty()) t->SetLocalRotation(SampleRot(curve.rotation, time));
    if (!curve.scale.empty()) t->SetLocalScale(SampleVec(curve.scale, time));
  }
}

void AnimationClip::Normalize() {
  AnimationClip& clip = *this;
  for (auto& c : clip.curves) {
    auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    // The sort is stable, so keys with equal times keep their authored order.
    std::stable_sort(c.position.begin(), c.position.end(), byTime);
    std::stable_sort(c.rotation.begin(), c.rotation.end(), byTime);
    std::stable_sort(c.scale.begin(), c.scale.end(), byTime);
    // Length only ever grows: 1 with a last key at 2 becomes 2, while 5 stays 5 and holds the last
    // pose.
    for (auto* keys : {&c.position, &c.scale})
      if (!keys->empty()) clip.length = std::max(clip.length, keys->back().time);
    if (!c.rotation.empty()) clip.length = std::max(clip.length, c.rotation.back().time);
  }
}

Animation::~Animation() {
  // Still set only when OnDisable has not run since the last enable; the list holds raw pointers,
  // so the entry must go.
  if (world_) RenderWorld::Remove(world_->animations, this);
}

void Animation::OnCreate() {
  for (const auto& in : inlineClips) {
    auto clip = std::make_shared<AnimationClip>();
    clip->clipName = in.clipName;
    clip->length = in.length;
    clip->loop = in.loop;
    clip->curves = in.curves;
    clip->Normalize();
    own_.push_back(std::move(clip));
  }
}

void Animation::OnEnable() {
  // A set `world_` means already listed, which keeps the component from being added twice.
  if (!world_) {
    world_ = &RenderWorld::Of(*gameObject().engine());
    world_->animations.push_back(this);
  }
  // OnDisable keeps `playing_` and `time_`, so a clip interrupted by disabling carries on here
  // instead of restarting.
  if (playAutomatically && !defaultClip.empty() && !playing_) Play(defaultClip);
}

void Animation::OnDisable() {
  if (!world_) return;
  RenderWorld::Remove(world_->animations, this);
  world_ = nullptr;
}

const AnimationClip* Animation::GetClip(std::string_view name) const {
  for (const auto& c : own_)
    if (c && c->displayName() == name) return c.get();
  for (const auto& c : clips)
    if (c && c->displayName() == name) return c.get();
  return nullptr;
}

void Animation::AddClip(std::shared_ptr<AnimationClip> clip, std::string name) {
  if (!clip) return;
  // Renames the shared clip itself, so other holders of it see the new name too.
  if (!name.empty()) clip->clipName = std::move(name);
  clip->Normalize();
  own_.push_back(std::move(clip));
}

bool Animation::Play(std::string_view name) {
  std::shared_ptr<AnimationClip> found;
  // Owned clips come before the authored ones and the first match wins, the same order as GetClip.
  for (auto* list : {&own_, &clips})
    for (const auto& c : *list)
      if (!found && c && c->displayName() == name) found = c;
  if (!found) {
    LogWarning("render", "animation '{}' on '{}' has no clip named '{}'", gameObject().name(), gameObject().name(),
               name);
    // Whatever was playing before goes on undisturbed.
    return false;
  }
  playing_ = std::move(found);
  time_ = 0;
  // Poses the first frame at once, without waiting for the next Advance.
  playing_->Sample(transform(), 0);
  return true;
}

// The objects keep their current pose, and `time_` keeps its value.
void Animation::Stop() { playing_.reset(); }

bool Animation::isPlaying() const { return playing_ != nullptr; }
bool Animation::IsPlaying(std::string_view name) const { return playing_ && playing_->displayName() == name; }

void Animation::Advance(float dt) {
  if (!playing_) return;
  time_ += dt * speed;
  auto clip = playing_;  // sampling may not outlive a Stop from elsewhere
  if (clip->loop && clip->length > 0) {
    // Only the sampled time wraps; `time_` keeps counting. With length 2 and `time_` 5 the pose is
    // the one at 1.
    float t = std::fmod(time_, clip->length);
    clip->Sample(transform(), t);
  } else if (time_ >= clip->length) {
    // Samples exactly at the end, so a step from 0.98 to 1.02 in a clip of length 1 still lands on
    // the final pose. A looping clip of length 0 also ends here.
    clip->Sample(transform(), clip->length);
    playing_.reset();
    time_ = clip->length;
  } else {
    clip->Sample(transform(), time_);
  }
}

}  // namespace zen
