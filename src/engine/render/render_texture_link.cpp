// RenderTextureLink: a camera drawn onto a renderer through a render texture.
#include "engine/render/render_texture_link.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace zen {

ZEN_REGISTER(RenderTextureLink, "RenderTextureLink") {
  t.Field("width", &RenderTextureLink::width);
  t.Field("height", &RenderTextureLink::height);
  t.Field("display", &RenderTextureLink::display);
}

// Without a Camera nothing is made and `texture_` stays null, a case OnDestroy allows for.
void RenderTextureLink::OnCreate() {
  auto* camera = gameObject().GetComponent<Camera>();
  if (!camera) {
    LogError("render", "RenderTextureLink on '{}' needs a Camera on the same object", gameObject().name());
    return;
  }
  texture_ = RenderTexture::Make(width, height, 16);
  texture_->Create();
  camera->targetTexture = texture_;
  if (MeshRenderer* r = display.get()) {
    MaterialPropertyBlock block;
    // Reading the block first preserves overrides set by others, such as a rim colour, because
    // SetPropertyBlock replaces the whole block.
    r->GetPropertyBlock(block);
    block.SetTexture("_MainTex", texture_);
    r->SetPropertyBlock(block);
  }
}

void RenderTextureLink::OnDestroy() {
  // The target is cleared only while it is still this component's texture, so one assigned later
  // by other code stays in place.
  if (auto* camera = gameObject().GetComponent<Camera>(); camera && camera->targetTexture == texture_)
    camera->targetTexture.reset();
  if (texture_) texture_->Release();
}

}  // namespace zen
