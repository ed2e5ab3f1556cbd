// The game UI layer's registered types.
#include "ui/registration.h"

#include <mutex>

#include "ui/elements/planet_list_element.h"
#include "ui/elements/star_backdrop.h"
#include "ui/elements/stars_output.h"
#include "ui/elements/tween_animation.h"
#include "ui/gameplay_ui_binder.h"
#include "ui/how_to_play_window_popup.h"
#include "ui/windows/base/window_base.h"
#include "ui/windows/base/windows_manager.h"
#include "ui/windows/game_over_window.h"
#include "ui/windows/gameplay_window.h"
#include "ui/windows/info_windows.h"
#include "ui/windows/load_window.h"
#include "ui/windows/menu_windows.h"
#include "ui/windows/pause_window.h"

namespace Vantrel::UI {

// Enters the UI types into the engine's type registry in four groups: elements, scene behaviours,
// the window framework and the concrete windows. A once flag shared by all callers guards the
// whole set.
void RegisterUiTypes() {
  static std::once_flag once;
  // A thread that calls during the first run waits until it has finished, so no caller returns
  // with the set half registered.
  std::call_once(once, [] {
    using namespace Windows;
    zen::RegisterTypes<Elements::PlanetListElement, Elements::ScrollRectObjectsRenderingAutoDisableController,
                       Elements::StarBackdrop, Elements::StarsOutput, Elements::TweenAnimation>();
    zen::RegisterTypes<GameplayUIBinder, HowToPlayWindowPopUp>();
    // WindowsContainer and WindowsController are not in this list: they declare no reflection of
    // their own, and WindowsManager constructs them directly.
    zen::RegisterTypes<Base::IWindow, Base::IWindowsContainer, Base::IWindowsController, Base::WindowBase,
                       Base::WindowsManager>();
    zen::RegisterTypes<GameOverWindow, GameplayWindow, SettingsWindow, HowToPlayWindow, CreditsWindow, LoadWindow,
                       SplashScreenWindow, LevelListWindow, PauseWindow>();
  });
}

}  // namespace Vantrel::UI
