// AdsService: shows a video advertisement after a lost level, at most once per
// `_timeDistance` seconds of UTC time. One service lives on the "Ads controller" object
// from just after the first scene until the process ends; a second copy removes itself.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ads/ads_network.h"
#include "engine/core/component.h"

namespace Vantrel::Ads {

class AdsService final : public zen::Behaviour {
  ZEN_OBJECT(AdsService, zen::Behaviour)
 public:
  using NetworkFactory = std::function<std::unique_ptr<AdsNetwork>()>;

  static AdsService* Instance() { return _instance.get(); }
  // Start-up hook, after the first scene has loaded.
  static void CreateAdsService();

  // Requests an advertisement unless one was requested less than `_timeDistance` ago.
  void ShowVideo();

  // The network new services bind to (the local test network unless replaced) and the
  // UTC clock; both are replaceable so that tests can drive them.
  static void SetNetworkFactory(NetworkFactory factory);
  static void SetClock(UtcClock clock);
  static std::chrono::system_clock::time_point Now();
  // Back to the state at process start: no service, no advertisement shown yet, the local
  // test network and the system clock.
  static void ResetClassState();

  AdsNetwork* network() const { return _network.get(); }
  bool requesting() const { return _requesting; }
  const std::string& googleAppId() const { return _googleAppId; }
  const std::string& appleAppId() const { return _appleAppId; }

  void OnCreate() override;
  void OnStart() override;

 private:
  void ReadIdentifiers();
  zen::Routine RequestVideo();

  static std::chrono::system_clock::time_point _lastAdOutput;
  static zen::Ref<AdsService> _instance;
  std::string _appleAppId;
  std::string _googleAppId;
  std::string _placementId = "video";
  int32_t _timeDistance = 120;

  std::unique_ptr<AdsNetwork> _network;
  bool _requesting = false;
};

}  // namespace Vantrel::Ads
