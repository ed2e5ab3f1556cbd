// The main menu as a player meets it: the splash once per process, the level list built
// from the save file, the windows on top of it pausing the game, the loading overlay and
// the start of the selected level.
#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input_state.h"
#include "engine/render/draw2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/navigation.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"
#include "menu/menu_fixture.h"
#include "save/save_file.h"
#include "save/settings.h"
#include "toolbox/registry.h"
#include "ui/windows/info_windows.h"
#include "ui/windows/load_window.h"

namespace zen::testing {
namespace {

using Vantrel::Save::SaveFile;
using Vantrel::UI::Elements::PlanetListElement;
using namespace Vantrel::UI::Windows;

// Kept first: a test program run as a whole shows the splash only to its first menu.
TEST_F(MenuTest, FirstVisitShowsTheSplashAndLaterVisitsGoStraightToTheList) {
  const bool firstVisit = !SplashScreenWindow::IsSplashScreenLoaded();
  StartMenu();
  auto* splash = Window<SplashScreenWindow>();
  ASSERT_NE(splash, nullptr);
  if (!firstVisit) GTEST_SKIP() << "the splash was shown earlier in this process";
  EXPECT_TRUE(Shown(splash));
  auto* list = OpenList();
  EXPECT_TRUE(Shown(list));
  EXPECT_FALSE(Shown(splash));
  ASSERT_EQ(Controller().History().size(), 1u);
  EXPECT_EQ(Controller().History()[0].window(), splash);

  // Back from a level: a new menu scene whose splash forwards at once, never visible.
  SceneManager::LoadScene("_MainMenu");
  for (int frame = 0; frame < 3; ++frame) {
    Frame();
    EXPECT_FALSE(Shown(Window<SplashScreenWindow>())) << "frame " << frame;
  }
  EXPECT_EQ(Current(), Window<LevelListWindow>());
  EXPECT_TRUE(Shown(Window<LevelListWindow>()));
  ASSERT_EQ(Controller().History().size(), 1u);
  EXPECT_EQ(Controller().History()[0].window(), Window<SplashScreenWindow>());
}

struct SelectionCase {
  const char* name;
  const char* save;  // empty: no file
  int selected;
  float scrollX;
};

TEST_F(MenuTest, TheListSelectsTheSavedLevelAndScrollsToIt) {
  const SelectionCase cases[] = {
      {"fresh save", "", 0, 0.0f},
      {"won the level after the last one",
       R"({"lastLevel":2,"levelData":{"3":{"index":3,"stars":2,"isSucceeded":true}}})", 3, 0.3f},
      {"no result after the last one", R"({"lastLevel":2,"levelData":{"1":{"index":1,"stars":1,"isSucceeded":true}}})",
       2, 0.2f},
      {"fourth of ten", R"({"lastLevel":3,"levelData":{"2":{"index":2,"stars":1,"isSucceeded":true}}})", 3, 0.3f},
      // Locked (the previous level is not won): Play must not start it.
      {"saved level still locked", R"({"lastLevel":3,"levelData":{"0":{"index":0,"stars":1,"isSucceeded":true}}})", 1,
       0.1f},
      // Beyond the list: the last level that may be played (0, 1 and 2 here).
      {"saved level out of range", R"({"lastLevel":12,"levelData":{"1":{"index":1,"stars":3,"isSucceeded":true}}})", 2,
       0.2f},
      {"negative saved level", R"({"lastLevel":-4})", 0, 0.0f},
      {"largest saved level", R"({"lastLevel":2147483647})", 0, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartMenu(c.save);
    ASSERT_EQ(PlanetsDB::LevelsCount, 10);
    // The save file holds the selection as soon as the list has been built.
    EXPECT_EQ(SaveFile::Data()->LastSelectedLevel(), c.selected);
    EXPECT_NE(ReadData("save.json").find("\"lastLevel\":" + std::to_string(c.selected)), std::string::npos)
        << ReadData("save.json");
    auto* list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->selectedLevelIndex(), c.selected);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(list->elements()[i]->Toggle()->isOn(), i == c.selected) << i;
    EXPECT_NEAR(list->_scrollRect->horizontalNormalizedPosition(), c.scrollX, 1e-4f);
  }
}

TEST_F(MenuTest, SelectingAnotherLevelSavesItAndPlayStartsItBehindTheOverlay) {
  StartMenu(R"({"credits":750,"lastLevel":0,"levelData":{"0":{"index":0,"stars":3,"isSucceeded":true},)"
            R"("1":{"index":1,"stars":1,"isSucceeded":true}}})");
  auto* list = OpenList();
  EXPECT_EQ(list->_credits->text(), "Credits: 750");
  EXPECT_EQ(list->selectedLevelIndex(), 1);
  list->elements()[0]->Toggle()->SetIsOn(true);
  EXPECT_EQ(list->selectedLevelIndex(), 0);
  EXPECT_NE(ReadData("save.json").find("\"lastLevel\":0"), std::string::npos);

  // What the menu leaves behind: previews, their cameras and textures.
  std::vector<Ref<SceneObject>> roots;
  std::vector<std::weak_ptr<RenderTexture>> textures;
  for (auto& element : list->elements()) {
    roots.emplace_back(element->renderingGroup());
    textures.push_back(element->renderTexture());
  }

  LoadWindow* overlay = LoadWindow::Instance();
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(overlay->gameObject().activeSelf());
  list->_playButton->Press();
  EXPECT_TRUE(overlay->gameObject().activeSelf());
  EXPECT_FALSE(Shown(list));
  EXPECT_EQ(Current(), list);  // closed by the overlay, still the controller's record
  ASSERT_NE(Vantrel::Save::RuntimeLevelManager::Instance().Current(), nullptr);
  EXPECT_EQ(Vantrel::Save::RuntimeLevelManager::Instance().Current()->Index(), 0);

  for (int i = 0; i < 5 && SceneManager::GetActiveScene().name() != "_Gameplay"; ++i) Frame();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "_Gameplay");
  Frame();
  EXPECT_EQ(LoadWindow::Instance(), overlay);
  EXPECT_FALSE(overlay->gameObject().activeSelf());
  for (size_t i = 0; i < roots.size(); ++i) {
    EXPECT_FALSE(roots[i]) << "preview root " << i << " outlived the menu";
    EXPECT_TRUE(textures[i].expired()) << "preview texture " << i << " outlived the menu";
  }
  EXPECT_EQ(SceneObject::Find("Planet View (0)"), nullptr);
}

TEST_F(MenuTest, TheOverlayCountsToAHundredEachTimeItIsShownAndAnotherMenuBringsNoSecondOne) {
  StartMenu();
  OpenList();
  LoadWindow* overlay = LoadWindow::Instance();
  ASSERT_NE(overlay, nullptr);
  const float duration = overlay->_animationDuration;
  ASSERT_GT(duration, 0.2f);
  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE(showing);
    overlay->gameObject().SetActive(true);
    EXPECT_EQ(overlay->_text->text(), "0");
    Frame(static_cast<int>(duration * 30));
    int halfway = std::stoi(overlay->_text->text());
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 100);
    Frame(static_cast<int>(duration * 30) + 3);
    EXPECT_EQ(overlay->_text->text(), "100");
    overlay->gameObject().SetActive(false);
    Controller().Back();  // the overlay closed the current window; bring one back
    Controller().Open<LevelListWindow>();
  }
  SceneManager::LoadScene("_MainMenu");
  Frame(2);
  EXPECT_EQ(LoadWindow::Instance(), overlay);
  int overlays = 0;
  for (auto& object : engine().objects())
    if (object->GetComponent<LoadWindow>() && !object->IsPrototype()) ++overlays;
  EXPECT_EQ(overlays, 1);
}

