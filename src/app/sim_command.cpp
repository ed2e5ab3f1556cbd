// zenthos sim: starts one level as the level list would and plays it headless, with the
// built-in pilot or with nobody at the controls, then prints what happened.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fmt/format.h>

#include "app/commands.h"
#include "app/menu_driver.h"
#include "app/runner.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/prefs.h"
#include "engine/core/scene_object.h"
#include "gameplay/meteors.h"
#include "gameplay/pilot.h"
#include "gameplay/ship.h"
#include "save/level_manager.h"
#include "save/save_file.h"
#include "ui/how_to_play_window_popup.h"

namespace zen::app {

const char* StarsName(Vantrel::Save::LevelData::StarsCount s) {
  switch (s) {
    case Vantrel::Save::LevelData::StarsCount::Zero: return "Zero";
    case Vantrel::Save::LevelData::StarsCount::One: return "One";
    case Vantrel::Save::LevelData::StarsCount::Two: return "Two";
    case Vantrel::Save::LevelData::StarsCount::Three: return "Three";
  }
  return "?";
}

namespace {
// Names what ended a lost level. The ship dies by crashing into the ground (the loss is
// booked at once), or by a hazard's blast (the loss comes later, when the tank runs dry), so
// the watch notes the first frame the ship is dead and what was closest to it then.
class LossWatch {
 public:
  void AfterFrame() {
    if (SceneObject* ship = SceneObject::Find("space_figher_01"); ship && !VT_CharacterController::deadshippo) {
      shipAt_ = ship->transform().position();
      seenAlive_ = true;
    } else if (seenAlive_ && death_.empty() && VT_CharacterController::deadshippo) {
      death_ = Nearest(shipAt_);
    }
  }
  // Called as the loss is booked.
  std::string Cause(float fuel) {
    if (!death_.empty()) return death_;
    if (fuel <= 0) return "fuel";
    if (SceneObject* ship = SceneObject::Find("space_figher_01")) shipAt_ = ship->transform().position();
    return Nearest(shipAt_);
  }

 private:
  // "meteor" or "enemy" for the nearest hazard within reach of `at`, else "crash".
  static std::string Nearest(const Vec3& at) {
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
  Vec3 shipAt_{0};
  bool seenAlive_ = false;
  std::string death_;
};

// Whether the progress file holds what the game has in memory (a sim always writes it, as
// choosing the level does): a write that failed leaves the old file, or none, behind.
bool ProgressOnDisk() {
  using Vantrel::Save::SaveFile;
  if (!SaveFile::Data()) return false;
  auto text = ReadWholeFile(PersistentDataPath() / "save.json");
  return text && *text == SaveFile::Serialize(*SaveFile::Data());
}
}  // namespace

SimResult Simulate(const SimOptions& options) {
  using namespace Vantrel::Save;
  CommonOptions common = options.common;
  common.headless = true;
  Engine engine(MakeConfig(common));
  engine.Start();

  SimResult result;
  LossWatch watch;
  auto& manager = RuntimeLevelManager::Instance();
  std::shared_ptr<RuntimeLevel> level;
  auto startId = manager.OnNewLevelStart.Subscribe([&](RuntimeLevel& l) { level = l.shared_from_this(); });
  auto finishId = manager.OnLevelFinish.Subscribe([&](const LevelData& data) {
    result.finished = true;
    result.won = data.isSucceeded;
    result.score = data.score;
    result.stars = data.stars;
    if (!data.isSucceeded) result.cause = watch.Cause(level ? level->Fuel() : 0.0f);
  });

  if (options.bot == "pilot") {
    SceneObject* pilot = SceneObject::Create("Pilot");
    pilot->AddComponent<Pilot>();
    DontDestroyOnLoad(pilot);
  }
  // A simulated level is flown by a returning player: the first-run how-to-play window,
  // which pauses the level until it is dismissed, does not open.
  if (!Prefs::HasKey(Vantrel::UI::HowToPlayWindowPopUp::HOW_TO_PLAY_TAG))
    Prefs::SetString(Vantrel::UI::HowToPlayWindowPopUp::HOW_TO_PLAY_TAG, "");
  // As the level list does: remember the choice, load the scene, start the level.
  if (SaveFile::Data()) SaveFile::Data()->SetLastSelectedLevel(options.level);
  SceneManager::LoadSceneAsync("_Gameplay");
  manager.StartNewLevel(options.level);
  std::shared_ptr<RuntimeLevel> playing = level;
  playing->OnPickUp.Subscribe([&](bool positive) {
    if (!positive) ++result.wrongPicks;
  });

  const float dt = 1.0f / 60.0f;
  const auto frames = static_cast<uint64_t>(options.seconds / dt);
  uint64_t frame = 0;
  for (; frame < frames && !result.finished; ++frame) {
    engine.Frame(dt);
    watch.AfterFrame();
  }
  // A little longer, so that a winning ship is seen taking off.
  for (int k = 0; k < 60 && result.finished; ++k) engine.Frame(dt);

  result.seconds = static_cast<float>(frame) * dt;
  result.fuel = playing->Fuel();
  if (!result.finished) {
    result.score = playing->Score();
    result.stars = playing->StarsCount();
  }
  result.credits = SaveFile::Data() ? SaveFile::Data()->Credits() : 0;
  result.saved = ProgressOnDisk();
  manager.OnNewLevelStart.Unsubscribe(startId);
  manager.OnLevelFinish.Unsubscribe(finishId);
  // The level manager outlives this engine; leave no level behind for the next run.
  if (manager.Current()) manager.FinishCurrentLevel(false);
  return result;
}

int RunSim(const SimOptions& options) {
  if (options.throughMenu) return RunSimThroughMenu(options);
  SimResult r = Simulate(options);
  const char* outcome = !r.finished ? "running" : r.won ? "won" : "lost";
  if (options.json) {
    std::puts(fmt::format(R"({{"result":"{}","level":{},"planet":"Planet {}","score":{},"fuel":{:.2f},"wrongPicks":{},"stars":"{}","seconds":{:.2f},"credits":{},"saved":{},"cause":"{}"}})",
                          outcome, options.level, options.level + 1, r.score, r.fuel, r.wrongPicks, StarsName(r.stars),
                          r.seconds, r.credits, r.saved, r.cause)
                  .c_str());
  } else {
    const std::string shown = r.cause.empty() ? std::string(outcome) : fmt::format("lost ({})", r.cause);
    std::puts(fmt::format("Planet {} (--level {}): {} after {:.1f} s\nscore {}  fuel {:.1f}  wrong picks {}  stars {}\n{}",
                          options.level + 1, options.level, shown, r.seconds, r.score, r.fuel, r.wrongPicks,
                          StarsName(r.stars), r.saved ? fmt::format("credits saved: {}", r.credits) : "progress not saved")
                  .c_str());
  }
  return r.saved ? 0 : kExitFailure;
}

}  // namespace zen::app
