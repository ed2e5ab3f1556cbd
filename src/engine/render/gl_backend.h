// The OpenGL 3.3 core / GLES 3.0 backend of the renderer.
#pragma once
#include <memory>

#include "engine/render/render_backend.h"

namespace zen {

class WindowSystem;

std::unique_ptr<RenderBackend> MakeGlBackend(WindowSystem& window);

}  // namespace zen
