// Authoring helper for scenes that show a camera's picture on a surface: on creation it
// makes a render texture, targets this object's camera at it and hands it as "_MainTex" to
// the property block of the `display` renderer. Released with the component.
#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/render/texture.h"

namespace zen {

class MeshRenderer;

class RenderTextureLink final : public Component {
  ZEN_OBJECT(RenderTextureLink, Component)
 public:
  int width = 256, height = 256;
  Ref<MeshRenderer> display;

  const std::shared_ptr<RenderTexture>& texture() const { return texture_; }
  void OnCreate() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<RenderTexture> texture_;
};

}  // namespace zen
