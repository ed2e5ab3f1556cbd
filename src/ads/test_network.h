// The advertising network the game ships with: a local test network of the kind ad
// networks offer in test mode. It is supported everywhere, finishes initialising a short
// while after Initialize, has its placement ready a moment later, and shows it as a
// full-screen "video" card drawn by our UI with a countdown, closable after 5 seconds,
// that takes every pointer press until it is closed. Without a window it logs the show.
#pragma once
#include <string>

#include "ads/ads_network.h"
#include "engine/core/component.h"
#include "engine/ui/pointer.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace Vantrel::Ads {

class LocalTestNetwork final : public AdsNetwork {
 public:
  static constexpr double INITIALIZE_SECONDS = 1.0;  // of real time
  static constexpr double LOAD_SECONDS = 0.5;        // until the placement is ready
  static constexpr const char* INTERSTITIAL_PATH = "Ads/TestInterstitial";

  void Initialize(const std::string& gameId) override;
  bool IsSupported() const override { return true; }
  bool IsInitialized() const override;
  bool IsReady(const std::string& placementId) const override;
  PlacementState GetPlacementState(const std::string& placementId) const override;
  void Show(const std::string& placementId) override;

  int shows() const { return shows_; }

 private:
  bool Showing() const;
  bool initializeCalled_ = false;
  double initializedAt_ = 0, readyAt_ = 0;
  int shows_ = 0;
  zen::Ref<zen::SceneObject> interstitial_;
};

// The interstitial card: counts down, then lets its close button remove it. It handles the
// pointer itself, so every press on it belongs to the UI and none reaches the game.
class TestAdInterstitial final : public zen::Behaviour, public zen::PointerHandler {
  ZEN_OBJECT(TestAdInterstitial, zen::Behaviour)
 public:
  static constexpr float CLOSABLE_AFTER = 5.0f;  // seconds of real time

  zen::Ref<zen::Text> countdownText;
  zen::Ref<zen::Button> closeButton;

  bool closable() const { return _shownFor >= CLOSABLE_AFTER; }
  unsigned HandledPointerEvents() const override { return kDown | kScroll; }
  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void Close();
  void ShowCountdown();
  float _shownFor = 0;
};

}  // namespace Vantrel::Ads
