// The renderer: a per-engine registry of cameras, renderers, lights, particle systems and
// animations (RenderWorld), and the subsystem that each frame advances animations and
// particles, then renders every active camera in depth order followed by the 2D list. A
// camera visits only the renderers of the layers in its culling mask (they are kept by
// layer) and skips those whose bounds lie outside its view. Headless it builds no draw
// lists and keeps statistics of what it would have drawn.
#pragma once
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/render_backend.h"

namespace zen {

class Camera;
class MeshRenderer;
class Light;
class ParticleSystem;
class Animation;

struct CameraStats {
  std::string name;  // the camera's object name
  bool toTexture = false;
  int renderers = 0;       // mesh renderers that passed the culling mask and the view
  int particles = 0;       // live particles of the systems on the culling mask
  int particlesDrawn = 0;  // of those, the ones whose billboard may reach into the view (0 headless)
};

struct FrameStats {
  uint64_t frame = 0;
  std::vector<CameraStats> cameras;  // in render order
  int quads2d = 0;
};

class RenderWorld {
 public:
  std::vector<Camera*> cameras;  // in enable order
  // Enabled mesh renderers by their object's layer, each in enable order.
  std::array<std::vector<MeshRenderer*>, 32> renderersByLayer;
  std::vector<Light*> lights;
  std::vector<ParticleSystem*> particleSystems;
  std::vector<Animation*> animations;
  Color ambient{0.2f, 0.2f, 0.25f, 1};
  RenderBackend* backend = nullptr;
  FrameStats lastFrame;

  static RenderWorld& Of(Engine& engine) { return engine.Service<RenderWorld>(); }
  static RenderWorld& Current() { return Of(Engine::Current()); }
  template <class T>
  static void Remove(std::vector<T*>& list, T* item) {
    std::erase(list, item);
  }
  void AddRenderer(MeshRenderer& r);
  void RemoveRenderer(MeshRenderer& r);
  // Moves renderers whose object changed layer since the last call.
  void RefileRenderers(uint64_t layerChanges);

 private:
  uint64_t layerChangesSeen_ = 0;
};

class RenderSystem final : public Subsystem {
 public:
  RenderSystem(Engine& engine, std::unique_ptr<RenderBackend> backend);
  ~RenderSystem() override;

  void LateFrame() override;
  void Render() override;

  RenderBackend* backend() const { return backend_.get(); }
  const FrameStats& lastFrame() const { return world_.lastFrame; }
  // Writes the screen as drawn by the last Render to a PNG. False (and a log line) when
  // there is no GPU or the file cannot be written.
  bool Screenshot(const std::filesystem::path& file);
  // Reads the screen as drawn by the last Render (RGBA8, top row first).
  bool ReadScreen(std::vector<uint8_t>& rgba, int& width, int& height);
  // Makes the GPU copies of what the templates the loaded scene names draw (and builds the
  // particle program when one has particles), so a first spawn in play uploads nothing.
  // Render runs it once after each load; what the scene shows is made by its first draw.
  void Prepare();

 private:
  void DrawAll();
  void OnSceneLoaded(Scene& scene);
  void RenderCamera(Camera& camera, const LightState& light, FrameStats& stats);
  Engine& engine_;
  RenderWorld& world_;
  std::unique_ptr<RenderBackend> backend_;
  std::vector<DrawItem> items_;            // reused by each camera
  std::vector<ParticleVertex> particles_;  // reused by each camera
  bool prepareDue_ = false;
};

// Writes RGBA8 pixels (top row first) as a PNG; logs and returns false on failure.
bool WritePng(const std::filesystem::path& file, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace zen
