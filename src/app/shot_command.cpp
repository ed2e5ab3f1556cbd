// zenthos shot: renders a scene offscreen (SDL's EGL offscreen driver, no display needed)
// for a number of fixed-time frames and writes the picture as a PNG.
#include <cstdio>

#include "app/commands.h"
#include "app/runner.h"
#include "engine/core/log.h"
#include "engine/platform/window.h"
#include "engine/render/render_system.h"
#include "ui/windows/base/windows_manager.h"
#include "ui/windows/menu_windows.h"

namespace zen::app {

namespace {
Vantrel::UI::Windows::Base::IWindow* CurrentWindow() {
  auto* manager = Vantrel::UI::Windows::Base::WindowsManager::Instance();
  return manager && manager->controller() ? manager->controller()->Current() : nullptr;
}
}  // namespace

int RunShot(const ShotOptions& options) {
  UseOffscreenVideo();
  EngineConfig config = MakeConfig(options.common);
  config.headless = false;
  config.mute = true;
  Engine engine(config);
  StartGame(engine, options.scene, options.level);
  engine.RunFixed(1, 1.0f / 60.0f);
  // The menu's picture is the level list: go past the splash as its play button does.
  if (auto* splash = dynamic_cast<Vantrel::UI::Windows::SplashScreenWindow*>(CurrentWindow()))
    splash->PlayButtonBehaviour();
  if (options.frames > 1) engine.RunFixed(static_cast<uint64_t>(options.frames - 1), 1.0f / 60.0f);
  auto* renderer = engine.Get<RenderSystem>();
  if (!renderer) {
    std::fprintf(stderr, "zenthos shot: the render subsystem is not running\n");
    return 1;
  }
  if (!renderer->Screenshot(options.out)) {
    std::fprintf(stderr, "zenthos shot: could not write %s\n", options.out.c_str());
    return 1;
  }
  LogInfo("shot", "wrote {} ({}x{}, scene {}, {} frames)", options.out, options.common.width, options.common.height,
          options.scene, options.frames);
  return 0;
}

}  // namespace zen::app
