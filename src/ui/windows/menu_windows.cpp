// SplashScreenWindow and LevelListWindow.
#include "ui/windows/menu_windows.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/navigation.h"
#include "save/level_manager.h"
#include "save/save_file.h"
#include "toolbox/registry.h"
#include "ui/windows/base/errors.h"
#include "ui/windows/base/windows_manager.h"
#include "ui/windows/button_wiring.h"
#include "ui/windows/info_windows.h"
#include "ui/windows/load_window.h"
#include "ui/windows/required_field.h"

using Vantrel::UI::Windows::LevelListWindow;
using Vantrel::UI::Windows::SplashScreenWindow;

// Leads the player from the splash to a running level. The splash opens once and afterwards
// forwards to the level list. The list builds its elements in OnCreate, picks a starting level
// from the save file, and on each opening scrolls to the selected one and focuses it. Selecting an
// element updates _selectedLevelIndex and the save file together, and Play starts that index.
// Elements are stored by level index, so the same number serves the list, the save file and
// RuntimeLevelManager.
ZEN_REGISTER(SplashScreenWindow, "Vantrel.UI.Windows.SplashScreenWindow") {
  t.Field("_play", &SplashScreenWindow::_play, zen::kPrivate);
}
ZEN_REGISTER(LevelListWindow, "Vantrel.UI.Windows.LevelListWindow") {
  t.Field("_listElement", &LevelListWindow::_listElement, zen::kPrivate);
  t.Field("_scrollRect", &LevelListWindow::_scrollRect, zen::kPrivate);
  t.Field("_toggleGroup", &LevelListWindow::_toggleGroup, zen::kPrivate);
  t.Field("_playButton", &LevelListWindow::_playButton, zen::kPrivate);
  t.Field("_renderingController", &LevelListWindow::_renderingController, zen::kPrivate);
  t.Field("_settingsButton", &LevelListWindow::_settingsButton, zen::kPrivate);
  t.Field("_howToPlayButton", &LevelListWindow::_howToPlayButton, zen::kPrivate);
  t.Field("_credits", &LevelListWindow::_credits, zen::kPrivate);
}

