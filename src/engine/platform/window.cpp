// The SDL window, its GL context and the per-frame event pump.
#include "engine/platform/window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/input/bindings.h"
#include "engine/input/input_state.h"
#include "engine/platform/application.h"
#include "engine/platform/context_token.h"
#include "engine/platform/screen.h"
#include "engine/registration.h"

namespace zen {

// Opens an SDL window with an OpenGL 3.3 core context, or GLES 3.0 where that fails, and turns SDL
// events into engine state. The constructor starts video first, then makes the window, the context
// and the fullscreen handler; the destructor takes them down in reverse. BeginFrame drains the
// event queue: quit and close set a flag, focus and background changes pause the application, and
// pointer, wheel and key events go to the engine's InputState. The offscreen hint must be set
// before video starts, since SDL reads it then.
void UseOffscreenVideo() { SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE); }

namespace {
// SDL falls back to a driver without a display when none opens; that is only wanted when
// the run asked for it by name.
bool OnDisplayOrAsked() {
  const char* current = SDL_GetCurrentVideoDriver();
  const std::string driver = current ? current : "";
  // Any other driver counts as a display; no current driver gives an empty name and so false.
  if (driver != "offscreen" && driver != "dummy") return !driver.empty();
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  // An "offscreen" that SDL fell back to by itself has no matching hint and gives false; after
  // UseOffscreenVideo() the two match.
  return asked && SDL_strcasecmp(asked, driver.c_str()) == 0;
}

[[noreturn]] void Fail(const char* what) {
  std::string msg = std::string(what) + ": " + SDL_GetError();
  LogError("platform", "{}", msg);
  throw std::runtime_error("platform: " + msg);
}

// The icon the window manager shows for the window; a missing file is only logged.
void SetIcon(SDL_Window* window, const EngineConfig& config) {
  if (config.windowIcon.empty()) return;
  for (const auto& root : config.assetRoots) {
    // Roots are tried in order, and the first one holding the file decides: if it cannot be
    // decoded, later roots are not tried.
    std::filesystem::path file = root / config.windowIcon;
    // With an error code, an unreadable path counts as no file here instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!pixels) {
      LogWarning("platform", "cannot read the window icon {}: {}", file.string(), stbi_failure_reason());
      return;
    }
    // The surface borrows the pixels without copying, so they are freed only after it. The load
    // forced four channels, hence 32 bits and a pitch of w * 4: 256 bytes for a 64 pixel wide
    // icon.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon) {
      SDL_SetWindowIcon(window, icon);
      SDL_FreeSurface(icon);
    } else {
      LogWarning("platform", "cannot use the window icon {}: {}", file.string(), SDL_GetError());
    }
    stbi_image_free(pixels);
    return;
  }
  LogWarning("platform", "the window icon '{}' is in none of the content folders", config.windowIcon);
}

std::string KeyName(SDL_Keycode code) {
  std::string name = SDL_GetKeyName(code);
  // Gives "return" for SDL's "Return", the form the key handling below compares. The unsigned char
  // parameter keeps tolower defined for the non-ASCII bytes of UTF-8 names.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name;
}
}  // namespace

// Opening a display can fail now and then where one exists (seen on a virtual X server);
// one more try keeps such a start from falling back to playing where nobody sees it.
void WindowSystem::InitVideo() {
  for (int attempt = 0; attempt < 2; ++attempt) {
    // A failed init throws at once; only a driver without a display gets the second try.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) Fail("SDL video init failed");
    if (OnDisplayOrAsked()) return;
    LogInfo("platform", "no display opened (SDL chose its '{}' driver)", SDL_GetCurrentVideoDriver());
    // SDL counts inits, so without this the next attempt would keep the same driver. It also
    // leaves nothing to release when the loop gives up.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  throw NoDisplayError("no display to open a window on");  // the caller says it, once
}

WindowSystem::WindowSystem(Engine& engine, const EngineConfig& config) : engine_(engine) {
  InitVideo();
  // SDL picks the window's pixel format from these attributes, so they are set before the window
  // is created.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  // The player's last choice, unless this run asks for full screen.
  if (config.fullscreen || Prefs::GetInt(kFullscreenPref, 0) == 1) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const int w = std::max(1, config.windowWidth), h = std::max(1, config.windowHeight);
  const char* title = config.windowTitle.c_str();
  window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window_) {
    // Phones offer GLES 3.0 only; the shaders are written for both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    // The major version is still 3 from above, so this asks for 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
      // A throwing constructor never reaches the destructor, so each failure path releases by hand
      // what was opened so far.
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
      Fail("cannot create the window");
    }
  }
  gl_ = SDL_GL_CreateContext(window_);
  // A window can open and its context still be refused, so GLES gets its own try here too, on the
  // same window.
  if (!gl_) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    gl_ = SDL_GL_CreateContext(window_);
  }
  if (!gl_) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    Fail("cannot create an OpenGL 3.3 or GLES 3.0 context");
  }
  // Asks the context that is now current, so the answer holds whichever fallback was taken.
  gles_ = !epoxy_is_desktop_gl();
  SetIcon(window_, config);
  // -1 is adaptive vsync, where a late frame swaps at once; drivers that refuse it get plain
  // vsync, and only a second refusal is logged.
  if (SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0)
    LogInfo("platform", "vsync unavailable: {}", SDL_GetError());
  token_ = std::make_shared<ContextToken>();
  LogInfo("platform", "{} on {} ({})", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
          reinterpret_cast<const char*>(glGetString(GL_RENDERER)), SDL_GetCurrentVideoDriver());
  UpdateScreenSize();
  Screen::SetFullScreenHandler([this](bool on) { SetFullScreen(on); });
}

