// HowToPlayWindowPopUp.
#include "ui/how_to_play_window_popup.h"

#include "engine/core/prefs.h"
#include "ui/windows/base/windows_manager.h"
#include "ui/windows/info_windows.h"

using Vantrel::UI::HowToPlayWindowPopUp;

ZEN_REGISTER(HowToPlayWindowPopUp, "Vantrel.UI.HowToPlayWindowPopUp") {}

namespace Vantrel::UI {

void HowToPlayWindowPopUp::OnStart() {
  // Only the presence of the key is ever tested.
  if (zen::Prefs::HasKey(HOW_TO_PLAY_TAG)) return;
  Windows::Base::WindowsManager::Controller().Open<Windows::HowToPlayWindow>();
  zen::Prefs::SetString(HOW_TO_PLAY_TAG, "");
  zen::Prefs::Save();
}

}  // namespace Vantrel::UI
