// The progress check and the loss watch shared by the sim commands.
#include "app/loss_watch.h"

#include <algorithm>
#include <cctype>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/scene_object.h"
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

std::string LossWatch::Nearest(const Vec3& at) {
  constexpr float kReach = 8.0f;
  float nearest = kReach;
  std::string cause = "crash";
  for (auto& go : Engine::Current().objects()) {
    if (!go->activeInHierarchy() || go->GetComponent<VT_CharacterController>()) continue;
    std::string name = go->name();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool meteor = go->GetComponent<Meteor>() || name.find("meteor") != std::string::npos;
    const bool enemy = go->CompareTag("enemy") || name == "vraj" || name.find("enemy") != std::string::npos;
    if (!meteor && !enemy) continue;
    const float d = glm::length(go->transform().position() - at);
    if (d < nearest) {
      nearest = d;
      cause = meteor ? "meteor" : "enemy";
    }
  }
  return cause;
}

}  // namespace zen::app
