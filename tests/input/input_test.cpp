// Pointer and key state across frames, from raw events, scripts and SDL's own events.
#include "engine/input/input.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/input/input_state.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/application.h"
#include "engine/platform/screen.h"
#include "engine/platform/window.h"
#include "support/test_engine.h"

namespace zen {
namespace {

using testing::Content;
using testing::TestEngine;
using testing::TestEngineOptions;

// The size fixes the numbers expected further down: 200 by 100 turns a finger at 0.25 of the width
// into x = 50. The script test passes false for gpu; the window tests pass true, as they need
// SDL's own event queue.
TestEngineOptions Options(bool gpu) {
  return {.content = Content::None,
          .rootsBefore = {ZENTHOS_ASSETS_DIR},
          .without = {"audio"},
          .gpu = gpu,
          .width = 200,
          .height = 100,
          .area = "input-test"};
}

using T = RawInputEvent::Type;
// Leaves touch at its default, so the last argument is read as a mouse button: 0 drives the
// pointer and 1 does not.
RawInputEvent Mouse(T type, float x = 10, float y = 10, int button = 0) {
  return RawInputEvent(type, Vec2(x, y), button);
}
// The finger id travels in the slot that holds the button for a mouse. Only the touch flag tells
// them apart, which is why finger 1 can press the pointer while mouse button 1 cannot.
RawInputEvent Finger(T type, int finger, float x = 10, float y = 10) {
  RawInputEvent e(type, Vec2(x, y), finger);
  e.touch = true;
  return e;
}

// Held is the state at the end of the frame, while pressed and released are edges within it. A
// down and an up in the same frame therefore give false, true, true.
struct Expect {
  bool held, pressed, released;
};

TEST(PointerState, EdgesFollowTheEventsOfEachFrame) {
  struct Case {
    const char* name;
    // Each inner list holds the events that arrive before one BeginFrame, and an empty list is a
    // frame without input. Give expected one entry per frame, since the loop indexes both with the
    // same f.
    std::vector<std::vector<RawInputEvent>> frames;
    std::vector<Expect> expected;
  } cases[] = {
      {"press, hold, release",
       {{Mouse(T::PointerDown)}, {}, {Mouse(T::PointerUp)}, {}},
       {{true, true, false}, {true, false, false}, {false, false, true}, {false, false, false}}},
      {"a tap within one frame counts once each way",
       {{Mouse(T::PointerDown), Mouse(T::PointerUp)}, {}},
       {{false, true, true}, {false, false, false}}},
      {"right button is not the pointer", {{Mouse(T::PointerDown, 10, 10, 1)}}, {{false, false, false}}},
      {"release without press", {{Mouse(T::PointerUp)}}, {{false, false, false}}},
      {"first finger drives, second ignored",
       {{Finger(T::PointerDown, 1)}, {Finger(T::PointerDown, 2)}, {Finger(T::PointerUp, 2)}, {Finger(T::PointerUp, 1)}},
       {{true, true, false}, {true, false, false}, {true, false, false}, {false, false, true}}},
  };
  for (const auto& c : cases) {
    // A new state for each case keeps a button or finger left down in one from leaking into the
    // next.
    InputState s;
    for (size_t f = 0; f < c.frames.size(); ++f) {
      for (const auto& e : c.frames[f]) s.Push(e);
      // Events are pushed first and read after BeginFrame. The call is made for empty frames too,
      // which is how pressed falls back to false while held stays true.
      s.BeginFrame();
      EXPECT_EQ(s.pointer.held, c.expected[f].held) << c.name << " frame " << f;
      EXPECT_EQ(s.pointer.pressed, c.expected[f].pressed) << c.name << " frame " << f;
      EXPECT_EQ(s.pointer.released, c.expected[f].released) << c.name << " frame " << f;
    }
  }
}

TEST(PointerState, SecondFingerDoesNotMoveThePointer) {
  InputState s;
  s.Push(Finger(T::PointerDown, 1, 10, 10));
  s.Push(Finger(T::PointerDown, 2, 90, 90));
  s.Push(Finger(T::PointerMove, 2, 80, 80));
  s.Push(Finger(T::PointerMove, 1, 20, 30));
  s.BeginFrame();
  EXPECT_EQ(s.pointer.position, Vec2(20, 30));
  // Both fingers are counted, although the pointer takes its position from finger 1 alone.
  EXPECT_EQ(s.touches, 2);
}

TEST(Keys, HeldAndPressedByNameFromAScript) {
  TestEngine harness(Options(false));
  Engine& engine = *harness;
  ScriptedInput::Play(ScriptedInput::FromJson(Json::parse(R"([
    {"t": 0.0, "type": "key", "key": "a", "down": true},
    {"t": 0.05, "type": "key", "key": "a", "down": false},
    {"t": 0.05, "type": "down", "x": 40, "y": 20},
    {"t": 0.1, "type": "move", "x": 60, "y": 25}])")));
  // Script time advances by the frame's delta, so this frame passes t = 0.0 and delivers the first
  // key event. The next one ends at 2/60, about 0.033, before anything else is due, and so shows
  // the key held without a new press.
  engine.Frame(1.0f / 60.0f);  // t = 1/60
  EXPECT_TRUE(Input::GetKey("a"));
  EXPECT_TRUE(Input::GetKeyDown("a"));
  EXPECT_FALSE(Input::GetKey("d"));
  engine.Frame(1.0f / 60.0f);
  EXPECT_TRUE(Input::GetKey("a"));
  EXPECT_FALSE(Input::GetKeyDown("a"));
  engine.Frame(1.0f / 60.0f);  // t = 0.05
  EXPECT_FALSE(Input::GetKey("a"));
  EXPECT_TRUE(Input::GetKeyUp("a"));
  EXPECT_TRUE(Input::GetPointerDown());
  EXPECT_EQ(Input::pointerPosition(), Vec2(40, 20));
  // Four more frames take the time to 7/60, about 0.117, past the last event at 0.1. The script
  // has no up event, so the pointer stays held after playing ends.
  for (int i = 0; i < 4; ++i) engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(Input::pointerPosition(), Vec2(60, 25));
  EXPECT_TRUE(Input::GetPointer());
  EXPECT_FALSE(ScriptedInput::isPlaying());
  // An unknown type is refused while parsing, before anything plays, and so is an event without a
  // time.
  EXPECT_THROW(ScriptedInput::FromJson(Json::parse(R"([{"t": 0, "type": "jump"}])")), ContentError);
  EXPECT_THROW(ScriptedInput::FromJson(Json::parse(R"([{"type": "down", "x": 1, "y": 2}])")), ContentError);
}

// The real window: SDL events as the platform sees them.
class WindowEvents : public ::testing::Test {
 protected:
  // A failure here is fatal, so the test framework skips the test body, and the tests can use
  // engine without checking it for null.
  void SetUp() override {
    try {
      harness = std::make_unique<TestEngine>(Options(true));
      engine = &harness->engine();
    } catch (const std::exception& e) {
      FAIL() << "no window through SDL's offscreen driver: " << e.what();
    }
  }
  // Takes the event by value, so a test can change the type of its own copy and push it again.
  // SDL_PushEvent returns 1 only when the event was queued; it waits there until the next Frame.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  std::unique_ptr<TestEngine> harness;
  // Borrowed from harness, which owns the engine; it is valid only as long as harness is.
  Engine* engine = nullptr;
};

TEST_F(WindowEvents, ATapIsOnePressNotTwo) {
  ASSERT_EQ(Screen::width(), 200);
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 3;
  finger.tfinger.x = 0.25f;
  finger.tfinger.y = 0.25f;  // from the top: 75 px up from the bottom
  Push(finger);
  SDL_Event synthesised{};  // SDL's mouse copy of the same touch
  synthesised.type = SDL_MOUSEBUTTONDOWN;
  // This id marks a mouse event that SDL made from a touch, and is what distinguishes it from a
  // click of a real mouse.
  synthesised.button.which = SDL_TOUCH_MOUSEID;
  synthesised.button.button = SDL_BUTTON_LEFT;
  synthesised.button.x = 50;
  synthesised.button.y = 25;
  Push(synthesised);
  engine->Frame(1.0f / 60.0f);
  EXPECT_TRUE(Input::GetPointerDown());
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_NEAR(Input::pointerPosition().x, 50, 1e-3);
  EXPECT_NEAR(Input::pointerPosition().y, 75, 1e-3);
  // The id stays 3, so this release belongs to the finger that went down.
  finger.type = SDL_FINGERUP;
  Push(finger);
  synthesised.type = SDL_MOUSEBUTTONUP;
  Push(synthesised);
  engine->Frame(1.0f / 60.0f);
  EXPECT_TRUE(Input::GetPointerUp());
  EXPECT_EQ(Input::touchCount(), 0);
  // A frame without events shows that the release is reported for one frame only.
  engine->Frame(1.0f / 60.0f);
  EXPECT_FALSE(Input::GetPointerUp());
}

TEST_F(WindowEvents, KeysByNameFocusLossPausesAndQuitIsReported) {
  std::vector<bool> pauses;
  Application::pauseChanged().Subscribe([&](bool p) { pauses.push_back(p); });
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  // Input names these keys as SDL does, in lower case: SDLK_SPACE is "space" and SDLK_LSHIFT is
  // "left shift".
  key.key.keysym.sym = SDLK_SPACE;
  Push(key);
  key.key.keysym.sym = SDLK_LSHIFT;
  Push(key);
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // Queued behind the keys in the same frame: losing focus pauses the application, yet both keys
  // are still reported for that frame.
  Push(focus);
  engine->Frame(1.0f / 60.0f);
  EXPECT_TRUE(Input::GetKeyDown("space"));
  EXPECT_TRUE(Input::GetKey("left shift"));
  EXPECT_TRUE(Application::isPaused());
  focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  Push(focus);
  engine->Frame(1.0f / 60.0f);
  // Comparing the whole list also catches a repeated notification, not just a wrong final state.
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  EXPECT_FALSE(engine->quitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  // Quitting only raises a flag on the engine. Frame returns as usual and the caller decides when
  // to stop.
  engine->Frame(1.0f / 60.0f);
  EXPECT_TRUE(engine->quitRequested());
}

}  // namespace
}  // namespace zen
