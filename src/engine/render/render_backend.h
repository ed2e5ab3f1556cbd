// The seam between the backend-neutral renderer (which walks the scene, culls by layer
// and builds draw lists) and a GPU backend. Without a GPU there is no backend and the
// renderer only keeps its statistics.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/platform/context_token.h"
#include "engine/render/draw2d.h"

namespace zen {

class Mesh;
class Material;
class MaterialPropertyBlock;
class RenderTexture;

struct DrawItem {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  const MaterialPropertyBlock* block = nullptr;  // may be null
  Mat4 model{1};
};

struct ParticleVertex {
  Vec3 position;
  Vec2 corner;  // -1..1 within the billboard
  Vec4 color;
};

struct LightState {
  Vec3 direction{0.3f, -1.0f, 0.4f};  // travel direction of the light, unit length
  Color color{1, 1, 1, 1};
  float intensity = 1.0f;
  Color ambient{0.2f, 0.2f, 0.25f, 1};
};

struct CameraView {
  Mat4 view{1};
  Mat4 projection{1};  // GL clip space (depth -1..1)
  Vec3 position{0};
  RenderTexture* target = nullptr;  // null: the screen
  int width = 0, height = 0;        // of the target
  bool clearColor = true, clearDepth = true;
  Color background;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // The backend of the current engine, or null without a GPU.
  static RenderBackend* Active();

  virtual bool CreateTarget(RenderTexture& texture) = 0;
  virtual void BeginFrame(int screenWidth, int screenHeight) = 0;
  virtual void DrawCamera(const CameraView& view, const LightState& light, const std::vector<DrawItem>& items,
                          const std::vector<ParticleVertex>& particles) = 0;
  virtual void Draw2D(const std::vector<Quad2D>& quads, int screenWidth, int screenHeight) = 0;
  // Reads the screen's pixels (RGBA8, top row first) as drawn so far this frame.
  virtual bool ReadScreen(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
  // Reads a render texture's pixels (RGBA8, top row first).
  virtual bool ReadTarget(RenderTexture& texture, std::vector<uint8_t>& rgba) = 0;
  // Shows the finished frame (swaps the window's buffers).
  virtual void Present() = 0;
  // Makes the GPU copies `item` will draw with (its mesh, its material's texture) now
  // rather than at its first draw; the model matrix is not used.
  virtual void Prepare(const DrawItem& item) = 0;
  // Builds what particles are drawn with ahead of the first particle.
  virtual void PrepareParticles() = 0;
  // Mesh and texture copies made since the backend was created.
  virtual uint64_t uploads() const = 0;
};

}  // namespace zen
