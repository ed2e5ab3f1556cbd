// Texture2D pixel storage and image decoding, RenderTexture bookkeeping.
#include "engine/render/texture.h"

#include <stb_image.h>

#include <cstring>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/registration.h"
#include "engine/render/render_backend.h"

namespace zen {

// Checks sizes and keeps the CPU side of textures. A Texture2D owns a pixel buffer filled by the
// constructor, by file decoding and by SetPixels, and its version counter tells the backend when
// an uploaded copy is stale. A RenderTexture holds no pixels here, only a size, a depth setting
// and a created flag that Create and Release switch along with the backend's state. Registering
// the loader ties image decoding to the resource system.
ZEN_REGISTER(Texture, "Texture") {}
ZEN_REGISTER(Texture2D, "Texture2D") {}
ZEN_REGISTER(RenderTexture, "RenderTexture") {}

Texture2D::Texture2D(int width, int height, TextureFormat format, const uint8_t* pixels) : format_(format) {
  if (width <= 0 || height <= 0)
    throw std::invalid_argument("Texture2D: size " + std::to_string(width) + "x" + std::to_string(height));
  width_ = width;
  height_ = height;
  // The cast comes first so the product is computed in size_t: 40000 x 30000 RGBA8 texels take 4.8
  // billion bytes, more than an int holds.
  pixels_.assign(static_cast<size_t>(width) * height * bytesPerPixel(), 0);
  if (pixels) std::memcpy(pixels_.data(), pixels, pixels_.size());
}

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, TextureFormat format, const uint8_t* pixels) {
  return std::make_shared<Texture2D>(width, height, format, pixels);
}

std::shared_ptr<Texture2D> Texture2D::LoadFile(const std::filesystem::path& file) {
  int w = 0, h = 0, n = 0;
  // The final 4 makes stb_image expand every file to four channels, so the buffer matches RGBA8
  // whatever count lands in `n`.
  unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
  if (!data) {
    LogError("render", "cannot decode image {}: {}", file.string(), stbi_failure_reason());
    return nullptr;
  }
  auto tex = std::make_shared<Texture2D>(w, h, TextureFormat::RGBA8, data);
  stbi_image_free(data);
  tex->SetName(file.stem().string());
  return tex;
}

void Texture2D::SetPixels(int x, int y, int w, int h, const uint8_t* data) {
  if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > width_ || y + h > height_)
    throw std::out_of_range("Texture2D::SetPixels: rectangle outside the texture");
  size_t bpp = bytesPerPixel();
  // Source rows are packed but destination rows lie a full texture width apart, so each is copied
  // separately. In an 8-wide RGBA8 texture, (2, 1) starts at byte (1 * 8 + 2) * 4 = 40.
  for (int row = 0; row < h; ++row)
    std::memcpy(&pixels_[((y + row) * static_cast<size_t>(width_) + x) * bpp], data + row * w * bpp, w * bpp);
  ++version_;
}

RenderTexture::RenderTexture(int width, int height, int depthBits) : depthBits_(depthBits) {
  if (width <= 0 || height <= 0)
    throw std::invalid_argument("RenderTexture: size " + std::to_string(width) + "x" + std::to_string(height));
  if (depthBits != 0 && depthBits != 16 && depthBits != 24)
    throw std::invalid_argument("RenderTexture: depth bits must be 0, 16 or 24");
  width_ = width;
  height_ = height;
}

std::shared_ptr<RenderTexture> RenderTexture::Make(int width, int height, int depthBits) {
  return std::make_shared<RenderTexture>(width, height, depthBits);
}

RenderTexture::~RenderTexture() { Release(); }

// A backend failure leaves created_ false, so a later call tries again.
bool RenderTexture::Create() {
  if (created_) return true;
  if (width_ <= 0 || height_ <= 0) {
    LogError("render", "RenderTexture::Create on a texture without a size");
    return false;
  }
  if (RenderBackend* backend = RenderBackend::Active(); backend && !backend->CreateTarget(*this)) return false;
  created_ = true;
  return true;
}

void RenderTexture::Release() {
  gpu.reset();  // GpuState frees its GL objects in its destructor
  created_ = false;
}

void RegisterTextureLoader() {
  Resources::RegisterLoader(
      Texture2D::StaticType(), {".png", ".jpg", ".tga"},
      [](const std::filesystem::path& file) -> std::shared_ptr<Asset> { return Texture2D::LoadFile(file); });
}

}  // namespace zen
