// Screen size and display state of the current engine.
#include "engine/platform/screen.h"

#include "engine/core/engine.h"

namespace zen {
namespace {
// Keeps size, scale and display state in a per-engine service, which State() fills from the
// configuration on first use. The window later overwrites these values and installs the handler
// that carries fullscreen requests to it. With no current engine, getters return fallbacks and
// setters do nothing.
struct ScreenState {
  bool set = false;
  int width = 0, height = 0;
  float dpi = 1.0f;
  bool fullScreen = false;
  std::function<void(bool)> handler;
};
ScreenState* State() {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return nullptr;
  auto& s = e->Service<ScreenState>();
  if (!s.set) {  // headless, or before the window exists: the configured size
    // Marks the configured values as taken, so a size the window sets survives later calls.
    s.set = true;
    s.width = e->config().windowWidth;
    s.height = e->config().windowHeight;
    s.fullScreen = e->config().fullscreen;
  }
  return &s;
}
}  // namespace

int Screen::width() {
  auto* s = State();
  return s ? s->width : 0;
}
int Screen::height() {
  auto* s = State();
  return s ? s->height : 0;
}
float Screen::dpiScale() {
  auto* s = State();
  return s ? s->dpi : 1.0f;
}
bool Screen::fullScreen() {
  auto* s = State();
  return s && s->fullScreen;
}

void Screen::SetFullScreen(bool on) {
  auto* s = State();
  // Without a handler nothing can switch, so the stored state stays as it is.
  if (!s || !s->handler) return;
  s->handler(on);
  s->fullScreen = on;
}

void Screen::SetSize(int width, int height, float dpiScale) {
  if (auto* s = State()) {
    s->width = width;
    s->height = height;
    s->dpi = dpiScale;
  }
}

void Screen::SetFullScreenState(bool on) {
  if (auto* s = State()) s->fullScreen = on;
}

void Screen::SetFullScreenHandler(std::function<void(bool)> handler) {
  if (auto* s = State()) s->handler = std::move(handler);
}

}  // namespace zen
