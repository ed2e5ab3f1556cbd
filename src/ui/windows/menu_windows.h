// The main menu's own windows: the splash, shown once per process, and the level list,
// which builds one element per planet and starts the selected level.
#pragma once
#include <memory>

#include "engine/core/template.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "ui/elements/planet_list_element.h"
#include "ui/windows/base/window_base.h"

namespace Vantrel::UI::Windows {

class SplashScreenWindow final : public Base::WindowBase {
  ZEN_OBJECT(SplashScreenWindow, Base::WindowBase)
 public:
  void PlayButtonBehaviour();
  // Whether the splash has been shown in this process.
  static bool IsSplashScreenLoaded() { return _isSplashScreenLoaded; }
  // The splash shows again, as in a new process.
  static void ResetClassState() { _isSplashScreenLoaded = false; }

  zen::Ref<zen::Button> _play;  // authored

 protected:
  void OnCreate() override;
  void OpenBehaviour(const Base::WindowArgs& args) override;

 private:
  static inline bool _isSplashScreenLoaded = false;
};

class LevelListWindow final : public Base::WindowBase {
  ZEN_OBJECT(LevelListWindow, Base::WindowBase)
 public:
  void SetSelectedLevel(int index);
  void PlayButtonBehaviour();
  void SettingsButtonBehaviour();
  void HowToPlayButtonBehaviour();

  int selectedLevelIndex() const { return _selectedLevelIndex; }
  const std::vector<zen::Ref<Elements::PlanetListElement>>& elements() const { return _elements; }

  // Authored; the three buttons are optional.
  std::shared_ptr<zen::Template> _listElement;  // carries a PlanetListElement at its root
  zen::Ref<zen::ScrollRect> _scrollRect;
  zen::Ref<zen::ToggleGroup> _toggleGroup;
  zen::Ref<zen::Button> _playButton;
  zen::Ref<Elements::ScrollRectObjectsRenderingAutoDisableController> _renderingController;
  zen::Ref<zen::Button> _settingsButton;
  zen::Ref<zen::Button> _howToPlayButton;
  zen::Ref<zen::Text> _credits;

 protected:
  void OnCreate() override;
  void OpenBehaviour(const Base::WindowArgs& args) override;

 private:
  int FirstSelectedLevel() const;
  void FocusSelectedLevel();

  int _selectedLevelIndex = 0;
  std::vector<zen::Ref<Elements::PlanetListElement>> _elements;
};

}  // namespace Vantrel::UI::Windows
