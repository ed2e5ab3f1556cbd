// The in-level windows over the authored scene: the HUD's texts and pop-ups, subscriptions
// across pauses, the game-over window's timing and content, the video requests, leaving
// from the pause window, Escape, the gamepad's Start and focus loss, and the first-run
// how-to-play window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <any>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/application.h"
#include "gameplay/manager.h"
#include "gameplay/ship.h"
#include "inlevel/inlevel_fixture.h"
#include "save/save_file.h"
#include "ui/windows/game_over_window.h"
#include "ui/windows/gameplay_window.h"
#include "ui/windows/info_windows.h"
#include "ui/windows/pause_window.h"

namespace inlevel {
namespace {

using namespace Vantrel::UI::Windows;
using Vantrel::Save::LevelData;
using Stars = LevelData::StarsCount;

int EarnedStars(const Vantrel::UI::Elements::StarsOutput& stars) {
  int n = 0;
  for (auto& image : stars._stars) n += image->sprite() == stars._enabled;
  return n;
}

TEST_F(InLevelTest, TheGaugeShowsWholeUnitsTruncatedTowardZeroAndFillsItsBar) {
  StartGame();
  PlayLevel();
  auto* hud = Find<GameplayWindow>();
  ASSERT_TRUE(Shown<GameplayWindow>()) << "the start window of the scene";
  EXPECT_EQ(hud->_planetName->text(), "Planet 1");
  struct Case {
    float fuel, max;
    const char* text;
    float fill;
  } cases[] = {{37.9f, 100, "Energy: 37/100", 0.379f},
               {-0.5f, 100, "Energy: 0/100", 0.0f},
               {-3.7f, 100, "Energy: -3/100", 0.0f},
               {260.0f, 250.9f, "Energy: 260/250", 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    level->SetMaxFuelCount(c.max);
    hud->UpdateFuelCount(c.fuel);
    EXPECT_EQ(hud->_fuelText->text(), c.text);
    EXPECT_NEAR(hud->_fuelGauge->normalizedValue(), c.fill, 1e-4f);
  }
}

TEST_F(InLevelTest, PickupsFlashTheirPopUpsAndAWrongOneShowsTheLossOfCredits) {
  StartGame();
  PlayLevel();
  Grounded();
  auto* hud = Find<GameplayWindow>();
  struct Case {
    bool positive;
    const char* energy;
    zen::Color energyColor;
    const char* credits;
    const char* change;
    zen::Color changeColor;
  } cases[] = {{true, "+Energy", {0, 1, 0, 1}, "Credits: 100", "+ 100", {1, 1, 1, 1}},
               {true, "+Energy", {0, 1, 0, 1}, "Credits: 220", "+ 120", {1, 1, 1, 1}},
               {false, "-Energy", {1, 0, 0, 1}, "Credits: 120", "- 100", {1, 0, 0, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    level->SpherePicked(c.positive);
    EXPECT_EQ(hud->_energyLabel->text(), c.energy);
    EXPECT_EQ(hud->_scoreText->text(), c.credits);
    EXPECT_EQ(hud->_scoreAddText->text(), c.change);
    // In over 0.1 s, held for 0.5 s, out over 0.1 s.
    Seconds(0.15f);
    EXPECT_EQ(hud->_energyLabel->color(), c.energyColor);
    EXPECT_EQ(hud->_scoreAddText->color(), c.changeColor);
    Seconds(0.4f);
    EXPECT_EQ(hud->_energyLabel->color(), c.energyColor) << "still held";
    Seconds(0.2f);
    EXPECT_EQ(hud->_energyLabel->color().a, 0.0f);
    EXPECT_EQ(hud->_scoreAddText->color().a, 0.0f);
  }
  // Three wrong picks lower the live rating at once.
  EXPECT_EQ(EarnedStars(*hud->_starsOutput), 3);
  level->SpherePicked(false);
  level->SpherePicked(false);
  EXPECT_EQ(EarnedStars(*hud->_starsOutput), 2);
}

// The level asks for 100 credits on every wrong pick, but its credits stop at 0: the pop-up
// shows what was taken.
TEST_F(InLevelTest, ALossOfCreditsNearZeroShowsWhatWasTakenAndNothingAtZero) {
  StartGame();
  PlayLevel();
  Grounded();
  auto* hud = Find<GameplayWindow>();
  level->SpherePicked(true);
  level->SpherePicked(true);
  level->SpherePicked(false);
  level->SpherePicked(false);
  ASSERT_EQ(hud->_scoreText->text(), "Credits: 20");
  Seconds(1.0f);
  struct Case {
    const char* credits;
    const char* change;
    float shownAlpha;
  } cases[] = {{"Credits: 0", "- 20", 1.0f}, {"Credits: 0", "- 20", 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shownAlpha);
    level->SpherePicked(false);
    EXPECT_EQ(hud->_scoreText->text(), c.credits);
    EXPECT_EQ(hud->_scoreAddText->text(), c.change);
    Seconds(0.15f);
    EXPECT_EQ(hud->_scoreAddText->color().a, c.shownAlpha) << "the pop-up flashes only for a loss";
    Seconds(1.0f);
  }
}

TEST_F(InLevelTest, PausingAndPlayingAgainLeavesEachHandlerSubscribedOnce) {
  StartGame();
  PlayLevel();
  Grounded();
  auto* hud = Find<GameplayWindow>();
  auto* pause = Find<PauseWindow>();
  const size_t fuel = level->OnFuelChange.SubscriberCount(), pick = level->OnPickUp.SubscriberCount(),
               score = level->OnScoreChange.SubscriberCount();
  for (int round = 0; round < 4; ++round) {
    Press(hud->_pauseButton.get());
    ASSERT_TRUE(Shown<PauseWindow>()) << round;
    EXPECT_FALSE(Shown<GameplayWindow>());
    EXPECT_EQ(zen::Time::timeScale(), 0.0f);
    EXPECT_EQ(level->OnPickUp.SubscriberCount(), pick - 1) << "closed windows do not listen";
    Press(pause->_play.get());
    ASSERT_TRUE(Shown<GameplayWindow>()) << round;
    EXPECT_EQ(zen::Time::timeScale(), 1.0f);
  }
  EXPECT_EQ(level->OnFuelChange.SubscriberCount(), fuel);
  EXPECT_EQ(level->OnPickUp.SubscriberCount(), pick);
  EXPECT_EQ(level->OnScoreChange.SubscriberCount(), score);
  level->SpherePicked(true);
  EXPECT_EQ(hud->_scoreAddText->text(), "+ 100");
}

TEST_F(InLevelTest, EscapeAndLosingFocusPauseThePlayAndEscapeGoesBack) {
  StartGame();
  PlayLevel();
  Grounded();
  Key("escape");
  EXPECT_TRUE(Shown<PauseWindow>());
  EXPECT_TRUE(Vantrel::Save::RuntimeLevelManager::Instance().IsPaused());
  Key("escape");
  EXPECT_TRUE(Shown<GameplayWindow>()) << "Escape in the pause window goes back";
  EXPECT_FALSE(Vantrel::Save::RuntimeLevelManager::Instance().IsPaused());

  zen::Application::SetPaused(true);  // the window lost focus or was minimised
  EXPECT_TRUE(Shown<PauseWindow>());
  zen::Application::SetPaused(false);
  EXPECT_TRUE(Shown<PauseWindow>()) << "coming back leaves the game paused until the player plays";
  Press(Find<PauseWindow>()->_play.get());
  // A restart replaces the scene's windows while the HUD is open: only the new one listens.
  Vantrel::Save::RuntimeLevelManager::Instance().Restart();
  Frame(3);
  ASSERT_TRUE(Shown<GameplayWindow>());
  zen::Application::SetPaused(true);
  zen::Application::SetPaused(false);
  EXPECT_TRUE(Shown<PauseWindow>());
}

// The gamepad's Start pauses and plays on, as Escape does.
TEST_F(InLevelTest, TheGamepadsStartButtonPausesAndGoesBack) {
  StartGame(true, true);
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  auto start = [&] {
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 1);
    Frame();
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 0);
    Frame();
  };
  PlayLevel();
  Grounded();
  start();
  EXPECT_TRUE(Shown<PauseWindow>());
  EXPECT_TRUE(Vantrel::Save::RuntimeLevelManager::Instance().IsPaused());
  start();
  EXPECT_TRUE(Shown<GameplayWindow>());
  EXPECT_FALSE(Vantrel::Save::RuntimeLevelManager::Instance().IsPaused());
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
}

TEST_F(InLevelTest, AWinShowsTheResultTwoRealSecondsLaterEvenWithTimeStopped) {
  StartGame();
  PlayLevel();
  Grounded();
  level->SetMaxFuelCount(level->Fuel() + 5);
  level->SpherePicked(true);  // fills the gauge
  ASSERT_EQ(Vantrel::Save::RuntimeLevelManager::Instance().Current(), nullptr);
  zen::Time::SetTimeScale(0);
  Seconds(1.9f);
  EXPECT_FALSE(Shown<GameOverWindow>());
  Seconds(0.2f);
  ASSERT_TRUE(Shown<GameOverWindow>());
  auto* over = Find<GameOverWindow>();
  EXPECT_EQ(over->_title->text(), "Mission Complete");
  EXPECT_EQ(over->_planetName->text(), "Planet 1");
  EXPECT_EQ(over->_creditsCount->text(), "+100 Credits");
  EXPECT_EQ(EarnedStars(*over->_starsCount), 3);
  EXPECT_EQ(GameOverWindow::VideoRequests(), 0) << "a won level shows no video";
  zen::Time::SetTimeScale(1);
}

// The level is over as soon as the gauge fills, but the ship is still taking off and the
// HUD still offers its pause button.
TEST_F(InLevelTest, PausedAndPlayedOnBetweenAWinAndItsResultTheHudComesBackWithTheLastValues) {
  StartGame();
  PlayLevel();
  Grounded();
  level->SetMaxFuelCount(level->Fuel() + 5);
  level->SpherePicked(true);
  ASSERT_EQ(Vantrel::Save::RuntimeLevelManager::Instance().Current(), nullptr);
  const std::string gauge = Find<GameplayWindow>()->_fuelText->text();
  Press(Find<GameplayWindow>()->_pauseButton.get());
  ASSERT_TRUE(Shown<PauseWindow>());
  int errors = 0;
  zen::SetLogSink([&](zen::LogLevel l, std::string_view, std::string_view) { errors += l == zen::LogLevel::Error; });
  Press(Find<PauseWindow>()->_play.get());
  zen::SetLogSink({});
  EXPECT_EQ(errors, 0);
  ASSERT_TRUE(Shown<GameplayWindow>());
  EXPECT_EQ(Find<GameplayWindow>()->_fuelText->text(), gauge);
  Seconds(2.1f);
  EXPECT_TRUE(Shown<GameOverWindow>()) << "the result still comes on time";
}

TEST_F(InLevelTest, ALossShowsMissionFailedAtOnceWithNoStarsAndRequestsOneVideo) {
  StartGame();
  PlayLevel();
  Grounded();
  for (int i = 0; i < 5; ++i) level->SpherePicked(true);  // 700 credits
  level->SetFuel(5);
  level->SpherePicked(false);  // -5 fuel: lost within this call
  ASSERT_TRUE(Shown<GameOverWindow>());
  EXPECT_FALSE(Shown<GameplayWindow>());
  auto* over = Find<GameOverWindow>();
  EXPECT_EQ(over->_title->text(), "Mission Failed");
  EXPECT_EQ(over->_creditsCount->text(), "+600 Credits") << "the level's score, though no credits are booked";
  EXPECT_EQ(EarnedStars(*over->_starsCount), 0);
  for (auto& star : over->_starsCount->_stars) EXPECT_EQ(star->transform().localScale().x, 0.0f) << "stars grow in";
  Seconds(1.6f);
  for (auto& star : over->_starsCount->_stars) EXPECT_EQ(star->transform().localScale().x, 1.0f);
  EXPECT_EQ(GameOverWindow::VideoRequests(), 1);
  EXPECT_EQ(Vantrel::Save::SaveFile::Data()->Credits(), 0);

  Press(over->_menu.get());
  Frame();
  EXPECT_TRUE(InScene("_MainMenu"));
}

// A HUD with a label missing fails to open after it has begun to follow the level; once it
// is destroyed the level must not keep calling it.
TEST_F(InLevelTest, AHudThatFailsToOpenLeavesNoHandlerBehindWhenDestroyed) {
  StartGame();
  PlayLevel();
  Grounded();
  auto* hud = Find<GameplayWindow>();
  Press(hud->_pauseButton.get());  // closes the HUD, which lets go of the level
  const size_t pickups = level->OnPickUp.SubscriberCount(), fuel = level->OnFuelChange.SubscriberCount();
  hud->_planetName = {};
  Press(Find<PauseWindow>()->_play.get());  // back to the HUD, which fails to open
  EXPECT_GT(level->OnPickUp.SubscriberCount(), pickups);
  zen::DestroyImmediate(&hud->gameObject());
  EXPECT_EQ(level->OnPickUp.SubscriberCount(), pickups);
  EXPECT_EQ(level->OnFuelChange.SubscriberCount(), fuel);
}

// The level behind the game-over window has ended: Escape must not reopen its HUD.
TEST_F(InLevelTest, EscapeLeavesTheGameOverWindowOpen) {
  StartGame();
  PlayLevel();
  Grounded();
  level->SetFuel(5);
  level->SpherePicked(false);
  ASSERT_TRUE(Shown<GameOverWindow>());
  Key("escape");
  EXPECT_TRUE(Shown<GameOverWindow>());
  EXPECT_FALSE(Shown<GameplayWindow>());
  EXPECT_EQ(Current(), Find<GameOverWindow>());
  Press(Find<GameOverWindow>()->_menu.get());
  Frame();
  EXPECT_TRUE(InScene("_MainMenu"));
}

// Restart starts the new level at once but reloads the scene only at the next frame, and
// behind the game-over window time runs: in the frames between, the old ship may still
// touch a sphere or crash, which must not win or end the level that has just begun.
TEST_F(InLevelTest, TheOldShipCannotEndTheLevelRestartedOverIt) {
  const std::pair<const char*, void (*)()> kLastActs[] = {
      {"a right pick", [] { VT_CharacterController::RaiseSpherePickup(true); }},
      {"a wrong pick", [] { VT_CharacterController::RaiseSpherePickup(false); }},
      {"a crash", [] { GameplayManager::instance->Lose(); }},
  };
  StartGame();
  for (const auto& [act, lastAct] : kLastActs) {
    SCOPED_TRACE(act);
    PlayLevel();
    Grounded();
    level->SetFuel(5);
    level->SpherePicked(false);
    ASSERT_TRUE(Shown<GameOverWindow>());
    Find<GameOverWindow>()->RestartButtonBehaviour();
    lastAct();
    auto restarted = Vantrel::Save::RuntimeLevelManager::Instance().Current();
    ASSERT_NE(restarted, nullptr) << "the restarted level is already over";
    EXPECT_EQ(restarted->Fuel(), 0.0f) << "nothing is picked up before its planet starts it";
    Frame(3);
    EXPECT_TRUE(Shown<GameplayWindow>());
    EXPECT_EQ(Vantrel::Save::SaveFile::Data()->LevelData().Find(0), nullptr) << "no result is booked";
    EXPECT_EQ(Vantrel::Save::SaveFile::Data()->Credits(), 0);
    Press(Find<GameplayWindow>()->_pauseButton.get());
    Press(Find<PauseWindow>()->_menu.get());
    for (int i = 0; i < 10 && !InScene("_MainMenu"); ++i) Frame();
  }
}

TEST_F(InLevelTest, LeavingFromThePauseWindowFailsTheLevelAndRequestsAVideo) {
  StartGame();
  PlayLevel();
  Grounded();
  level->SpherePicked(true);
  Press(Find<GameplayWindow>()->_pauseButton.get());
  Press(Find<PauseWindow>()->_menu.get());
  EXPECT_EQ(Vantrel::Save::RuntimeLevelManager::Instance().Current(), nullptr);
  EXPECT_FALSE(Vantrel::Save::RuntimeLevelManager::Instance().IsPaused());
  EXPECT_EQ(GameOverWindow::VideoRequests(), 1);
  for (int i = 0; i < 10 && !InScene("_MainMenu"); ++i) Frame();
  EXPECT_TRUE(InScene("_MainMenu"));
  EXPECT_EQ(Vantrel::Save::SaveFile::Data()->Credits(), 0);
  EXPECT_EQ(Vantrel::Save::SaveFile::Data()->LevelData().Find(0), nullptr) << "no result is booked";
}

TEST_F(InLevelTest, TheGameOverWindowNeedsTheLevelResultAsItsFirstArgument) {
  StartGame();
  PlayLevel();
  auto& controller = Base::WindowsManager::Controller();
  EXPECT_THROW(controller.Open<GameOverWindow>(), std::out_of_range);
  Base::WindowsManager::Controller().Back();
  EXPECT_THROW(controller.Open<GameOverWindow>(Base::Args(42)), std::bad_any_cast);
}

TEST_F(InLevelTest, TheHowToPlayWindowOpensOverTheFirstLevelOnceAndNeverAgain) {
  StartGame(false);
  PlayLevel();
  ASSERT_TRUE(Shown<HowToPlayWindow>());
  EXPECT_TRUE(Vantrel::Save::RuntimeLevelManager::Instance().IsPaused());
  EXPECT_TRUE(zen::Prefs::HasKey("HowToPlayWasShown"));
  Press(Find<HowToPlayWindow>()->_back.get());
  EXPECT_TRUE(Shown<GameplayWindow>()) << "back returns to the start window";
  EXPECT_FALSE(Vantrel::Save::RuntimeLevelManager::Instance().IsPaused());

  Vantrel::Save::RuntimeLevelManager::Instance().Restart();
  Frame(3);
  EXPECT_TRUE(Shown<GameplayWindow>());
  EXPECT_FALSE(Shown<HowToPlayWindow>()) << "not again after a restart";
  StartGame(false);  // a later run on the same data folder
  PlayLevel();
  EXPECT_TRUE(Shown<GameplayWindow>());
  EXPECT_FALSE(Shown<HowToPlayWindow>()) << "not again in a later run";
}

}  // namespace
}  // namespace inlevel

namespace inlevel {
namespace {

using namespace Vantrel::UI::Windows;

// The pause and how-to-play windows stop time; the planet's pull must not pile up meanwhile.
// The first-run window opens before the ship's first physics step, and a window shows many
// frames a second while the player reads it.
TEST_F(InLevelTest, AFirstRunPauseDoesNotStoreUpThePlanetsPullOnTheShip) {
  StartGame(false);
  PlayLevel();
  ASSERT_TRUE(Shown<HowToPlayWindow>());
  for (int i = 0; i < 5000; ++i) engine().Frame(0.001f);
  Press(Find<HowToPlayWindow>()->_back.get());
  Seconds(2.0f);
  EXPECT_NE(zen::SceneObject::Find("space_figher_01"), nullptr) << "the ship did not crash";
  EXPECT_FALSE(Shown<GameOverWindow>());
}

}  // namespace
}  // namespace inlevel