WindowSystem::~WindowSystem() {
  // The handler captures this and must not outlive it. Screen acts on the current engine, so
  // clearing it while another engine is current would remove that engine's handler.
  if (Engine::CurrentOrNull() == &engine_) Screen::SetFullScreenHandler({});
  // Turned off before the context is deleted, so holders of the token never see it alive with the
  // context gone.
  if (token_) token_->alive = false;
  if (gl_) SDL_GL_DeleteContext(gl_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void WindowSystem::UpdateScreenSize() {
  int dw = 0, dh = 0, ww = 0, wh = 0;
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  SDL_GetWindowSize(window_, &ww, &wh);
  // 2560 drawable pixels across 1280 window points give 2; a window reporting zero width gives 1
  // instead of dividing by zero.
  Screen::SetSize(dw, dh, ww > 0 ? static_cast<float>(dw) / ww : 1.0f);
  // The desktop flag includes the bit of plain fullscreen, so either kind counts.
  Screen::SetFullScreenState((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0);
}

void WindowSystem::SetFullScreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    LogError("platform", "cannot {} fullscreen: {}", on ? "enter" : "leave", SDL_GetError());
  } else {
    // Saved only once SDL accepted the switch, so a refused one does not become the choice the
    // next start reads.
    Prefs::SetInt(kFullscreenPref, on ? 1 : 0);
    Prefs::Save();
  }
  UpdateScreenSize();
}

void WindowSystem::SwapBuffers() { SDL_GL_SwapWindow(window_); }

void WindowSystem::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void WindowSystem::BeginFrame() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: quit_ = true; break;
      case SDL_APP_WILLENTERBACKGROUND:
      // Both events may arrive for one switch; SetPaused ignores the second.
      case SDL_APP_DIDENTERBACKGROUND: Application::SetPaused(true); break;
      case SDL_APP_DIDENTERFOREGROUND: Application::SetPaused(false); break;
      case SDL_APP_TERMINATING: quit_ = true; break;
      case SDL_WINDOWEVENT: HandleWindowEvent(&e); break;
      default: HandleInputEvent(&e); break;
    }
  }
}

void WindowSystem::HandleWindowEvent(const void* ev) {
  const auto& e = *static_cast<const SDL_Event*>(ev);
  switch (e.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    // One resize can send both events; repeating is harmless because the size is read back from
    // SDL, not from the event.
    case SDL_WINDOWEVENT_RESIZED: UpdateScreenSize(); break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED: Application::SetPaused(true); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED: Application::SetPaused(false); break;
    case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
    default: break;
  }
}

void WindowSystem::HandleInputEvent(const void* ev) {
  const auto& e = *static_cast<const SDL_Event*>(ev);
  InputState& in = InputState::Of(engine_);
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  // Pixels per point, with the divisor kept at 1 or more for a window without size.
  const float sx = static_cast<float>(Screen::width()) / std::max(1, ww);
  const float sy = static_cast<float>(Screen::height()) / std::max(1, wh);
  // Window points (top-left origin) to screen pixels (bottom-left origin).
  auto toScreen = [&](float x, float y) { return Vec2(x * sx, Screen::height() - y * sy); };
  auto button = [](Uint8 b) {
    // SDL numbers the middle button before the right one, here they are 1 for right and 2 for
    // middle; other buttons give -1 and are dropped.
    return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : -1;
  };
  using T = RawInputEvent::Type;
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // the finger events carry touches
      in.Push({T::PointerMove, toScreen(e.motion.x, e.motion.y)});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL also sends touches as mouse clicks; passing them on would press twice.
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      int b = button(e.button.button);
      if (b < 0) break;
      in.Push({e.type == SDL_MOUSEBUTTONDOWN ? T::PointerDown : T::PointerUp, toScreen(e.button.x, e.button.y), b});
      break;
    }
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      in.Push({T::Wheel, Vec2(e.wheel.preciseX, e.wheel.preciseY)});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // Finger positions are 0..1 of the window.
      Vec2 p(e.tfinger.x * Screen::width(), (1.0f - e.tfinger.y) * Screen::height());
      RawInputEvent r{e.type == SDL_FINGERDOWN ? T::PointerDown
                      : e.type == SDL_FINGERUP ? T::PointerUp
                                               : T::PointerMove,
                      p};
      r.touch = true;
      // SDL's finger id is 64 bits wide; the mask keeps the low 31, so the value fits an int and
      // is never negative.
      r.button = static_cast<int>(e.tfinger.fingerId & 0x7fffffff);  // which finger
      in.Push(std::move(r));
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Repeats of a held key are dropped, so one press gives one KeyDown.
      if (e.key.repeat) break;
      std::string name = KeyName(e.key.keysym.sym);
      const bool altReturn = name == "return" && (e.key.keysym.mod & KMOD_ALT);
      // A press that toggles fullscreen is used up here and sends no KeyDown, while its release
      // still arrives as a KeyUp.
      if (e.type == SDL_KEYDOWN && (altReturn || KeyBindings::Current().Triggers(InputAction::Fullscreen, name))) {
        // Toggles from the window's real flags, so it stays right after the window manager changed
        // the mode.
        SetFullScreen(!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP));
        break;
      }
      RawInputEvent r{e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp};
      r.key = std::move(name);
      in.Push(std::move(r));
      break;
    }
    default: break;
  }
}

void RegisterWindowSubsystem() {
  RegisterSubsystem(
      {"window", kPlatformOrder, [](Engine& engine, const EngineConfig& config) -> std::unique_ptr<Subsystem> {
         // Headless runs return before the constructor, so SDL video is not started here and no
         // fullscreen handler is installed.
         if (config.headless) return nullptr;
         return std::make_unique<WindowSystem>(engine, config);
       }});
}

}  // namespace zen
