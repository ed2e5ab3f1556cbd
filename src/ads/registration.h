// Registration of the ads layer: the service, its configuration and the local test
// network's interstitial, with the start-up hook that creates the service.
#pragma once

namespace Vantrel::Ads {

// Registers everything of the ads layer; a second call does nothing.
void RegisterAdsTypes();

}  // namespace Vantrel::Ads
