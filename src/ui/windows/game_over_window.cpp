// GameOverWindow.
#include "ui/windows/game_over_window.h"

#include <fmt/format.h>

#include "ads/ads_service.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "save/level_manager.h"
#include "ui/windows/required_field.h"

using Vantrel::UI::Windows::GameOverWindow;

// Fills the result screen from the LevelData passed to OpenBehaviour, then waits for one of two
// buttons. OnCreate subscribes the buttons, and each opening rewrites all four outputs, so nothing
// carries over from an earlier result. Restart goes to RuntimeLevelManager, while menu loads scene
// 0. A failed level ends in RequestVideo, whose counter lives in a service of the current engine,
// where VideoRequests reads it back.
ZEN_REGISTER(GameOverWindow, "Vantrel.UI.Windows.GameOverWindow") {
  t.Field("_planetName", &GameOverWindow::_planetName, zen::kPrivate);
  t.Field("_title", &GameOverWindow::_title, zen::kPrivate);
  t.Field("_creditsCount", &GameOverWindow::_creditsCount, zen::kPrivate);
  t.Field("_starsCount", &GameOverWindow::_starsCount, zen::kPrivate);
  t.Field("_restart", &GameOverWindow::_restart, zen::kPrivate);
  t.Field("_menu", &GameOverWindow::_menu, zen::kPrivate);
  t.Method("RestartButtonBehaviour", &GameOverWindow::RestartButtonBehaviour);
  t.Method("MenuButtonBehaviour", &GameOverWindow::MenuButtonBehaviour);
}

namespace Vantrel::UI::Windows {

namespace {
constexpr const char* kName = "GameOverWindow";

// Per engine, so that separate games in one process (tests) count apart.
struct VideoRequestLog {
  int count = 0;
};
}  // namespace

void GameOverWindow::OnCreate() {
  Require(_restart, kName, "_restart").onClick.Subscribe([this] { RestartButtonBehaviour(); });
  Require(_menu, kName, "_menu").onClick.Subscribe([this] { MenuButtonBehaviour(); });
  WindowBase::OnCreate();
}

// The result is a reference into args, so it must not be kept after this call. The video request
// comes last: a missing field that throws above leaves nothing counted.
void GameOverWindow::OpenBehaviour(const Base::WindowArgs& args) {
  using Stars = Save::LevelData::StarsCount;
  // An empty list is an out-of-range error, another first value a bad cast.
  const auto& result = std::any_cast<const Save::LevelData&>(args.at(0));
  Require(_title, kName, "_title").SetText(result.isSucceeded ? "Mission Complete" : "Mission Failed");
  // Indexes start at 0 and planet numbers at 1, so index 4 shows as Planet 5.
  Require(_planetName, kName, "_planetName").SetText(fmt::format("Planet {0}", result.index + 1));
  // A failed level shows Zero, whatever stars its data holds.
  Require(_starsCount, kName, "_starsCount").ShowStarsAnimated(result.isSucceeded ? result.stars : Stars::Zero);
  Require(_creditsCount, kName, "_creditsCount").SetText(fmt::format("+{0} Credits", result.score));
  WindowBase::OpenBehaviour(args);
  if (!result.isSucceeded) RequestVideo();
}

void GameOverWindow::RestartButtonBehaviour() { Save::RuntimeLevelManager::Instance().Restart(); }

void GameOverWindow::MenuButtonBehaviour() { zen::SceneManager::LoadScene(0); }

int GameOverWindow::VideoRequests() { return zen::Engine::Current().Service<VideoRequestLog>().count; }

void GameOverWindow::RequestVideo() {
  // Counted before the ads service is looked up, so a request made without one still counts.
  ++zen::Engine::Current().Service<VideoRequestLog>().count;
  // The service is created just after the first scene; engines without start-up hooks
  // (tests of single parts) have none.
  if (Ads::AdsService* ads = Ads::AdsService::Instance()) ads->ShowVideo();
}

}  // namespace Vantrel::UI::Windows
