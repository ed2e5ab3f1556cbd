// The render folder's registration: its components and assets, the loaders of image and
// glTF files, and the render subsystem.
#include "engine/registration.h"

#include "engine/render/animation.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particles.h"
#include "engine/render/render_texture_link.h"
#include "engine/render/renderer.h"
#include "engine/render/sky.h"
#include "engine/render/texture.h"

namespace zen {

void RegisterRenderTypes() {
  RegisterTypes<VectorKey, RotationKey, TransformCurve, InlineClip, AnimationClip, Animation>();
  RegisterTypes<Camera, Light, Material, Mesh, ParticleSystem, RenderTextureLink>();
  RegisterTypes<MeshFilter, MeshRenderer, PlanetGenerator, Sky, Atmosphere>();
  RegisterTypes<Texture, Texture2D, RenderTexture>();
  RegisterTextureLoader();
  RegisterGltfLoader();
  RegisterRenderSubsystem();
}

}  // namespace zen
