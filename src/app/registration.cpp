// Every layer's registration, in a fixed order: lower layers first.
#include "app/registration.h"

#include "ads/registration.h"
#include "audio/registration.h"
#include "engine/registration.h"
#include "gameplay/registration.h"
#include "save/registration.h"
#include "toolbox/registration.h"
#include "ui/registration.h"

namespace zen::app {

void RegisterAllLayers() {
  RegisterEngineTypes();
  RegisterToolboxTypes();
  Vantrel::Save::RegisterSaveTypes();
  Vantrel::Audio::RegisterAudioTypes();
  Vantrel::Ads::RegisterAdsTypes();
  Vantrel::UI::RegisterUiTypes();
  RegisterGameTypes();
}

}  // namespace zen::app