TEST_F(MenuTest, WindowsOnTopOfTheListPauseTheGameAndSettingsKeepTheVolumes) {
  StartMenu();
  auto* list = OpenList();
  list->SettingsButtonBehaviour();
  auto* settings = Window<SettingsWindow>();
  ASSERT_TRUE(Shown(settings));
  EXPECT_EQ(engine().timeScale(), 0.0f);
  EXPECT_FLOAT_EQ(settings->_musicVolume->value(), Vantrel::Save::Settings::Instance()->MusicVolume());
  settings->_audioVolume->SetValue(0.25f);
  settings->_musicVolume->SetValue(0.75f);
  ASSERT_NE(Vantrel::Audio::AudioManager::Instance(), nullptr);
  EXPECT_FLOAT_EQ(Vantrel::Audio::AudioManager::Instance()->EffectsVolume(), 0.25f);
  EXPECT_FLOAT_EQ(Vantrel::Audio::AudioManager::Instance()->MusicVolume(), 0.75f);

  // Settings -> how to play -> back -> credits -> back: paused throughout.
  settings->_howToPlay->Press();
  EXPECT_TRUE(Shown(Window<HowToPlayWindow>()));
  EXPECT_EQ(engine().timeScale(), 0.0f);
  Window<HowToPlayWindow>()->_back->Press();
  EXPECT_TRUE(Shown(settings));
  settings->_credits->Press();
  EXPECT_TRUE(Shown(Window<CreditsWindow>()));
  EXPECT_EQ(engine().timeScale(), 0.0f);
  Window<CreditsWindow>()->_backButton->Press();
  EXPECT_TRUE(Shown(settings));
  EXPECT_EQ(engine().timeScale(), 0.0f);

  settings->_back->Press();
  EXPECT_TRUE(Shown(list));
  EXPECT_EQ(engine().timeScale(), 1.0f);
  auto saved = Vantrel::Save::Settings::Parse(ReadData("settings.json"));
  ASSERT_NE(saved, nullptr) << ReadData("settings.json");
  EXPECT_FLOAT_EQ(saved->EffectsVolume(), 0.25f);
  EXPECT_FLOAT_EQ(saved->MusicVolume(), 0.75f);

  list->HowToPlayButtonBehaviour();
  EXPECT_EQ(engine().timeScale(), 0.0f);
  Window<HowToPlayWindow>()->_back->Press();
  EXPECT_EQ(engine().timeScale(), 1.0f);
  EXPECT_TRUE(Shown(list));
}

