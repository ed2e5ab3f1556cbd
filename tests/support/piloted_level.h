// A planet in full play for the benchmarks that measure one: started as the level list
// starts it, flown by the built-in pilot as a returning player, and kept going.
#pragma once
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "gameplay/pilot.h"
#include "save/level_manager.h"
#include "ui/how_to_play_window_popup.h"

namespace zen::testing {

// Starts level `index` with the pilot at the controls. The first-run how-to-play window,
// which pauses the level until dismissed, does not open.
inline void StartPilotedLevel(int index) {
  SceneObject* pilot = SceneObject::Create("Pilot");
  pilot->AddComponent<Pilot>();
  DontDestroyOnLoad(pilot);
  Prefs::SetString(Vantrel::UI::HowToPlayWindowPopUp::HOW_TO_PLAY_TAG, "");
  SceneManager::LoadSceneAsync("_Gameplay");
  Vantrel::Save::RuntimeLevelManager::Instance().StartNewLevel(index);
}

// Keeps `level` from ending during a measurement: no win, and never out of fuel.
inline void KeepLevelGoing(Vantrel::Save::RuntimeLevel* level) {
  if (!level) return;
  level->SetMaxFuelCount(1e9f);
  if (level->Fuel() < 50) level->SetFuel(100);
}

}  // namespace zen::testing
