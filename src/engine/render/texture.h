// Textures the renderer samples: images loaded from PNG or made from pixel data (the UI's
// glyph atlas), and render textures that cameras draw into. Pixel data stays on the CPU
// side too, so textures can be created before (or without) a GPU; the GL backend uploads
// them when first drawn and again whenever `version()` changes.
//
// Pixel rows are stored top row first, as images and glyph atlases are built; a UV rect
// (0, 0, 1, 1) covers the whole image with v = 0 at its top edge. Render textures are
// drawn upright with the same convention.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/data_asset.h"

namespace zen {

enum class TextureFormat { RGBA8, A8 };

class Texture : public Asset {
  ZEN_OBJECT(Texture, Asset)
 public:
  int width() const { return width_; }
  int height() const { return height_; }
  // Linear filtering (true) or nearest-neighbour sampling.
  bool filterLinear = true;

  // Opaque per-backend state (the GL texture name); owned by the texture.
  struct GpuState {
    virtual ~GpuState() = default;
  };
  std::unique_ptr<GpuState> gpu;

 protected:
  int width_ = 0, height_ = 0;
};

class Texture2D final : public Texture {
  ZEN_OBJECT(Texture2D, Texture)
 public:
  Texture2D() = default;
  // `pixels` holds width*height texels (4 bytes each for RGBA8, 1 for A8), top row first;
  // null gives a transparent (zeroed) texture. Non-positive sizes throw invalid_argument.
  Texture2D(int width, int height, TextureFormat format, const uint8_t* pixels = nullptr);
  static std::shared_ptr<Texture2D> Create(int width, int height, TextureFormat format,
                                           const uint8_t* pixels = nullptr);
  // Decodes a PNG (or any image stb_image reads) into RGBA8; null and a log line on failure.
  static std::shared_ptr<Texture2D> LoadFile(const std::filesystem::path& file);

  TextureFormat format() const { return format_; }
  int bytesPerPixel() const { return format_ == TextureFormat::RGBA8 ? 4 : 1; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // Replaces the w*h rectangle at (x, y) (from the top-left) with `data` (tightly packed,
  // top row first). Throws out_of_range when the rectangle leaves the texture.
  void SetPixels(int x, int y, int w, int h, const uint8_t* data);
  // Grows on every change of the pixels.
  uint64_t version() const { return version_; }

 private:
  TextureFormat format_ = TextureFormat::RGBA8;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
};

// A colour target (RGBA8) with a depth buffer that a camera renders into and that the
// 2D layer can draw like any texture. Create() allocates the GPU side (a no-op without a
// GPU, but it still marks the texture created); Release() frees it.
class RenderTexture final : public Texture {
  ZEN_OBJECT(RenderTexture, Texture)
 public:
  RenderTexture() = default;
  // depthBits: 0 (no depth buffer) or 16/24; other values throw invalid_argument.
  RenderTexture(int width, int height, int depthBits = 16);
  static std::shared_ptr<RenderTexture> Make(int width, int height, int depthBits = 16);
  ~RenderTexture() override;

  int depthBits() const { return depthBits_; }
  bool Create();
  void Release();
  bool IsCreated() const { return created_; }
  // How many frames a camera rendered into it (tests and the visibility benchmark).
  uint64_t renderedFrames() const { return renderedFrames_; }
  void NoteRendered() { ++renderedFrames_; }

 private:
  int depthBits_ = 16;
  bool created_ = false;
  uint64_t renderedFrames_ = 0;
};

}  // namespace zen