// Escape goes back from a window opened over the list, but the list does not go back to
// the splash that led to it.
TEST_F(MenuTest, EscapeGoesBackToTheListButNeverPastIt) {
  StartMenu();
  auto* list = OpenList();
  auto escape = [&] {
    RawInputEvent down(RawInputEvent::Type::KeyDown), up(RawInputEvent::Type::KeyUp);
    down.key = up.key = "escape";
    InputState::Of(engine()).Push(down);
    Frame();
    InputState::Of(engine()).Push(up);
    Frame();
  };
  list->SettingsButtonBehaviour();
  ASSERT_TRUE(Shown(Window<SettingsWindow>()));
  escape();
  EXPECT_TRUE(Shown(list));
  EXPECT_EQ(engine().timeScale(), 1.0f);
  const size_t history = Controller().History().size();
  escape();
  EXPECT_EQ(Current(), list);
  EXPECT_TRUE(Shown(list));
  EXPECT_FALSE(Shown(Window<SplashScreenWindow>()));
  EXPECT_EQ(Controller().History().size(), history);
}

// Keys pick up at the selected planet whenever the list opens, also after a window over it
// (not at the first card on screen); a player already on the keys sees the focus follow
// into that window and back at once.
TEST_F(MenuTest, KeysStartFromTheSelectedPlanetAfterAWindowOverTheList) {
  StartMenu(R"({"lastLevel":6,"levelData":{"5":{"index":5,"stars":2,"isSucceeded":true}}})");
  auto* list = OpenList();
  ASSERT_EQ(list->selectedLevelIndex(), 6);
  UINavigation* nav = UINavigation::Current();
  ASSERT_NE(nav, nullptr);
  Selectable* selected = list->elements()[6]->Toggle();
  auto press = [&](const char* key) {
    RawInputEvent down(RawInputEvent::Type::KeyDown), up(RawInputEvent::Type::KeyUp);
    down.key = up.key = key;
    InputState::Of(engine()).Push(down);
    Frame();
    InputState::Of(engine()).Push(up);
    Frame();
  };

  // With the pointer: the settings window's back button clicked, then a first key press.
  list->SettingsButtonBehaviour();
  Frame();
  Window<SettingsWindow>()->_back->Press();
  Frame();
  EXPECT_FALSE(nav->focusVisible()) << "no focus drawn for a pointer player";
  press("down");
  EXPECT_EQ(nav->focused(), selected) << (nav->focused() ? nav->focused()->gameObject().name() : "no focus");
  EXPECT_TRUE(nav->focusVisible());

  // On the keys: the focus moves into the settings window, and Escape brings it back.
  list->SettingsButtonBehaviour();
  Frame();
  auto* settings = Window<SettingsWindow>();
  ASSERT_NE(nav->focused(), nullptr);
  EXPECT_TRUE(nav->focusVisible());
  EXPECT_TRUE(nav->focused()->transform().IsChildOf(settings->transform())) << nav->focused()->gameObject().name();
  press("escape");
  ASSERT_TRUE(Shown(list));
  EXPECT_EQ(nav->focused(), selected) << (nav->focused() ? nav->focused()->gameObject().name() : "no focus");
  EXPECT_TRUE(nav->focusVisible());
}

// Once its animations are over the list stands still: its canvases are neither laid out
// nor rebuilt, and every frame draws the same quads; a drag moves it again.
TEST_F(MenuTest, TheSettledListIsNotLaidOutAgainUntilItIsScrolled) {
  StartMenu(R"({"lastLevel":3})");
  auto* list = OpenList();
  ASSERT_NE(list, nullptr);
  Frame(300);
  UISystem* ui = UISystem::Current();
  auto canvases = UIRegistry::Live(UIParts().canvases);
  auto layouts = [&] {
    int n = 0;
    for (Canvas* c : canvases) n += c->layoutCount();
    return n;
  };
  const int before = layouts(), builds = ui->layerBuilds();
  const size_t quads = Draw2D::Current().quads().size();
  Frame(60);
  EXPECT_EQ(layouts(), before);
  EXPECT_EQ(ui->layerBuilds(), builds);
  EXPECT_EQ(Draw2D::Current().quads().size(), quads);

  list->_scrollRect->velocity = {-2000, 0};  // as a flick leaves it
  Frame();
  Frame();
  EXPECT_GT(layouts(), before);
  EXPECT_GT(ui->layerBuilds(), builds);
}

}  // namespace
}  // namespace zen::testing
