// The frame's rendering: animation and particle updates, cameras in depth order with
// layer culling, the 2D list, presenting, and screenshots.
#include "engine/render/render_system.h"

#include <stb_image_write.h>

#include <algorithm>
#include <numbers>

#include "engine/core/log.h"
#include "engine/core/reachable.h"
#include "engine/core/scene_object.h"
#include "engine/platform/screen.h"
#include "engine/render/animation.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "engine/render/sky.h"

namespace zen {

// The backend is read from the current engine's RenderWorld on each call, so the result is null
// both when no engine is current and while that world's `backend` is null, as in a headless run.
// Callers must test it.
RenderBackend* RenderBackend::Active() {
  Engine* e = Engine::CurrentOrNull();
  return e ? RenderWorld::Of(*e).backend : nullptr;
}

// Ownership of the backend stays in `backend_`; the world only gets a raw pointer, so that
// RenderBackend::Active can find it. The subscription made here has to be matched by the one
// removed in the destructor, since it holds `this`.
RenderSystem::RenderSystem(Engine& engine, std::unique_ptr<RenderBackend> backend)
    : engine_(engine), world_(RenderWorld::Of(engine)), backend_(std::move(backend)) {
  world_.backend = backend_.get();
  engine_.sceneLoaded().Subscribe(this, &RenderSystem::OnSceneLoaded);
}

// The body runs before the members are destroyed, so the world's pointer is cleared while the
// backend still exists. Whoever asks Active afterwards gets null instead of a dangling pointer.
RenderSystem::~RenderSystem() {
  engine_.sceneLoaded().Unsubscribe(this, &RenderSystem::OnSceneLoaded);
  world_.backend = nullptr;
}

void RenderSystem::OnSceneLoaded(Scene&) { prepareDue_ = true; }

// Walks the templates, not the live objects. Renderers without a filter or a mesh are skipped, and
// the identity matrix is only a filler because the backend ignores it here. Particle systems
// merely set a flag, so the shared particle resources are requested once however many templates
// emit.
void RenderSystem::Prepare() {
  if (!backend_) return;
  bool particles = false;
  ForEachTemplateComponent(engine_, [&](Component& c) {
    if (dynamic_cast<ParticleSystem*>(&c)) particles = true;
    auto* r = dynamic_cast<MeshRenderer*>(&c);
    if (!r) return;
    auto* filter = r->gameObject().GetComponent<MeshFilter>();
    if (Mesh* mesh = filter ? filter->meshInUse() : nullptr)
      backend_->Prepare({mesh, &r->sharedMaterial(), r->propertyBlock(), Mat4(1)});
  });
  if (particles) backend_->PrepareParticles();
}

void RenderSystem::LateFrame() {
  const float dt = engine_.deltaTime();
  // Weak copies: callbacks (particle collisions) may disable or destroy components, which
  // then leave the lists; those are skipped.
  std::vector<Ref<Animation>> animations(world_.animations.begin(), world_.animations.end());
  for (auto& ref : animations)
    if (Animation* a = ref.get(); a && a->isActiveAndEnabled()) a->Advance(dt);
  // Copied only after every animation has advanced, so systems that were enabled or removed during
  // that loop are already reflected here.
  std::vector<Ref<ParticleSystem>> systems(world_.particleSystems.begin(), world_.particleSystems.end());
  for (auto& ref : systems)
    if (ParticleSystem* p = ref.get(); p && p->isActiveAndEnabled()) p->Simulate(dt);
}

namespace {
// The six planes of a view volume (clip -w..w on each axis), pointing inwards.
struct Frustum {
  Vec4 planes[6];
  // A clip coordinate is the dot product of a matrix row with the point. glm stores columns, so
  // the transpose makes m[i] row i. The condition -w <= x then reads (row 3 + row 0) · p >= 0,
  // which is plane 0, and x <= w gives plane 1; y and z follow the same way.
  explicit Frustum(const Mat4& viewProjection) {
    const Mat4 m = glm::transpose(viewProjection);
    planes[0] = m[3] + m[0];
    planes[1] = m[3] - m[0];
    planes[2] = m[3] + m[1];
    planes[3] = m[3] - m[1];
    planes[4] = m[3] + m[2];
    planes[5] = m[3] - m[2];
    // With unit normals the plane equation yields a true distance, which MayShowSphere can compare
    // with a radius.
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
  }
  // Rejects a sphere only when it lies wholly behind one plane: with radius 2, a centre 1.5 behind
  // is kept and one 2.5 behind is dropped. A sphere near a corner of the volume may pass although
  // it is outside, which costs a draw but loses nothing visible.
  bool MayShowSphere(const Vec3& center, float radius) const {
    for (const Vec4& p : planes)
      if (glm::dot(Vec3(p), center) + p.w < -radius) return false;
    return true;
  }
};

// A sphere around a mesh's bounds as placed by `world`.
bool InView(const Frustum& frustum, const Mesh& mesh, const Mat4& world) {
  const MeshBounds& b = mesh.bounds();
  const Vec3 center = Vec3(world * Vec4(b.center(), 1));
  // The longest axis of the matrix scales the radius, so a scale of (1, 3, 2) triples it and the
  // sphere still covers the stretched mesh.
  const float scale = std::max({glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2]))});
  return frustum.MayShowSphere(center, glm::length(b.size()) * 0.5f * scale);
}
}  // namespace

