// AdsService: the single instance, the time gap and the request routine.
#include "ads/ads_service.h"

#include "ads/ads_configuration.h"
#include "ads/test_network.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"

namespace Vantrel::Ads {

using Clock = std::chrono::system_clock;

// Keeps one live service and limits how often it asks for an advertisement. OnCreate claims the
// shared instance, reads the identifiers and builds the network through the factory, and OnStart
// then initialises that network. ShowVideo applies the time gap and starts RequestVideo, which
// polls until the placement is ready and shows it. The time of the last request, the instance, the
// factory and the clock are static, so they outlast a single service object.
Clock::time_point AdsService::_lastAdOutput = Clock::time_point::min();
zen::Ref<AdsService> AdsService::_instance;

namespace {
AdsService::NetworkFactory& Factory() {
  static AdsService::NetworkFactory factory = [] { return std::make_unique<LocalTestNetwork>(); };
  return factory;
}
UtcClock& ClockSource() {
  static UtcClock clock = [] { return Clock::now(); };
  return clock;
}
// Seconds as a double, so the distance to the minimum time point cannot overflow.
double SecondsSinceEpoch(Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }
}  // namespace

ZEN_REGISTER(AdsConfiguration, "Vantrel.Ads.AdsConfiguration") {
  t.Field("appleAppId", &AdsConfiguration::appleAppId).Field("googleAppId", &AdsConfiguration::googleAppId);
}

ZEN_REGISTER(AdsService, "Vantrel.Ads.AdsService") {
  t.Field("_appleAppId", &AdsService::_appleAppId, zen::kPrivate)
      .Field("_googleAppId", &AdsService::_googleAppId, zen::kPrivate)
      .Field("_placementId", &AdsService::_placementId, zen::kPrivate)
      .Field("_timeDistance", &AdsService::_timeDistance, zen::kPrivate)
      .Method("ShowVideo", &AdsService::ShowVideo);
}

// Takes effect for a service whose OnCreate has yet to run: the factory is called once there, and
// an existing network stays in place.
void AdsService::SetNetworkFactory(NetworkFactory factory) { Factory() = std::move(factory); }
void AdsService::SetClock(UtcClock clock) { ClockSource() = std::move(clock); }
Clock::time_point AdsService::Now() { return ClockSource()(); }

void AdsService::ResetClassState() {
  _lastAdOutput = Clock::time_point::min();
  _instance.reset();
  Factory() = [] { return std::make_unique<LocalTestNetwork>(); };
  ClockSource() = [] { return Clock::now(); };
}

void AdsService::CreateAdsService() { zen::SceneObject::Create("Ads controller")->AddComponent<AdsService>(); }

void AdsService::OnCreate() {
  // A second copy takes its whole object down and gets no network, a case the null tests in
  // OnStart and ShowVideo cover.
  if (!_instance) {
    _instance = zen::Ref<AdsService>(this);
    zen::DontDestroyOnLoad(&gameObject());
    ReadIdentifiers();
    _network = Factory()();
  } else if (_instance.get() != this) {
    zen::Destroy(&gameObject());
  }
}

// Neither a throwing load nor a missing asset stops the service: it goes on, and OnStart passes
// the network an empty identifier.
void AdsService::ReadIdentifiers() {
  std::shared_ptr<AdsConfiguration> config;
  try {
    config = zen::Resources::Load<AdsConfiguration>(AdsConfiguration::RESOURCE_PATH);
  } catch (const std::exception& e) {
    zen::LogError("ads", "the data asset '{}' cannot be used, the game identifiers stay empty: {}",
                  AdsConfiguration::RESOURCE_PATH, e.what());
    return;
  }
  if (!config) {
    zen::LogError("ads", "no data asset at resource path '{}'; the game identifiers stay empty",
                  AdsConfiguration::RESOURCE_PATH);
    return;
  }
  _appleAppId = config->appleAppId;
  _googleAppId = config->googleAppId;
}

void AdsService::OnStart() {
  if (_network) _network->Initialize(_googleAppId);
}

void AdsService::ShowVideo() {
  const Clock::time_point now = Now();
  // With a gap of 120, a call 119 s after the last recorded one is dropped and one at 120 s
  // passes. The minimum time point lies centuries back, so the first call passes too.
  if (SecondsSinceEpoch(now) - SecondsSinceEpoch(_lastAdOutput) < _timeDistance) return;
  _lastAdOutput = now;
  if (!_network || !_network->IsSupported() || !_network->IsInitialized()) return;
  // One waiting request at a time: a second one would show a second advertisement right
  // after the first as soon as the placement is ready.
  if (_requesting) return;
  StartRoutine(RequestVideo());
}

zen::Routine AdsService::RequestVideo() {
  // Stays set for as long as the placement is not ready, and ShowVideo starts no second routine
  // meanwhile.
  _requesting = true;
  while (!_network->IsReady(_placementId)) co_await zen::wait(0.1f);
  (void)_network->GetPlacementState(_placementId);
  _requesting = false;
  _network->Show(_placementId);
}

}  // namespace Vantrel::Ads
