// The progress check and the loss watch shared by the sim commands.
#include "app/loss_watch.h"

#include <algorithm>
#include <cctype>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "gameplay/meteors.h"
#include "gameplay/ship.h"
#include "save/save_file.h"

namespace zen::app {

bool ProgressOnDisk() {
  using Vantrel::Save::SaveFile;
  if (!SaveFile::Data()) return false;
  auto text = ReadWholeFile(PersistentDataPath() / "save.json");
  return text && *text == SaveFile::Serialize(*SaveFile::Data());
}

// The ship is cloned when the level's scene has loaded; once found it is kept, and a
// wreck's destroyed ship reads as gone.
SceneObject* LossWatch::Ship() {
  if (!seenAlive_ && !ship_) ship_ = SceneObject::Find("space_figher_01");
  return ship_.get();
}

void LossWatch::AfterFrame() {
  if (SceneObject* ship = Ship(); ship && !VT_CharacterController::deadshippo) {
    shipAt_ = ship->transform().position();
    seenAlive_ = true;
  } else if (seenAlive_ && death_.empty() && VT_CharacterController::deadshippo) {
    death_ = Nearest(shipAt_);
  }
}

std::string LossWatch::Cause(float fuel) {
  if (!death_.empty()) return death_;
  if (fuel <= 0) return "fuel";
  if (SceneObject* ship = Ship()) shipAt_ = ship->transform().position();
  return Nearest(shipAt_);
}

// A worm's body hangs below its root, down to its buried foot, so a worm is as near as the
// nearest point of its collider's axis; other hazards are as near as their position.
float LossWatch::Distance(SceneObject& hazard, const Vec3& at) {
  const Transform& t = hazard.transform();
  auto* capsule = hazard.GetComponent<CapsuleCollider>();
  if (!capsule) return glm::length(t.position() - at);
  Vec3 axis{0};
  axis[capsule->direction()] = 0.5f * std::max(0.0f, capsule->height() - 2.0f * capsule->radius());
  const Vec3 a = t.TransformPoint(capsule->center() - axis);
  const Vec3 b = t.TransformPoint(capsule->center() + axis);
  const Vec3 ab = b - a;
  const float along = glm::dot(ab, ab) > 0 ? std::clamp(glm::dot(at - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
  return std::max(0.0f, glm::length(a + along * ab - at) - capsule->radius());
}

std::string LossWatch::Nearest(const Vec3& at) {
  constexpr float kReach = 8.0f;
  float nearest = kReach;
  std::string cause = "crash";
  for (auto& go : Engine::Current().objects()) {
    if (!go->activeInHierarchy() || go->GetComponent<VT_CharacterController>()) continue;
    std::string name = go->name();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    const char* kind = nullptr;
    if (go->GetComponent<Meteor>() || name.find("meteor") != std::string::npos)
      kind = "meteor";
    else if (go->CompareTag("enemy") || name == "vraj" || name.find("enemy") != std::string::npos)
      kind = "enemy";
    else if (name.find("worm") != std::string::npos && go->GetComponent<CapsuleCollider>())
      kind = "worm";
    if (!kind) continue;
    const float d = Distance(*go, at);
    if (d < nearest) {
      nearest = d;
      cause = kind;
    }
  }
  return cause;
}

}  // namespace zen::app
