// Keys and the gamepad steer the ship exactly as a pointer held on one side of it does,
// and the on-screen blocker stops all three; a gamepad plugged in mid-level steers and
// unplugging it stops the turn without an error.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene_object.h"
#include "engine/input/input_state.h"
#include "engine/platform/screen.h"
#include "gameplay/manager.h"
#include "gameplay/ship.h"
#include "save/level_manager.h"
#include "support/game_config.h"
#include "support/test_engine.h"
#include "ui/how_to_play_window_popup.h"

namespace zen::testing {
namespace {

// A virtual game controller through SDL's virtual joystick driver.
class VirtualPad {
 public:
  void Plug() {
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index_, 0) << SDL_GetError();
    stick_ = SDL_JoystickOpen(index_);
    ASSERT_NE(stick_, nullptr) << SDL_GetError();
  }
  void Button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(stick_, b, down ? 1 : 0); }
  void LeftX(float x) { SDL_JoystickSetVirtualAxis(stick_, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x * 32767)); }
  void Unplug() {
    if (stick_) SDL_JoystickClose(stick_);
    stick_ = nullptr;
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    index_ = -1;
  }
  ~VirtualPad() { Unplug(); }

 private:
  int index_ = -1;
  SDL_Joystick* stick_ = nullptr;
};

class SteeringTest : public ::testing::Test {
 protected:
  SteeringTest() : harness(Options()), engine(harness.engine()) {
    // A returning player: the first-run how-to-play window would pause the level.
    Prefs::SetString(Vantrel::UI::HowToPlayWindowPopUp::HOW_TO_PLAY_TAG, "");
    SceneManager::LoadSceneAsync("_Gameplay");
    Vantrel::Save::RuntimeLevelManager::Instance().StartNewLevel(0);
    for (int i = 0; i < 10 && !(GameplayManager::instance && GameplayManager::instance->started()); ++i) Frame();
    SetLogSink([this](LogLevel level, std::string_view context, std::string_view message) {
      if (level == LogLevel::Error) errors.push_back(std::string(context) + ": " + std::string(message));
    });
  }
  ~SteeringTest() override { SetLogSink({}); }
  static TestEngineOptions Options() {
    return {.content = Content::Game,
            .gamepads = true,
            .startupHooks = true,
            .start = true,
            .seed = 5,
            .area = "steering",
            // A returning player: the first-run how-to-play window would pause the level.
            .prepare = [](const std::filesystem::path& dir) {
              std::ofstream(dir / "prefs.json") << R"({"HowToPlayWasShown":""})";
            }};
  }
  void Frame(int n = 1) { harness.Step(n); }
  void Push(RawInputEvent e) { InputState::Of(engine).Push(std::move(e)); }
  static RawInputEvent Key(const char* name, bool down) {
    RawInputEvent e{down ? RawInputEvent::Type::KeyDown : RawInputEvent::Type::KeyUp};
    e.key = name;
    return e;
  }

  // The ship's turn about its own up axis over `frames` frames, in degrees; positive when
  // its nose swings toward its right.
  float Turn(int frames) {
    SceneObject* ship = SceneObject::Find("space_figher_01");
    if (!ship) {
      ADD_FAILURE() << "no ship";
      return 0;
    }
    Vec3 before = ship->transform().forward();
    Frame(frames);
    Vec3 after = ship->transform().forward(), up = ship->transform().up();
    float sine = glm::dot(glm::cross(before, after), up);
    float cosine = glm::dot(before, after);
    // x right, y up, z forward: turning the nose right gives cross(z, x) = +y.
    return glm::degrees(std::atan2(sine, cosine));
  }
  static int Direction(float degrees) { return degrees > 5 ? 1 : degrees < -5 ? -1 : 0; }

  TestEngine harness;
  Engine& engine;
  std::vector<std::string> errors;
};

// How an input is held for the turn, and released after it.
struct Hold {
  const char* name;
  std::vector<const char*> keys;
  int pointerSide = 0;   // -1 left of the ship, 1 right of it
  int padButton = -1;    // an SDL game-controller button held
  float padStick = 0;    // left stick x
  bool blocked = false;  // the on-screen blocker is held
  int expected = 0;      // -1 left, 0 none, 1 right
};

TEST_F(SteeringTest, KeysAndTheGamepadTurnTheShipAsAPointerHeldOnThatSideDoes) {
  ASSERT_NE(SceneObject::Find("space_figher_01"), nullptr);
  VirtualPad pad;
  pad.Plug();
  const std::vector<Hold> table = {
      {"nothing held", {}, 0, -1, 0, false, 0},
      {"pointer right of the ship", {}, 1, -1, 0, false, 1},
      {"pointer left of the ship", {}, -1, -1, 0, false, -1},
      {"Right", {"right"}, 0, -1, 0, false, 1},
      {"D", {"d"}, 0, -1, 0, false, 1},
      {"Left", {"left"}, 0, -1, 0, false, -1},
      {"A", {"a"}, 0, -1, 0, false, -1},
      {"Left and Right together", {"left", "right"}, 0, -1, 0, false, 0},
      {"an unbound key", {"q"}, 0, -1, 0, false, 0},
      {"d-pad right", {}, 0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, false, 1},
      {"d-pad left", {}, 0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, false, -1},
      {"stick pushed left", {}, 0, -1, -1.0f, false, -1},
      {"stick pushed right", {}, 0, -1, 0.9f, false, 1},
      {"stick inside its dead zone", {}, 0, -1, 0.2f, false, 0},
      {"pointer right, blocked", {}, 1, -1, 0, true, 0},
      {"Right, blocked", {"right"}, 0, -1, 0, true, 0},
      {"d-pad left, blocked", {}, 0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, true, 0},
  };
  const float width = static_cast<float>(Screen::width()), height = static_cast<float>(Screen::height());
  for (const Hold& row : table) {
    SCOPED_TRACE(row.name);
    VT_CharacterController::blockButton = row.blocked;
    for (const char* k : row.keys) Push(Key(k, true));
    Vec2 at(row.pointerSide > 0 ? width - 5 : 5, height / 2);
    if (row.pointerSide != 0) Push({RawInputEvent::Type::PointerDown, at});
    if (row.padButton >= 0) pad.Button(static_cast<SDL_GameControllerButton>(row.padButton), true);
    pad.LeftX(row.padStick);
    EXPECT_EQ(Direction(Turn(20)), row.expected);
    for (const char* k : row.keys) Push(Key(k, false));
    if (row.pointerSide != 0) Push({RawInputEvent::Type::PointerUp, at});
    if (row.padButton >= 0) pad.Button(static_cast<SDL_GameControllerButton>(row.padButton), false);
    pad.LeftX(0);
    VT_CharacterController::blockButton = false;
    Frame();
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SteeringTest, AGamepadPluggedInMidLevelSteersAndUnpluggedStopsWithoutError) {
  ASSERT_NE(SceneObject::Find("space_figher_01"), nullptr);
  Frame(30);  // playing, no gamepad yet
  VirtualPad pad;
  pad.Plug();
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  EXPECT_EQ(Direction(Turn(20)), 1) << "the new pad steers";
  pad.Unplug();  // pulled out while the d-pad is held
  Frame();
  EXPECT_EQ(Direction(Turn(20)), 0) << "an unplugged pad holds nothing";
  EXPECT_TRUE(errors.empty()) << errors.front();
  // Plugged in again, it steers again.
  pad.Plug();
  pad.LeftX(-1.0f);
  EXPECT_EQ(Direction(Turn(20)), -1);
}

}  // namespace
}  // namespace zen::testing
