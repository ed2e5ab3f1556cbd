// zenthos sim: starts one level as the level list would and plays it headless, with the
// built-in pilot or with nobody at the controls, then prints what happened.
#include <fmt/format.h>

#include <cstdio>
#include <stdexcept>

#include "app/commands.h"
#include "app/loss_watch.h"
#include "app/menu_driver.h"
#include "app/runner.h"
#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/scene_object.h"
#include "gameplay/pilot.h"
#include "save/level_manager.h"
#include "save/save_file.h"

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

SimResult Simulate(const SimOptions& options) {
  using namespace Vantrel::Save;
  CommonOptions common = options.common;
  common.headless = true;
  Engine engine(MakeConfig(common));
  engine.Start();

  SimResult result;
  LossWatch watch;
  auto& manager = RuntimeLevelManager::Instance();
  // The manager and its levels outlive this function, which may leave by an exception: the
  // subscriptions end with it.
  std::shared_ptr<RuntimeLevel> level;
  ScopedSubscription onStart(manager.OnNewLevelStart, [&](RuntimeLevel& l) { level = l.shared_from_this(); });
  ScopedSubscription onFinish(manager.OnLevelFinish, [&](const LevelData& data) {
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
  auto loading = StartLevelForPilot(options.level);
  std::shared_ptr<RuntimeLevel> playing = level;
  ScopedSubscription onPickUp(playing->OnPickUp, [&](bool positive) {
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
  onStart.End();
  onFinish.End();
  // The level manager outlives this engine; leave no level behind for the next run.
  if (manager.Current()) manager.FinishCurrentLevel(false);
  // A level whose scene never came (its content is broken) was not played at all.
  if (!loading->isDone()) throw std::runtime_error("the level's scene _Gameplay did not load; the log says why");
  return result;
}

int RunSim(const SimOptions& options) {
  if (options.throughMenu) return RunSimThroughMenu(options);
  SimResult r = Simulate(options);
  const char* outcome = !r.finished ? "running" : r.won ? "won" : "lost";
  if (options.json) {
    std::puts(
        fmt::format(
            R"({{"result":"{}","level":{},"planet":"Planet {}","score":{},"fuel":{:.2f},"wrongPicks":{},"stars":"{}","seconds":{:.2f},"credits":{},"saved":{},"cause":"{}"}})",
            outcome, options.level, options.level + 1, r.score, r.fuel, r.wrongPicks, StarsName(r.stars), r.seconds,
            r.credits, r.saved, r.cause)
            .c_str());
  } else {
    const std::string shown = r.cause.empty() ? std::string(outcome) : fmt::format("lost ({})", r.cause);
    std::puts(
        fmt::format("Planet {} (--level {}): {} after {:.1f} s\nscore {}  fuel {:.1f}  wrong picks {}  stars {}\n{}",
                    options.level + 1, options.level, shown, r.seconds, r.score, r.fuel, r.wrongPicks,
                    StarsName(r.stars), r.saved ? fmt::format("credits saved: {}", r.credits) : "progress not saved")
            .c_str());
  }
  return r.saved ? 0 : kExitFailure;
}

}  // namespace zen::app
