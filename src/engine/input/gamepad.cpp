// The gamepad subsystem: opens the first game controller, closes it when it is unplugged,
// and copies its sticks and buttons into GamepadState each frame.
#include "engine/input/gamepad.h"

#include <SDL.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/registration.h"

namespace zen {

namespace {
const GamepadState kNoGamepad{};

float Stick(SDL_GameController* pad, SDL_GameControllerAxis axis) {
  // SDL's axis range is -32768 to 32767, so full negative deflection divides to slightly below -1
  // and the clamp brings it back.
  float v = static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / 32767.0f;
  v = std::fmax(-1.0f, std::fmin(1.0f, v));
  // Values past the dead zone are not rescaled: a raw 11468 gives about 0.34999 and becomes 0,
  // while 11469 passes as about 0.35001.
  return std::fabs(v) < Gamepad::kDeadZone ? 0.0f : v;
}

class GamepadSystem final : public Subsystem {
 public:
  explicit GamepadSystem(Engine& engine) : engine_(engine) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
      // Failure is not fatal: initialised_ stays false, BeginFrame returns early and the
      // destructor skips the SDL shutdown.
      LogWarning("input", "no gamepads: {}", SDL_GetError());
      return;
    }
    initialised_ = true;
    // The state is polled; queued controller events would only pile up headless.
    SDL_GameControllerEventState(SDL_IGNORE);
    SDL_JoystickEventState(SDL_IGNORE);
  }
  ~GamepadSystem() override {
    // The controller has to be closed before its SDL subsystem is shut down.
    if (pad_) SDL_GameControllerClose(pad_);
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }

  void BeginFrame() override {
    GamepadState& s = engine_.Service<GamepadState>();
    if (!initialised_) return;
    // With controller events ignored, SDL has to be told to refresh its state before anything is
    // polled.
    SDL_GameControllerUpdate();
    if (pad_ && !SDL_GameControllerGetAttached(pad_)) {
      // Logged before the reset below, which clears the name. The reset also drops held buttons
      // and stick values, so actions held by the lost pad are released.
      LogInfo("input", "gamepad unplugged: {}", s.name);
      SDL_GameControllerClose(pad_);
      pad_ = nullptr;
      s = {};
    }
    if (!pad_) Open(s);
    if (!pad_) return;
    s.leftX = Stick(pad_, SDL_CONTROLLER_AXIS_LEFTX);
    // A centred stick may give -0 here, which still compares equal to 0 in PadHeld.
    s.leftY = -Stick(pad_, SDL_CONTROLLER_AXIS_LEFTY);  // SDL's y points down
    // In the order of GamepadButton, because PadHeld indexes s.buttons by that enum's value. A new
    // button needs its entry here, in the enum and in kGamepadButtonCount.
    static constexpr SDL_GameControllerButton kButtons[kGamepadButtonCount] = {
        SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,         SDL_CONTROLLER_BUTTON_X,
        SDL_CONTROLLER_BUTTON_Y,         SDL_CONTROLLER_BUTTON_BACK,      SDL_CONTROLLER_BUTTON_GUIDE,
        SDL_CONTROLLER_BUTTON_START,     SDL_CONTROLLER_BUTTON_DPAD_UP,   SDL_CONTROLLER_BUTTON_DPAD_DOWN,
        SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
    for (int b = 0; b < kGamepadButtonCount; ++b) s.buttons[b] = SDL_GameControllerGetButton(pad_, kButtons[b]) != 0;
  }

 private:
  void Open(GamepadState& s) {
    const int count = SDL_NumJoysticks();
    if (count == known_) return;  // nothing plugged in since the last look
    known_ = count;
    for (int i = 0; i < count; ++i) {
      // Joysticks that SDL has no controller mapping for are passed over.
      if (!SDL_IsGameController(i)) continue;
      pad_ = SDL_GameControllerOpen(i);
      if (!pad_) {
        LogWarning("input", "cannot open gamepad {}: {}", i, SDL_GetError());
        // pad_ is null again at this point, so the next device can be tried.
        continue;
      }
      const char* name = SDL_GameControllerName(pad_);
      s.connected = true;
      // SDL may return null for the name, which must not be assigned to a std::string.
      s.name = name ? name : "gamepad";
      LogInfo("input", "gamepad connected: {}", s.name);
      return;
    }
  }

  Engine& engine_;
  bool initialised_ = false;
  SDL_GameController* pad_ = nullptr;
  // Starts at -1 so that the first look gets past the count check in Open, even with no joysticks.
  int known_ = -1;
};

}  // namespace

void RegisterGamepadSubsystem() {
  RegisterSubsystem(
      {"input.gamepad", kGamepadOrder, [](Engine& e, const EngineConfig& config) -> std::unique_ptr<Subsystem> {
         // Headless runs get a gamepad system only when config.gamepads asks for it.
         if (config.headless && !config.gamepads) return nullptr;
         return std::make_unique<GamepadSystem>(e);
       }});
}

const GamepadState& Gamepad::state() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->Service<GamepadState>() : kNoGamepad;
}

}  // namespace zen
