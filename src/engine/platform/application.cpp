// Pause and quit notifications of the current engine.
#include "engine/platform/application.h"

#include "engine/core/engine.h"

namespace zen {
namespace {
// Keeps one pause flag and its event per engine; the event is raised only when the flag flips, so
// repeated notifications reach listeners once.
struct AppState {
  Event<bool> pauseChanged;
  bool paused = false;
};
}  // namespace

Event<bool>& Application::pauseChanged() { return Engine::Current().Service<AppState>().pauseChanged; }

bool Application::isPaused() {
  Engine* e = Engine::CurrentOrNull();
  return e && e->Service<AppState>().paused;
}

void Application::SetPaused(bool paused) {
  auto& s = Engine::Current().Service<AppState>();
  if (s.paused == paused) return;
  // Stored before raising, so a listener asking isPaused() sees the new value.
  s.paused = paused;
  s.pauseChanged.Raise(paused);
}

void Application::Quit() { Engine::Current().RequestQuit(); }

}  // namespace zen
