// The ads layer's registered types and start-up hook.
#include "ads/registration.h"

#include <mutex>

#include "ads/ads_configuration.h"
#include "ads/ads_service.h"
#include "ads/test_network.h"
#include "engine/core/startup.h"

namespace Vantrel::Ads {

// Lists the ads types with the engine and hooks the service's creation to the phase after scene
// load, both inside one call_once so that neither is registered twice.
void RegisterAdsTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    zen::RegisterTypes<AdsConfiguration, AdsService, TestAdInterstitial>();
    zen::StartupHooks::Register(zen::StartupPhase::AfterSceneLoad, 60, "AdsService.CreateAdsService",
                                &AdsService::CreateAdsService);
  });
}

}  // namespace Vantrel::Ads
