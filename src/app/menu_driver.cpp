// The menu driver: waits for each window a player would see, finds the control to press in
// it and presses it with the scripted pointer (down and up over the control's centre), so
// that every window change goes through the real pointer routing and buttons.
#include "app/menu_driver.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/loss_watch.h"
#include "app/runner.h"
#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/input_state.h"
#include "engine/input/scripted_input.h"
#include "gameplay/pilot.h"
#include "save/level_manager.h"
#include "save/save_file.h"
#include "ui/windows/base/windows_manager.h"
#include "ui/windows/game_over_window.h"
#include "ui/windows/gameplay_window.h"
#include "ui/windows/info_windows.h"
#include "ui/windows/menu_windows.h"
#include "ui/windows/pause_window.h"

namespace zen::app {

namespace {

using namespace Vantrel::UI::Windows;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kStepSeconds = 20.0f;  // the most any menu step may take

class Driver {
 public:
  explicit Driver(Engine& engine) : engine_(engine) {}

  // Runs frames until `done` holds; fails naming `what` after `seconds`.
  void WaitFor(const char* what, const std::function<bool()>& done, float seconds = kStepSeconds) {
    const auto frames = static_cast<int>(seconds / kDt);
    for (int i = 0; i < frames; ++i) {
      if (done()) return;
      engine_.Frame(kDt);
    }
    if (!done())
      throw std::runtime_error(fmt::format("--through-menu: {} did not happen within {:.0f} s (scene {}, window {})",
                                           what, seconds, SceneManager::GetActiveScene().name(), CurrentWindowName()));
  }

  static std::string CurrentWindowName() {
    auto* manager = Base::WindowsManager::Instance();
    auto* window = manager && manager->controller() ? manager->controller()->Current() : nullptr;
    auto* object = dynamic_cast<zen::Object*>(window);
    return object ? object->GetType().name : "none";
  }

  // The first component of type T in the scene, shown or hidden.
  template <class T>
  T* Find() const {
    for (auto& object : engine_.objects())
      if (auto* c = object->GetComponent<T>()) return c;
    return nullptr;
  }
  template <class T>
  T* Shown() const {
    T* window = Find<T>();
    return window && window->gameObject().activeInHierarchy() ? window : nullptr;
  }