namespace Vantrel::UI::Windows {

namespace {
using Base::NullReferenceError;
using Elements::PlanetListElement;
using Vantrel::Save::SaveFile;

constexpr const char* kGameplayScene = "_Gameplay";
constexpr const char* kName = "LevelListWindow";

}  // namespace

// ---- SplashScreenWindow --------------------------------------------------------------------------
void SplashScreenWindow::OnCreate() {
  WireOptional(_play.get(), this, &SplashScreenWindow::PlayButtonBehaviour);
  WindowBase::OnCreate();
}

// The flag is static, so it outlives this window: when the menu scene comes back, a new splash
// goes straight to the level list. That path returns without the base opening, so the splash
// itself does not open.
void SplashScreenWindow::OpenBehaviour(const Base::WindowArgs& args) {
  if (_isSplashScreenLoaded) {
    Base::WindowsManager::Controller().Open<LevelListWindow>();
    return;
  }
  _isSplashScreenLoaded = true;
  WindowBase::OpenBehaviour(args);
}

void SplashScreenWindow::PlayButtonBehaviour() { Base::WindowsManager::Controller().Open<LevelListWindow>(); }

// ---- LevelListWindow -----------------------------------------------------------------------------
void LevelListWindow::OnCreate() {
  if (!_listElement) throw NullReferenceError("LevelListWindow._listElement is not set.");
  zen::ScrollRect& scroll = Require(_scrollRect, kName, "_scrollRect");
  zen::RectTransform& content = Require(scroll.content, kName, "_scrollRect.content");
  zen::ToggleGroup& group = Require(_toggleGroup, kName, "_toggleGroup");

  const int count = PlanetsDB::LevelsCount;
  // Sized up front so that each element can be stored at its own level index; a negative count
  // gives an empty list.
  _elements.assign(static_cast<size_t>(std::max(count, 0)), {});
  for (int index = 0; index < count; ++index) {
    zen::SceneObject* clone = zen::Instantiate(*_listElement, &content.transform());
    auto* element = clone->GetComponent<PlanetListElement>();
    if (!element) throw NullReferenceError("LevelListWindow._listElement has no PlanetListElement.");
    element->SetUpObject(index);
    // Subscribed before the first selection is made below, so a later choice by the player reaches
    // SetSelectedLevel by the same route for every element.
    element->OnSelect.Subscribe(this, &LevelListWindow::SetSelectedLevel);
    zen::Toggle& toggle = *element->Toggle();
    toggle.SetGroup(&group);
    // Clears whatever state the template was authored with, so that the only toggle switched on
    // here is the one chosen after the loop.
    toggle.SetIsOn(false);
    group.RegisterToggle(&toggle);
    _elements[static_cast<size_t>(index)] = element;
  }
  // The elements' places are final before the first visibility pass, so that pass never
  // leaves an element that lies outside the viewport rendering.
  zen::LayoutRebuilder::ForceRebuildLayoutImmediate(content);
  Require(_renderingController, kName, "_renderingController").PushElements(_elements);

  // With no levels there is no element to switch on, and _selectedLevelIndex stays 0. Code that
  // uses it as a position must therefore check the size, as FocusSelectedLevel does.
  if (count > 0) {
    _selectedLevelIndex = FirstSelectedLevel();
    _elements[static_cast<size_t>(_selectedLevelIndex)]->Toggle()->SetIsOn(true);
  }

  WireOptional(_playButton.get(), this, &LevelListWindow::PlayButtonBehaviour);
  WireOptional(_settingsButton.get(), this, &LevelListWindow::SettingsButtonBehaviour);
  WireOptional(_howToPlayButton.get(), this, &LevelListWindow::HowToPlayButtonBehaviour);
  // Written once at creation; opening the list again does not refresh it.
  Require(_credits, kName, "_credits").SetText(fmt::format("Credits: {0}", RequireSaveFile().Credits()));
  WindowBase::OnCreate();
}

// The last selected level, or the one after it once that has been won. A saved index the
// list cannot show (the number of levels shrank, or the file was edited) or a level still
// locked, which Play would start, selects the last level that may be played instead.
int LevelListWindow::FirstSelectedLevel() const {
  const SaveFile& save = RequireSaveFile();
  const int count = static_cast<int>(_elements.size());
  int selected = save.LastSelectedLevel();
  // Moves on by one when the save holds data for the next level: a saved 3 becomes 4 if level 4
  // has data. Testing the range first also keeps the addition from overflowing on a huge saved
  // index.
  if (selected < count && save.LevelData().Contains(selected + 1)) selected += 1;
  if (selected >= 0 && selected < count && save.IsAvailable(selected)) return selected;
  // The loop does not stop at the first locked level, so it finds the highest available one. With
  // 10 levels, 0 to 4 available and a saved 12, the result is 4. If none is available, it is 0.
  int lastAvailable = 0;
  for (int index = 0; index < count; ++index)
    if (save.IsAvailable(index)) lastAvailable = index;
  zen::LogWarning("menu",
                  "saved last level {} cannot be selected (the list has {} levels; locked ones cannot be "
                  "played); selecting level {}",
                  selected, count, lastAvailable);
  return lastAvailable;
}

void LevelListWindow::OpenBehaviour(const Base::WindowArgs& args) {
  WindowBase::OpenBehaviour(args);
  zen::ScrollRect& scroll = Require(_scrollRect, kName, "_scrollRect");
  zen::RectTransform& content = Require(scroll.content, kName, "_scrollRect.content");
  // The layout is brought up to date before the scroll position is set, since a normalized
  // position is relative to the content's size.
  zen::LayoutRebuilder::ForceRebuildLayoutImmediate(content);
  const size_t n = content.transform().childCount();
  // The position is the index divided by the number of children: with 10 planets, index 4 scrolls
  // to 0.4. An empty list stays at 0 and avoids dividing by zero.
  const float x = n > 0 ? (1.0f / static_cast<float>(n)) * static_cast<float>(_selectedLevelIndex) : 0.0f;
  scroll.SetNormalizedPosition({x, 0});
  zen::Canvas::ForceUpdateCanvases();
  FocusSelectedLevel();
}

// Keys and gamepad start from the selected planet, whether the list opens first or again
// after a window over it; the focus shows at once only for a player already on the keys.
void LevelListWindow::FocusSelectedLevel() {
  zen::UINavigation* navigation = zen::UINavigation::Current();
  // The size check also covers an empty list, where index 0 has no element.
  if (!navigation || _selectedLevelIndex < 0 || static_cast<size_t>(_selectedLevelIndex) >= _elements.size()) return;
  PlanetListElement* element = _elements[static_cast<size_t>(_selectedLevelIndex)].get();
  // Passing the current visibility back moves the focus without making it appear for someone using
  // a pointer.
  if (element && element->Toggle()) navigation->SetFocus(element->Toggle(), navigation->focusVisible());
}

// Every element's OnSelect calls this. The index goes to the save file as well, where
// FirstSelectedLevel reads it the next time the list is built.
void LevelListWindow::SetSelectedLevel(int index) {
  _selectedLevelIndex = index;
  RequireSaveFile().SetLastSelectedLevel(index);
}

// The overlay is checked first, so without one this throws before a scene load or a level has
// begun. Showing it runs LoadWindow::OnEnable, which closes the current window.
void LevelListWindow::PlayButtonBehaviour() {
  LoadWindow* overlay = LoadWindow::Instance();
  if (!overlay) throw NullReferenceError("LoadWindow.Instance is not set.");
  overlay->gameObject().SetActive(true);
  // The callback looks the overlay up again instead of capturing the pointer, since it runs later,
  // when the load is done.
  zen::SceneManager::LoadSceneAsync(kGameplayScene, [] {
    if (LoadWindow* shown = LoadWindow::Instance()) shown->gameObject().SetActive(false);
  });
  // Started without waiting for the load callback, because GameplayWindow throws if it opens with
  // no level to show.
  Vantrel::Save::RuntimeLevelManager::Instance().StartNewLevel(_selectedLevelIndex);
}

void LevelListWindow::SettingsButtonBehaviour() { Base::WindowsManager::Controller().Open<SettingsWindow>(); }
void LevelListWindow::HowToPlayButtonBehaviour() { Base::WindowsManager::Controller().Open<HowToPlayWindow>(); }

}  // namespace Vantrel::UI::Windows