// The first enabled light in the list wins and the rest are ignored. Without one, the direction,
// colour and intensity keep the LightState defaults, while the ambient colour is taken from the
// world either way.
static LightState CurrentLight(const RenderWorld& world) {
  LightState l;
  l.ambient = world.ambient;
  for (Light* light : world.lights) {
    if (!light->isActiveAndEnabled()) continue;
    l.direction = Normalized(light->transform().forward());
    l.color = light->color;
    l.intensity = light->intensity;
    break;
  }
  return l;
}

// Two triangles per billboard. RenderCamera also divides by the length of this array to turn
// vertices back into particles.
static constexpr Vec2 kBillboardCorners[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};

// Only the particles whose billboard may reach into the view: a level keeps emitting around
// the whole planet while the camera sees a part of it.
static void AppendBillboards(const ParticleSystem& ps, const Camera& cam, const Frustum& frustum,
                             std::vector<ParticleVertex>& out) {
  // Spanning the quad with the camera's own axes keeps it parallel to the image plane. With half =
  // 0.5, corner (1, 1) lands at the centre plus 0.5 right and 0.5 up.
  const Vec3 right = cam.transform().right(), up = cam.transform().up();
  for (const auto& p : ps.particles()) {
    const float half = ps.SizeAt(p) * 0.5f;
    // Its corners lie within half a diagonal of its centre.
    if (!frustum.MayShowSphere(p.position, half * std::numbers::sqrt2_v<float>)) continue;
    const Vec4 c = ps.ColorAt(p).ToVec4();
    for (const Vec2& k : kBillboardCorners) out.push_back({p.position + (right * k.x + up * k.y) * half, k, c});
  }
}

void RenderSystem::RenderCamera(Camera& cam, const LightState& light, FrameStats& stats) {
  CameraStats cs;
  cs.name = cam.gameObject().name();
  CameraView view;
  if (cam.targetTexture) {
    // A texture that cannot be created skips the camera entirely, leaving no entry for it in the
    // frame's statistics.
    if (!cam.targetTexture->IsCreated() && !cam.targetTexture->Create()) return;
    view.target = cam.targetTexture.get();
    cs.toTexture = true;
  }
  view.width = cam.pixelWidth();
  view.height = cam.pixelHeight();
  view.view = cam.worldToCameraMatrix();
  view.projection = cam.projectionMatrix();
  view.position = cam.transform().position();
  view.clearColor = cam.clearFlags == CameraClearFlags::SolidColor;
  view.clearDepth = cam.clearFlags != CameraClearFlags::Nothing;
  view.background = cam.backgroundColor;

  // Projection times view maps world space to clip space, so the planes come out in world space
  // and can be tested against world positions directly.
  const Frustum frustum(view.projection * view.view);
  std::vector<DrawItem>& items = items_;
  items.clear();
  for (unsigned layer = 0; layer < 32; ++layer) {
    // Bit n of the mask stands for layer n: a mask of 5 visits layers 0 and 2.
    if (((cam.cullingMask >> layer) & 1u) == 0) continue;
    for (MeshRenderer* r : world_.renderersByLayer[layer]) {
      SceneObject& go = r->gameObject();
      if (!r->enabled() || !go.activeInHierarchy()) continue;
      auto* filter = go.GetComponent<MeshFilter>();
      Mesh* mesh = filter ? filter->meshInUse() : nullptr;
      if (!mesh || mesh->indices.empty()) continue;
      const Mat4& world = go.transform().localToWorldMatrix();
      if (!InView(frustum, *mesh, world)) continue;
      // Counted before the backend check, so headless runs report the same number.
      ++cs.renderers;
      if (backend_) items.push_back({mesh, &r->sharedMaterial(), r->propertyBlock(), world});
    }
  }
  if (backend_) Sky::AppendTo(cam, items);  // last: it fills only what the scene leaves
  std::vector<ParticleVertex>& particles = particles_;
  particles.clear();
  for (ParticleSystem* ps : world_.particleSystems) {
    SceneObject& go = ps->gameObject();
    if (!ps->enabled() || !go.activeInHierarchy()) continue;
    // The mask to 0..31 keeps the shift in range and matches how AddRenderer files mesh renderers.
    if (((cam.cullingMask >> (go.layer() & 31)) & 1u) == 0) continue;
    cs.particles += static_cast<int>(ps->particleCount());
    if (backend_) AppendBillboards(*ps, cam, frustum, particles);
  }
  cs.particlesDrawn = static_cast<int>(particles.size() / std::size(kBillboardCorners));
  // Called even when both lists are empty, so the backend still receives the view with its clear
  // settings.
  if (backend_) backend_->DrawCamera(view, light, items, particles);
  if (view.target) view.target->NoteRendered();
  stats.cameras.push_back(std::move(cs));
}

