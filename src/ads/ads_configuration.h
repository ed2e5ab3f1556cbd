// The "AdsConfiguration" data asset: the game identifiers the advertising network issued
// for this game, one per platform.
#pragma once
#include <string>

#include "engine/core/data_asset.h"

namespace Vantrel::Ads {

class AdsConfiguration final : public zen::DataAsset {
  ZEN_OBJECT(AdsConfiguration, zen::DataAsset)
 public:
  static constexpr const char* RESOURCE_PATH = "AdsConfiguration";

  std::string appleAppId;
  std::string googleAppId;
};

}  // namespace Vantrel::Ads
