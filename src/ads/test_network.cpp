// LocalTestNetwork and its interstitial card.
#include "ads/test_network.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"
#include "engine/core/time.h"
#include "engine/ui/ui_system.h"

namespace Vantrel::Ads {

namespace {
// Imitates an advertising network with two deadlines on the real-time clock. Initialize sets both,
// the state queries compare the clock with them, and Show moves the second one on and puts up the
// card. The card then runs by itself, counting unscaled time until Close may destroy it; while the
// network's reference to it tests true, the placement is not ready.
double RealNow() { return zen::Time::realtimeSinceStartup(); }
}  // namespace

void LocalTestNetwork::Initialize(const std::string& gameId) {
  // A repeated call must not push the deadlines back. Called at 10.0 s, the first one gives
  // initialised at 11.0 and ready at 11.5.
  if (initializeCalled_) return;
  initializeCalled_ = true;
  initializedAt_ = RealNow() + INITIALIZE_SECONDS;
  readyAt_ = initializedAt_ + LOAD_SECONDS;
  zen::LogInfo("ads", "test network: initialising for game '{}'", gameId);
}

bool LocalTestNetwork::IsInitialized() const { return initializeCalled_ && RealNow() >= initializedAt_; }

bool LocalTestNetwork::Showing() const { return static_cast<bool>(interstitial_); }

bool LocalTestNetwork::IsReady(const std::string& placementId) const {
  return placementId == "video" && IsInitialized() && !Showing() && RealNow() >= readyAt_;
}

PlacementState LocalTestNetwork::GetPlacementState(const std::string& placementId) const {
  if (placementId != "video") return PlacementState::NotAvailable;
  // Waiting covers each reason for not being ready: initialising, loading, or a card still on
  // screen.
  return IsReady(placementId) ? PlacementState::Ready : PlacementState::Waiting;
}

void LocalTestNetwork::Show(const std::string& placementId) {
  if (!IsReady(placementId)) {
    zen::LogWarning("ads", "test network: placement '{}' is not ready; nothing shown", placementId);
    return;
  }
  // Counted and rescheduled before the window check, so a headless run sees the same count and the
  // same 0.5 s pause as one that draws the card.
  ++shows_;
  readyAt_ = RealNow() + LOAD_SECONDS;  // the next one loads after this one
  if (zen::Engine::Current().config().headless || !zen::UISystem::Current()) {
    zen::LogInfo("ads", "test network: showing placement '{}' (no window: nothing drawn)", placementId);
    return;
  }
  std::shared_ptr<zen::Template> card;
  try {
    card = zen::Resources::Load<zen::Template>(INTERSTITIAL_PATH);
  } catch (const std::exception& e) {
    zen::LogError("ads", "test network: the interstitial '{}' cannot be loaded: {}", INTERSTITIAL_PATH, e.what());
    return;
  }
  if (!card) {
    zen::LogError("ads", "test network: no interstitial template at '{}'", INTERSTITIAL_PATH);
    return;
  }
  zen::SceneObject* shown = zen::Instantiate(*card);
  // Without this a scene change would take the card away before the player closes it.
  zen::DontDestroyOnLoad(shown);
  interstitial_ = zen::Ref<zen::SceneObject>(shown);
  zen::LogInfo("ads", "test network: showing placement '{}'", placementId);
}

ZEN_REGISTER(TestAdInterstitial, "Vantrel.Ads.TestAdInterstitial") {
  t.Field("countdownText", &TestAdInterstitial::countdownText)
      .Field("closeButton", &TestAdInterstitial::closeButton)
      .Method("Close", &TestAdInterstitial::Close);
}

void TestAdInterstitial::OnCreate() {
  if (closeButton) {
    closeButton->interactable = false;
    closeButton->onClick.Subscribe(this, &TestAdInterstitial::Close);
  }
  // Fills in the text at once instead of leaving the template's own until the first update.
  ShowCountdown();
}

void TestAdInterstitial::OnUpdate() {
  // Real time: the card counts down even while the game is paused underneath.
  _shownFor += zen::Time::unscaledDeltaTime();
  if (closeButton) closeButton->interactable = closable();
  ShowCountdown();
}

void TestAdInterstitial::ShowCountdown() {
  if (!countdownText) return;
  // Rounded up, so 4.2 s shown still reads 1 s. The result reaches 0 at 5 s, the moment closable()
  // turns true, so text and button change together.
  int left = static_cast<int>(std::ceil(CLOSABLE_AFTER - _shownFor));
  countdownText->SetText(left > 0 ? fmt::format("You can close the ad in {0} s", left) : "Thanks for watching");
}

void TestAdInterstitial::Close() {
  // Tested here as well as on the button, because Close is also registered as a method and can be
  // called without it.
  if (closable()) zen::Destroy(&gameObject());
}

void TestAdInterstitial::OnDestroy() {
  // Undoes the subscription from OnCreate, so the button keeps no callback into a destroyed card.
  if (closeButton) closeButton->onClick.Unsubscribe(this, &TestAdInterstitial::Close);
}

}  // namespace Vantrel::Ads
