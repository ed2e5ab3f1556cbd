// Starting, finishing, restarting and pausing levels.
#include "save/level_manager.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "save/save_file.h"

namespace Vantrel::Save {

ZEN_REGISTER(RuntimeLevelManager, "Vantrel.Save.RuntimeLevelManager") {
  t.Property("IsPaused", &RuntimeLevelManager::IsPaused, &RuntimeLevelManager::SetIsPaused);
  t.Method("StartNewLevel", &RuntimeLevelManager::StartNewLevel);
  t.Method("FinishCurrentLevel", &RuntimeLevelManager::FinishCurrentLevel);
  t.Method("Restart", &RuntimeLevelManager::Restart);
}

namespace {
SaveFile& LoadedSave(const char* operation) {
  SaveFile* save = SaveFile::Data();
  if (!save)
    throw std::logic_error(std::string("RuntimeLevelManager.") + operation + ": SaveFile.Data is not loaded yet");
  return *save;
}
}  // namespace

RuntimeLevelManager& RuntimeLevelManager::Instance() {
  static RuntimeLevelManager* instance = new RuntimeLevelManager();  // never destroyed, like the process
  return *instance;
}

void RuntimeLevelManager::SetIsPaused(bool value) {
  if (value == _isPaused) return;
  _isPaused = value;
  zen::Time::SetTimeScale(value ? 0.0f : 1.0f);
}

void RuntimeLevelManager::Unpause() {
  if (!_isPaused) return;
  _isPaused = false;
  zen::Time::SetTimeScale(1.0f);
}

void RuntimeLevelManager::StartNewLevel(int32_t index) {
  Unpause();
  _current = std::make_shared<RuntimeLevel>(index);
  // First subscriber: the level is finished before anyone else hears of its limit.
  _current->OnFuelOffLimit.Subscribe(this, &RuntimeLevelManager::FinishCurrentLevel);
  auto level = _current;
  OnNewLevelStart.Raise(*level);
}

void RuntimeLevelManager::FinishCurrentLevel(bool isFinished) {
  if (!_current) return;
  // Held here while the handlers run, whatever they do to the current level; after a
  // finish there is never a current level.
  auto level = _current;
  const LevelData result = level->CreateLevelData(isFinished);
  if (isFinished) {
    SaveFile& save = LoadedSave("FinishCurrentLevel");
    // Saturates: credits never wrap round to a negative amount, which would be stored as 0.
    const int64_t credits =
        std::min<int64_t>(int64_t{save.Credits()} + level->Score(), std::numeric_limits<int32_t>::max());
    save.SetCredits(static_cast<int32_t>(credits));
    save.Add(result);
  }
  OnLevelFinish.Raise(result);
  _current.reset();
  Unpause();
}

void RuntimeLevelManager::ResetState() {
  _current.reset();
  _isPaused = false;
  OnNewLevelStart.Clear();
  OnLevelFinish.Clear();
}

void RuntimeLevelManager::Restart() {
  const int32_t level = LoadedSave("Restart").LastSelectedLevel();
  zen::SceneManager::LoadScene(zen::SceneManager::GetActiveScene().buildIndex());
  Instance().StartNewLevel(level);
}

}  // namespace Vantrel::Save
