// Engines for the render tests: headless over this folder's content, or with the GPU
// through SDL's offscreen EGL driver. A GPU engine that cannot be made fails the test.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/core/engine.h"
#include "engine/platform/window.h"
#include "engine/render/render_system.h"
#include "support/test_engine.h"

namespace zen::testing {

// This folder's content over the game's (for its font), a small screen, no sound.
inline TestEngineOptions RenderOptions(bool gpu, int width = 320, int height = 180) {
  return {.rootsAfter = {ZENTHOS_ASSETS_DIR, ZENTHOS_GENERATED_ASSETS_DIR},
          .without = {"audio"},
          .gpu = gpu,
          .width = width,
          .height = height,
          .seed = 11,
          .area = "render-test",
          .configure = [](EngineConfig& cfg) { cfg.uiFont = "fonts/DejaVuSans.ttf"; }};
}

// Makes a GPU engine; a failure (no EGL, no GL 3.3) is reported as a test failure.
inline std::unique_ptr<TestEngine> MakeGpuEngine(int width = 320, int height = 180) {
  try {
    return std::make_unique<TestEngine>(RenderOptions(true, width, height));
  } catch (const std::exception& e) {
    ADD_FAILURE() << "no GPU engine through SDL's offscreen driver: " << e.what();
    return nullptr;
  }
}

struct Rgba {
  int r, g, b, a;
};

struct Picture {
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  // (x, y) in screen pixels from the bottom-left, as cameras report them.
  Rgba At(int x, int y) const {
    int row = height - 1 - y;
    const uint8_t* p = &pixels[(static_cast<size_t>(row) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

inline Picture ReadScreen(Engine& engine) {
  Picture pic;
  auto* rs = engine.Get<RenderSystem>();
  EXPECT_NE(rs, nullptr);
  if (rs) {
    EXPECT_TRUE(rs->ReadScreen(pic.pixels, pic.width, pic.height));
  }
  return pic;
}

inline bool Near(const Rgba& c, int r, int g, int b, int tolerance = 6) {
  return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

}  // namespace zen::testing
