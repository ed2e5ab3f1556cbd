// The SDL2 window with its OpenGL 3.3 core context: resizable, high-DPI aware (the
// drawable size in pixels is the screen size), vsync, fullscreen toggle (F11 or
// Screen::SetFullScreen). Each frame it polls SDL's events, hands input to the input layer
// and window state changes to Screen and Application. With SDL's offscreen driver (see
// UseOffscreenVideo) the same code renders through EGL without a display.
#pragma once
#include <memory>
#include <stdexcept>

#include "engine/core/engine.h"

struct SDL_Window;

namespace zen {

struct ContextToken;

// Preference-store key of the fullscreen choice (1: full screen), kept across runs.
inline constexpr const char* kFullscreenPref = "Fullscreen";

class WindowSystem final : public Subsystem {
 public:
  // Throws runtime_error (with SDL's message) when no window or GL context can be made, and
  // NoDisplayError when no display opens and the run did not ask for the offscreen driver.
  WindowSystem(Engine& engine, const EngineConfig& config);
  ~WindowSystem() override;

  void BeginFrame() override;
  bool QuitRequested() const override { return quit_; }

  void SwapBuffers();
  void DrawableSize(int& width, int& height) const;
  void SetFullScreen(bool on);
  SDL_Window* window() const { return window_; }
  const std::shared_ptr<ContextToken>& context() const { return token_; }
  bool isGles() const { return gles_; }
  // Re-reads the drawable size into Screen (after resizes and fullscreen changes).
  void UpdateScreenSize();

 private:
  void InitVideo();
  void HandleWindowEvent(const void* event);
  void HandleInputEvent(const void* event);
  Engine& engine_;
  SDL_Window* window_ = nullptr;
  void* gl_ = nullptr;
  std::shared_ptr<ContextToken> token_;
  bool quit_ = false;
  bool gles_ = false;
};

// Selects SDL's offscreen video driver (EGL, no display) for windows made from now on,
// overriding SDL_VIDEODRIVER; tests, screenshots and benchmarks call it.
void UseOffscreenVideo();
// What WindowSystem throws when no display opens and the run did not ask for SDL's
// offscreen driver, which SDL would otherwise fall back to and play where nobody sees.
struct NoDisplayError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace zen