void RenderSystem::Render() {
  // In the first frame after a load, once its starts have placed the level's content.
  if (prepareDue_) {
    prepareDue_ = false;
    Prepare();
  }
  // Presenting is kept out of DrawAll because ReadScreen calls it too and must read the pixels
  // before any swap.
  DrawAll();
  if (backend_) backend_->Present();
}

// Statistics are gathered locally and moved into the world at the end, so `lastFrame` keeps the
// previous frame's figures until this one is complete.
void RenderSystem::DrawAll() {
  FrameStats stats;
  stats.frame = engine_.frameCount();
  if (backend_) backend_->BeginFrame(Screen::width(), Screen::height());
  // Has to precede the camera loop, which trusts the layer lists and does not check a renderer's
  // layer again.
  world_.RefileRenderers(engine_.layerChanges());
  const LightState light = CurrentLight(world_);
  std::vector<Camera*> order;
  for (Camera* c : world_.cameras)
    if (c->isActiveAndEnabled()) order.push_back(c);
  // Texture cameras first (their images may be shown by the screen cameras), then depth.
  std::stable_sort(order.begin(), order.end(), [](const Camera* a, const Camera* b) {
    // A texture camera of depth 5 therefore renders before a screen camera of depth -1. Equal keys
    // keep their enable order because the sort is stable.
    bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
    if (ta != tb) return ta;
    return a->depth < b->depth;
  });
  for (Camera* c : order) RenderCamera(*c, light, stats);

  Draw2D& d2 = engine_.Service<Draw2D>();
  // Quads recorded in an earlier frame are not drawn again.
  if (d2.frame() == engine_.frameCount()) {
    stats.quads2d = static_cast<int>(d2.quads().size());
    if (backend_ && !d2.quads().empty()) backend_->Draw2D(d2.quads(), Screen::width(), Screen::height());
  }
  world_.lastFrame = std::move(stats);
}

bool RenderSystem::ReadScreen(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!backend_) {
    LogError("render", "no GPU: the screen cannot be read (the engine runs headless)");
    return false;
  }
  // The back buffer is undefined after presenting, so draw the current state once more.
  DrawAll();
  return backend_->ReadScreen(rgba, width, height);
}

bool RenderSystem::Screenshot(const std::filesystem::path& file) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!ReadScreen(rgba, w, h)) return false;
  return WritePng(file, rgba, w, h);
}

bool WritePng(const std::filesystem::path& file, const std::vector<uint8_t>& rgba, int width, int height) {
  // The cast makes the product a size_t, so large images do not overflow int. A 640 by 480 picture
  // needs 1,228,800 bytes; a longer buffer is accepted and its tail ignored.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    LogError("render", "cannot write {}: no pixels", file.string());
    return false;
  }
  // The error code keeps create_directories from throwing; a missing directory then shows up as a
  // failed write below.
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
    LogError("render", "cannot write the PNG file {}", file.string());
    return false;
  }
  return true;
}

}  // namespace zen
