// Registers the render subsystem: the GL backend over the platform window, or none when
// the engine runs headless.
#include "engine/platform/window.h"
#include "engine/registration.h"
#include "engine/render/gl_backend.h"
#include "engine/render/render_system.h"

namespace zen {
void RegisterRenderSubsystem() {
  RegisterSubsystem(
      {"render", kRenderOrder, [](Engine& engine, const EngineConfig& config) -> std::unique_ptr<Subsystem> {
         std::unique_ptr<RenderBackend> backend;
         if (!config.headless) {
           auto* window = engine.Get<WindowSystem>();
           if (!window) throw std::runtime_error("render: no window to draw into (the window subsystem is off)");
           backend = MakeGlBackend(*window);
         }
         return std::make_unique<RenderSystem>(engine, std::move(backend));
       }});
}

}  // namespace zen