  // Presses and releases the pointer over the centre of `control` and waits for the script.
  void Press(const char* what, Component* control) {
    if (!control || !control->gameObject().activeInHierarchy())
      throw std::runtime_error(fmt::format("--through-menu: {} is not on screen", what));
    auto* rect = control->GetComponent<RectTransform>();
    if (!rect) throw std::runtime_error(fmt::format("--through-menu: {} is not a UI control", what));
    Rect r = rect->screenRect();
    Vec2 at(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    ScriptedInput::Play({{0.0f, ScriptedEvent::PointerMove(at)},
                         {0.0f, ScriptedEvent::PointerDown(at)},
                         {0.05f, ScriptedEvent::PointerUp(at)}});
    WaitFor(what, [] { return !ScriptedInput::isPlaying(); });
    engine_.Frame(kDt);  // the release is routed as a click in this frame
  }

  // Drags the scroll view until the centre of `control` lies inside its viewport, as a
  // player swipes the list to reach a planet.
  void ScrollIntoView(const char* what, ScrollRect& scroll, Component& control) {
    RectTransform* view = scroll.viewport ? scroll.viewport.get() : scroll.GetComponent<RectTransform>();
    for (int attempt = 0; attempt < 20; ++attempt) {
      Rect v = view->screenRect(), c = control.GetComponent<RectTransform>()->screenRect();
      float centre = c.x + c.width * 0.5f;
      if (centre > v.x && centre < v.xMax()) return;
      float from = v.x + v.width * 0.5f,
            by = std::clamp(v.x + v.width * 0.5f - centre, -v.width * 0.4f, v.width * 0.4f);
      float y = v.y + v.height * 0.5f;
      std::vector<ScriptedEvent> drag{{0.0f, ScriptedEvent::PointerMove({from, y})},
                                      {0.0f, ScriptedEvent::PointerDown({from, y})}};
      for (int k = 1; k <= 10; ++k) drag.push_back({0.02f * k, ScriptedEvent::PointerMove({from + by * k / 10.0f, y})});
      drag.push_back({0.25f, ScriptedEvent::PointerUp({from + by, y})});
      ScriptedInput::Play(std::move(drag));
      WaitFor(what, [] { return !ScriptedInput::isPlaying(); });
      Frame(30);  // the list settles
    }
    throw std::runtime_error(fmt::format("--through-menu: could not scroll {} into view", what));
  }

  void Frame(int frames) {
    for (int i = 0; i < frames; ++i) engine_.Frame(kDt);
  }
  Engine& engine() { return engine_; }

 private:
  Engine& engine_;
};

int ShownStars(const Vantrel::UI::Elements::StarsOutput& stars) {
  int earned = 0;
  for (auto& image : stars._stars)
    if (image && image->sprite() && image->sprite() == stars._enabled) ++earned;
  return earned;
}

MenuListState ReadList(const LevelListWindow& list) {
  MenuListState state;
  const auto& elements = list.elements();
  for (size_t i = 0; i < elements.size(); ++i) {
    auto* element = elements[i].get();
    bool available = element && element->Toggle() && element->Toggle()->interactable;
    if (available) state.available.push_back(static_cast<int>(i));
    state.stars.push_back(available && element->_stars ? ShownStars(*element->_stars) : 0);
  }
  if (list._credits) std::sscanf(list._credits->text().c_str(), "Credits: %d", &state.credits);
  return state;
}

}  // namespace

ThroughMenuResult SimulateThroughMenu(const SimOptions& options) {
  using namespace Vantrel::Save;
  CommonOptions common = options.common;
  common.headless = true;
  Engine engine(MakeConfig(common));
  engine.Start();  // the menu, as the game starts
  Driver driver(engine);
  ThroughMenuResult out;
  SimResult& result = out.level;
  LossWatch watch;
  bool leaving = false;  // the player leaves through the pause window: no loss to name

  auto& manager = RuntimeLevelManager::Instance();
  // The manager and its levels outlive this function, which may leave by an exception: the
  // subscriptions end with it.
  std::shared_ptr<RuntimeLevel> level;
  std::optional<ScopedSubscription<bool>> pickups;
  ScopedSubscription onStart(manager.OnNewLevelStart, [&](RuntimeLevel& l) {
    pickups.reset();
    level = l.shared_from_this();
    pickups.emplace(level->OnPickUp, [&result](bool positive) {
      if (!positive) ++result.wrongPicks;
    });
  });
  ScopedSubscription onFinish(manager.OnLevelFinish, [&](const LevelData& data) {
    if (leaving) return;
    result.finished = true;
    result.won = data.isSucceeded;
    result.score = data.score;
    result.stars = data.stars;
    if (!data.isSucceeded) result.cause = watch.Cause(level ? level->Fuel() : 0.0f);
  });

  driver.WaitFor("the splash window", [&] { return driver.Shown<SplashScreenWindow>() != nullptr; });
  driver.Press("the splash window's play button", driver.Shown<SplashScreenWindow>()->_play.get());
  driver.WaitFor("the level list", [&] { return driver.Shown<LevelListWindow>() != nullptr; });
  LevelListWindow* list = driver.Shown<LevelListWindow>();
  if (options.level < 0 || options.level >= static_cast<int>(list->elements().size()))
    throw std::runtime_error(fmt::format("--through-menu: the level list has no level {}", options.level));
  auto* element = list->elements()[options.level].get();
  if (!element || !element->Toggle() || !element->Toggle()->interactable)
    throw std::runtime_error(fmt::format("--through-menu: level {} is locked", options.level));
  if (list->_scrollRect) driver.ScrollIntoView("the level's element", *list->_scrollRect, *element->Toggle());
  driver.Press("the level's element", element->Toggle());
  driver.WaitFor("the selection of the level", [&] { return list->selectedLevelIndex() == options.level; });
  driver.Press("the level list's play button", list->_playButton.get());

  driver.WaitFor("the level", [&] {
    return SceneManager::GetActiveScene().name() == "_Gameplay" && manager.Current() &&
           (driver.Shown<GameplayWindow>() || driver.Shown<HowToPlayWindow>());
  });
  std::shared_ptr<RuntimeLevel> playing = manager.Current();
  // The first time the game is played the how-to-play window opens over the level.
  driver.WaitFor("the gameplay window", [&] {
    if (HowToPlayWindow* help = driver.Shown<HowToPlayWindow>())
      driver.Press("the how-to-play back button", help->_back.get());
    return driver.Shown<GameplayWindow>() != nullptr;
  });

  // The player's hands: the pilot flies only while the level is played.
  Ref<SceneObject> pilot;
  if (options.bot == "pilot") {
    pilot = SceneObject::Create("Pilot");
    pilot->AddComponent<Pilot>();
  }
  const auto frames = static_cast<uint64_t>(options.seconds / kDt);
  uint64_t frame = 0;
  for (; frame < frames && !result.finished; ++frame) {
    engine.Frame(kDt);
    watch.AfterFrame();
  }
  result.seconds = static_cast<float>(frame) * kDt;
  // The player takes their finger off: the pilot goes (its last presses are applied in the
  // next frame), then the pointer is released.
  if (pilot) Destroy(pilot.get());
  engine.Frame(kDt);
  InputState& input = InputState::Of(engine);
  if (input.pointer.held) input.Push(RawInputEvent(RawInputEvent::Type::PointerUp, input.pointer.position));
  engine.Frame(kDt);

  if (!result.finished) {
    // Out of time: the player leaves through the pause window, which fails the level.
    result.score = playing->Score();
    result.stars = playing->StarsCount();
    leaving = true;
    driver.Press("the pause button", driver.Shown<GameplayWindow>()->_pauseButton.get());
    driver.WaitFor("the pause window", [&] { return driver.Shown<PauseWindow>() != nullptr; });
    driver.Press("the pause window's menu button", driver.Shown<PauseWindow>()->_menu.get());
  } else {
    driver.WaitFor("the game-over window", [&] { return driver.Shown<GameOverWindow>() != nullptr; });
    out.videoRequests = GameOverWindow::VideoRequests();
    driver.Press("the game-over window's menu button", driver.Shown<GameOverWindow>()->_menu.get());
  }
  out.videoRequests = GameOverWindow::VideoRequests();
  result.fuel = playing->Fuel();

  driver.WaitFor("the level list after the level", [&] {
    return SceneManager::GetActiveScene().name() == "_MainMenu" && driver.Shown<LevelListWindow>() != nullptr;
  });
  out.list = ReadList(*driver.Shown<LevelListWindow>());
  result.credits = SaveFile::Data() ? SaveFile::Data()->Credits() : 0;
  result.saved = ProgressOnDisk();
  onStart.End();
  onFinish.End();
  if (manager.Current()) manager.FinishCurrentLevel(false);
  return out;
}

namespace {
std::string IntList(const std::vector<int>& values) {
  std::string out = "[";
  for (size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + std::to_string(values[i]);
  return out + "]";
}
}  // namespace

int RunSimThroughMenu(const SimOptions& options) {
  ThroughMenuResult run = SimulateThroughMenu(options);
  const SimResult& r = run.level;
  const char* outcome = !r.finished ? "left" : r.won ? "won" : "lost";
  if (options.json) {
    // "stars" lists the stars every level shows in the list; "levelStars" is this run's rating.
    std::puts(
        fmt::format(
            R"({{"result":"{}","level":{},"planet":"Planet {}","score":{},"fuel":{:.2f},"wrongPicks":{},"levelStars":"{}","seconds":{:.2f},"credits":{},"saved":{},"cause":"{}","videoRequests":{},"available":{},"stars":{}}})",
            outcome, options.level, options.level + 1, r.score, r.fuel, r.wrongPicks, StarsName(r.stars), r.seconds,
            run.list.credits, r.saved, r.cause, run.videoRequests, IntList(run.list.available), IntList(run.list.stars))
            .c_str());
  } else {
    const std::string shown = r.cause.empty() ? std::string(outcome) : fmt::format("lost ({})", r.cause);
    std::puts(fmt::format("Planet {} (--level {}): {} after {:.1f} s, played from the menu\nscore {}  fuel {:.1f}  "
                          "wrong picks {}  stars {}\n"
                          "video requests: {}\nback at the level list: credits {}, available levels {}, stars {}\n{}",
                          options.level + 1, options.level, shown, r.seconds, r.score, r.fuel, r.wrongPicks,
                          StarsName(r.stars), run.videoRequests, run.list.credits, IntList(run.list.available),
                          IntList(run.list.stars), r.saved ? "progress saved" : "progress not saved")
                  .c_str());
  }
  return r.saved ? 0 : kExitFailure;
}

}  // namespace zen::app
