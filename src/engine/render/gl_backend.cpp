// The OpenGL backend: programs, GPU copies of meshes and textures, render-texture
// framebuffers, camera passes, particles, the 2D pass and read-back.
#include "engine/render/gl_backend.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/platform/window.h"
#include "engine/render/batch2d.h"
#include "engine/render/gl_shaders.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texel_region.h"
#include "engine/render/texture.h"

namespace zen {
namespace {

struct RectHash {
  size_t operator()(const Rect& r) const {
    size_t h = 0;
    for (float f : {r.x, r.y, r.width, r.height}) h = h * 1000003u ^ std::hash<float>()(f);
    return h;
  }
};

struct GlTexture final : Texture::GpuState {
  std::shared_ptr<ContextToken> token;
  GLuint name = 0;
  uint64_t version = 0;
  bool opaque = false;  // every texel's alpha is 255
  // What the UV rects drawn from this version have in common; UI images draw the same few
  // rects (a sliced box's nine parts) every frame.
  std::unordered_map<Rect, TexelRegion, RectHash> regions;
  ~GlTexture() override {
    if (token && token->alive && name) glDeleteTextures(1, &name);
  }
};

// A render texture's GPU side. Its storage is allocated when a camera first draws into it
// (or it is read back): drivers may fill new storage at once, and a menu makes targets for
// previews that may never come into view. Until then an image shows it as transparent.
struct GlTarget final : Texture::GpuState {
  std::shared_ptr<ContextToken> token;
  GLuint fbo = 0, color = 0, depth = 0;
  bool allocated = false;
  bool failed = false;  // the driver refused it; logged once, never retried
  ~GlTarget() override {
    if (!token || !token->alive) return;
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteTextures(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
  }
};

struct GlMesh final : Mesh::GpuState {
  std::shared_ptr<ContextToken> token;
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei count = 0;
  uint64_t version = 0;
  ~GlMesh() override {
    if (!token || !token->alive) return;
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ebo);
  }
};

class Program {
 public:
  void Build(const char* vs, const char* fs, bool gles, const char* label) {
    const std::string header =
        gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    GLuint v = Compile(GL_VERTEX_SHADER, header + vs, label), f = Compile(GL_FRAGMENT_SHADER, header + fs, label);
    id_ = glCreateProgram();
    glAttachShader(id_, v);
    glAttachShader(id_, f);
    glLinkProgram(id_);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[2048] = {};
      glGetProgramInfoLog(id_, sizeof log, nullptr, log);
      throw std::runtime_error(std::string("render: cannot link the ") + label + " shaders: " + log);
    }
  }
  ~Program() {
    if (id_) glDeleteProgram(id_);
  }
  void Use() const { glUseProgram(id_); }
  GLint Loc(const char* name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    return locations_[name] = glGetUniformLocation(id_, name);
  }

 private:
  static GLuint Compile(GLenum type, const std::string& src, const char* label) {
    GLuint s = glCreateShader(type);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[2048] = {};
      glGetShaderInfoLog(s, sizeof log, nullptr, log);
      glDeleteShader(s);
      throw std::runtime_error(std::string("render: cannot compile the ") + label + " shader: " + log);
    }
    return s;
  }
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> locations_;
};

// A vertex buffer rewritten every frame, in place: its storage is only reallocated to
// grow, in powers of two. Handing the driver a new size with every upload makes it
// allocate fresh storage each time, and the sizes that come and go leave the heap in
// pieces it never gives back. Each use has its own buffer so their sizes do not alternate.
class StreamBuffer {
 public:
  void Create() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
  }
  void Destroy() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    vao_ = vbo_ = 0;
    capacity_ = 0;
  }
  // Binds the buffer with its vertex array and fills it with `bytes` of `data`.
  void Upload(const void* data, size_t bytes) {
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (bytes > capacity_) {
      size_t grown = capacity_ ? capacity_ : kMinBytes;
      while (grown < bytes) grown *= 2;
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(grown), nullptr, GL_STREAM_DRAW);
      capacity_ = grown;
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
  }

 private:
  static constexpr size_t kMinBytes = 64 * 1024;
  GLuint vao_ = 0, vbo_ = 0;
  size_t capacity_ = 0;
};

class GlBackend final : public RenderBackend {
 public:
  explicit GlBackend(WindowSystem& window) : window_(window), token_(window.context()) {
    mesh_.Build(shaders::kMeshVertex, shaders::kMeshFragment, window.isGles(), "mesh");
    quadsColor_.Build(shaders::k2DVertex, shaders::k2DColorFragment, window.isGles(), "2D colour");
    quadsTexture_.Build(shaders::k2DVertex, shaders::k2DTextureFragment, window.isGles(), "2D texture");
    quadsAlpha_.Build(shaders::k2DVertex, shaders::k2DAlphaFragment, window.isGles(), "2D glyph");
    quadsUntinted_.Build(shaders::k2DVertex, shaders::k2DUntintedFragment, window.isGles(), "2D untinted");
    quadsStream_.Create();
    particlesStream_.Create();
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string_view(driver) == "offscreen") framesInFlight_ = 0;
    CheckErrors("set-up");
  }
  ~GlBackend() override {
    if (!token_->alive) return;
    for (GLsync f : inFlight_) glDeleteSync(f);
    if (transparent_) glDeleteTextures(1, &transparent_);
    quadsStream_.Destroy();
    particlesStream_.Destroy();
  }

  bool CreateTarget(RenderTexture& rt) override {
    GLint maxTexture = 0, maxRenderbuffer = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
    const GLint limit = rt.depthBits() > 0 ? std::min(maxTexture, maxRenderbuffer) : maxTexture;
    if (rt.width() > limit || rt.height() > limit) {
      LogError("render", "render texture {}x{}: larger than the GPU's limit of {}", rt.width(), rt.height(), limit);
      return false;
    }
    auto t = std::make_unique<GlTarget>();
    t->token = token_;
    rt.gpu = std::move(t);
    return true;
  }

  bool Allocate(GlTarget& t, const RenderTexture& rt) {
    t.allocated = true;
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt.width(), rt.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    SetFilter(rt.filterLinear);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (rt.depthBits() > 0) {
      glGenRenderbuffers(1, &t.depth);
      glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
      glRenderbufferStorage(GL_RENDERBUFFER, rt.depthBits() == 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24,
                            rt.width(), rt.height());
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) {
      glViewport(0, 0, rt.width(), rt.height());
      glDisable(GL_SCISSOR_TEST);
      glDepthMask(GL_TRUE);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glClearColor(0, 0, 0, 0);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
      LogError("render", "render texture {}x{}: framebuffer incomplete (0x{:x})", rt.width(), rt.height(), status);
      t.failed = true;
      return false;
    }
    t.failed = !CheckErrors("render texture creation");
    return !t.failed;
  }

  void BeginFrame(int width, int height) override {
    frameErrors_ = 0;
    // The back buffer is undefined after a swap; frames without a screen camera (a menu
    // of UI only) must not show what was there before.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  void DrawCamera(const CameraView& view, const LightState& light, const std::vector<DrawItem>& items,
                  const std::vector<ParticleVertex>& particles) override {
    GLuint fbo = 0;
    if (view.target) {
      auto* t = Target(*view.target);
      if (!t) return;
      fbo = t->fbo;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, view.width, view.height);
    glDisable(GL_SCISSOR_TEST);
    GLbitfield clear = 0;
    if (view.clearColor) {
      glClearColor(view.background.r, view.background.g, view.background.b, view.background.a);
      clear |= GL_COLOR_BUFFER_BIT;
    }
    if (view.clearDepth) clear |= GL_DEPTH_BUFFER_BIT;
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (clear) glClear(clear);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // front faces wind clockwise in the engine's left-handed space
    const Mat4 viewProj = view.projection * view.view;
    mesh_.Use();
    glUniform3fv(mesh_.Loc("u_lightDir"), 1, &light.direction.x);
    Vec3 lc = Vec3(light.color.r, light.color.g, light.color.b) * light.intensity;
    glUniform3fv(mesh_.Loc("u_lightColor"), 1, &lc.x);
    glUniform3f(mesh_.Loc("u_ambient"), light.ambient.r, light.ambient.g, light.ambient.b);
    glUniform3fv(mesh_.Loc("u_cameraPos"), 1, &view.position.x);
    glUniform1i(mesh_.Loc("u_texture"), 0);

    std::vector<const DrawItem*> opaque, transparent;
    for (const auto& item : items) (item.material->transparent ? transparent : opaque).push_back(&item);
    auto distance = [&](const DrawItem* d) { return glm::length(Vec3(d->model[3]) - view.position); };
    std::stable_sort(transparent.begin(), transparent.end(),
                     [&](const DrawItem* a, const DrawItem* b) { return distance(a) > distance(b); });
    glDisable(GL_BLEND);
    for (const DrawItem* d : opaque) DrawMesh(*d, viewProj);
    if (!transparent.empty()) {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      for (const DrawItem* d : transparent) DrawMesh(*d, viewProj);
      glDepthMask(GL_TRUE);
    }
    if (!particles.empty()) DrawParticles(particles, viewProj);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    CheckErrors("camera pass");
  }

  void Draw2D(const std::vector<Quad2D>& quads, int w, int h) override {
    const Rect screen{0, 0, static_cast<float>(w), static_cast<float>(h)};
    // Gather first, then upload every vertex at once: rewriting one buffer between draws
    // makes a software rasteriser finish the pending draws before each rewrite.
    batcher_.Build(quads, screen, [this](Texture& t, const Rect& uv) { return RegionOf(t, uv); });
    const std::vector<Vertex2D>& verts = batcher_.vertices();
    if (batcher_.batches().empty()) return;

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (Program* p : {&quadsColor_, &quadsTexture_, &quadsAlpha_, &quadsUntinted_}) {
      p->Use();
      glUniform2f(p->Loc("u_screen"), static_cast<float>(w), static_cast<float>(h));
      glUniform1i(p->Loc("u_texture"), 0);
    }
    quadsStream_.Upload(verts.data(), verts.size() * sizeof(Vertex2D));
    const GLsizei stride = sizeof(Vertex2D);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    glDisableVertexAttribArray(3);
    for (const Batch2D& b : batcher_.batches()) DrawBatch(b);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    CheckErrors("2D pass");
  }

  bool ReadScreen(std::vector<uint8_t>& rgba, int& width, int& height) override {
    int dw = 0, dh = 0;
    window_.DrawableSize(dw, dh);
    width = dw;
    height = dh;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ReadPixels(width, height, rgba)) return false;
    // What the window shows is opaque, whatever alpha the passes left behind.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return CheckErrors("screen read-back");
  }

  bool ReadTarget(RenderTexture& rt, std::vector<uint8_t>& rgba) override {
    auto* t = Target(rt);
    if (!t) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
    bool ok = ReadPixels(rt.width(), rt.height(), rgba);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok && CheckErrors("render texture read-back");
  }

  // A window's swap waits for the display, but the offscreen driver's never waits for the
  // software rasteriser, so queued frames and the memory they hold would pile up: there
  // each frame is finished before the next starts (which also keeps offscreen timings
  // honest); elsewhere at most two frames are in flight.
  void Present() override {
    window_.SwapBuffers();
    if (GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)) {
      inFlight_.push_back(fence);
    } else {
      CheckErrors("frame fence");
    }
    while (inFlight_.size() > framesInFlight_) {
      GLsync oldest = inFlight_.front();
      inFlight_.pop_front();
      if (glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, kFenceTimeoutNs) == GL_WAIT_FAILED)
        CheckErrors("waiting for a frame");
      glDeleteSync(oldest);
    }
  }

  void Prepare(const DrawItem& item) override {
    if (item.mesh && !item.mesh->indices.empty()) Upload(*item.mesh);
    if (auto tex = item.material->ResolveTexture("_MainTex", item.block)) {
      bool alphaOnly = false;
      Bind(*tex, alphaOnly);
      glBindTexture(GL_TEXTURE_2D, 0);
    }
    glBindVertexArray(0);
    CheckErrors("preparing a mesh");
  }

  void PrepareParticles() override { BuildParticles(); }

  uint64_t uploads() const override { return uploads_; }

 private:
  static bool ReadPixels(int w, int h, std::vector<uint8_t>& rgba) {
    if (w <= 0 || h <= 0) return false;
    rgba.resize(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL reads bottom row first; images are stored top row first.
    std::vector<uint8_t> row(static_cast<size_t>(w) * 4);
    for (int y = 0; y < h / 2; ++y) {
      uint8_t* a = &rgba[static_cast<size_t>(y) * w * 4];
      uint8_t* b = &rgba[static_cast<size_t>(h - 1 - y) * w * 4];
      std::memcpy(row.data(), a, row.size());
      std::memcpy(a, b, row.size());
      std::memcpy(b, row.data(), row.size());
    }
    return true;
  }

  static void SetFilter(bool linear) {
    GLint f = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }

  bool Current(const std::shared_ptr<ContextToken>& t) const { return t == token_; }

  // `rt`'s target once it has storage on this context (a camera drew into it, or a read-back
  // made it transparent); null before. Never allocates.
  const GlTarget* Drawn(const RenderTexture& rt) const {
    auto* t = dynamic_cast<const GlTarget*>(rt.gpu.get());
    return t && Current(t->token) && t->allocated && !t->failed ? t : nullptr;
  }

  // `rt`'s target with its storage, or null when the GPU has none for it. Allocating
  // changes the framebuffer binding and viewport, so only a pass's start may ask.
  GlTarget* Target(RenderTexture& rt) {
    auto* t = dynamic_cast<GlTarget*>(rt.gpu.get());
    if (!t || !Current(t->token)) {
      rt.gpu.reset();
      if (!CreateTarget(rt)) return nullptr;
      t = static_cast<GlTarget*>(rt.gpu.get());
    }
    if (t->failed || (!t->allocated && !Allocate(*t, rt))) return nullptr;
    return t;
  }

  // Binds `tex` to unit 0; returns whether its rows run bottom-up (render textures).
  bool Bind(Texture& tex, bool& alphaOnly) {
    alphaOnly = false;
    if (auto* rt = dynamic_cast<RenderTexture*>(&tex)) {
      // Until a camera draws into it a target shows what it was made as: transparent.
      const GlTarget* t = Drawn(*rt);
      glBindTexture(GL_TEXTURE_2D, t ? t->color : Transparent());
      return true;
    }
    auto& t2 = static_cast<Texture2D&>(tex);
    auto* g = dynamic_cast<GlTexture*>(t2.gpu.get());
    if (!g || !Current(g->token)) {
      auto fresh = std::make_unique<GlTexture>();
      fresh->token = token_;
      glGenTextures(1, &fresh->name);
      g = fresh.get();
      t2.gpu = std::move(fresh);
    }
    glBindTexture(GL_TEXTURE_2D, g->name);
    if (g->version != t2.version()) {
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      const bool rgba = t2.format() == TextureFormat::RGBA8;
      glTexImage2D(GL_TEXTURE_2D, 0, rgba ? GL_RGBA8 : GL_R8, t2.width(), t2.height(), 0, rgba ? GL_RGBA : GL_RED,
                   GL_UNSIGNED_BYTE, t2.pixels().data());
      SetFilter(t2.filterLinear);
      ++uploads_;
      g->version = t2.version();
      g->opaque = rgba && AllOpaque(t2.pixels());
      g->regions.clear();
    }
    alphaOnly = t2.format() == TextureFormat::A8;
    return false;
  }

  GlMesh* Upload(const Mesh& constMesh) {
    auto& mesh = const_cast<Mesh&>(constMesh);  // the GPU copy is a cache of the mesh
    auto* g = dynamic_cast<GlMesh*>(mesh.gpu.get());
    if (g && Current(g->token) && g->version == mesh.version()) return g;
    if (!g || !Current(g->token)) {
      auto fresh = std::make_unique<GlMesh>();
      fresh->token = token_;
      glGenVertexArrays(1, &fresh->vao);
      glGenBuffers(1, &fresh->vbo);
      glGenBuffers(1, &fresh->ebo);
      g = fresh.get();
      mesh.gpu = std::move(fresh);
    }
    const size_t n = mesh.positions.size();
    std::vector<float> data;
    data.reserve(n * 12);
    for (size_t i = 0; i < n; ++i) {
      const Vec3& p = mesh.positions[i];
      const Vec3 nn = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
      const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color();
      const Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0);
      data.insert(data.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, c.r, c.g, c.b, c.a, uv.x, uv.y});
    }
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    glBufferData(GL_ARRAY_BUFFER, data.size() * sizeof(float), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.size() * 4, mesh.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = 12 * sizeof(float);
    const int sizes[4] = {3, 3, 4, 2};
    size_t offset = 0;
    for (GLuint a = 0; a < 4; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
      offset += sizes[a];
    }
    g->count = static_cast<GLsizei>(mesh.indices.size());
    g->version = mesh.version();
    ++uploads_;
    return g;
  }

  void DrawMesh(const DrawItem& d, const Mat4& viewProj) {
    GlMesh* g = Upload(*d.mesh);
    const Material& m = *d.material;
    const Mat4 mvp = viewProj * d.model;
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(d.model)));
    glUniformMatrix4fv(mesh_.Loc("u_mvp"), 1, GL_FALSE, &mvp[0][0]);
    glUniformMatrix4fv(mesh_.Loc("u_model"), 1, GL_FALSE, &d.model[0][0]);
    glUniformMatrix3fv(mesh_.Loc("u_normalMatrix"), 1, GL_FALSE, &normalMatrix[0][0]);
    const Vec4 color = m.ResolveColor("_Color", d.block).ToVec4();
    const Vec4 emission = m.ResolveColor("_EmissionColor", d.block).ToVec4();
    const Vec4 st = m.ResolveVector("_MainTex_ST", d.block);
    glUniform4fv(mesh_.Loc("u_color"), 1, &color.x);
    glUniform4fv(mesh_.Loc("u_emission"), 1, &emission.x);
    glUniform4fv(mesh_.Loc("u_texST"), 1, &st.x);
    const Vec4 rim = m.ResolveColor("_RimColor", d.block).ToVec4();
    glUniform4fv(mesh_.Loc("u_rim"), 1, &rim.x);
    glUniform1f(mesh_.Loc("u_rimPower"), m.ResolveFloat("_RimPower", d.block));
    glUniform1i(mesh_.Loc("u_lit"), m.lit ? 1 : 0);
    auto tex = m.ResolveTexture("_MainTex", d.block);
    bool alphaOnly = false, flip = false;
    if (tex) flip = Bind(*tex, alphaOnly);
    glUniform1i(mesh_.Loc("u_useTexture"), tex ? 1 : 0);
    glUniform1i(mesh_.Loc("u_flipV"), flip ? 1 : 0);
    if (m.doubleSided)
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
    glBindVertexArray(g->vao);
    glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
  }

  // Built on first use (or when a scene with particles is prepared): the menu shows no
  // particles, and start-up waits for every build.
  bool BuildParticles() {
    if (!particlesTried_) {
      particlesTried_ = true;
      try {
        particles_.Build(shaders::kParticleVertex, shaders::kParticleFragment, window_.isGles(), "particle");
        particlesBuilt_ = true;
      } catch (const std::exception& e) {
        LogError("render", "{}; particles are not drawn", e.what());
      }
    }
    return particlesBuilt_;
  }

  void DrawParticles(const std::vector<ParticleVertex>& verts, const Mat4& viewProj) {
    if (!BuildParticles()) return;
    particles_.Use();
    glUniformMatrix4fv(particles_.Loc("u_viewProjection"), 1, GL_FALSE, &viewProj[0][0]);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    particlesStream_.Upload(verts.data(), verts.size() * sizeof(ParticleVertex));
    const GLsizei stride = sizeof(ParticleVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ParticleVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleVertex, corner)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
    glDisableVertexAttribArray(3);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
    glDepthMask(GL_TRUE);
    mesh_.Use();
  }

  static bool AllOpaque(const std::vector<uint8_t>& rgba) {
    for (size_t k = 3; k < rgba.size(); k += 4)
      if (rgba[k] != 255) return false;
    return true;
  }

  // A software rasteriser pays per pixel for sampling and for blending (which reads the
  // destination), and drops what an opaque quad hides beneath it only when that quad is
  // drawn without blending: the batcher draws what the texels allow more cheaply.
  TexelRegion RegionOf(Texture& tex, const Rect& uv) {
    if (auto* rt = dynamic_cast<RenderTexture*>(&tex)) {
      // A target no camera has drawn into yet shows as transparent: nothing to draw.
      TexelRegion region;
      region.visible = Drawn(*rt) != nullptr;
      return region;
    }
    auto& t2 = static_cast<Texture2D&>(tex);
    auto* g = dynamic_cast<GlTexture*>(t2.gpu.get());
    if (!g || !Current(g->token) || g->version != t2.version()) {
      bool alphaOnly = false;
      Bind(t2, alphaOnly);  // uploads, which also forgets the regions of the old pixels
      g = static_cast<GlTexture*>(t2.gpu.get());
    }
    if (auto it = g->regions.find(uv); it != g->regions.end()) return it->second;
    // Images whose UV rect moves every frame would grow the map without end.
    if (g->regions.size() >= kRegionsPerTexture) g->regions.clear();
    return g->regions.emplace(uv, InspectTexels(t2, uv)).first->second;
  }

  void DrawBatch(const Batch2D& b) {
    if (b.clipped) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(static_cast<GLint>(b.clip.x), static_cast<GLint>(b.clip.y),
                static_cast<GLsizei>(std::max(0.0f, b.clip.width)),
                static_cast<GLsizei>(std::max(0.0f, b.clip.height)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    if (b.opaque)
      glDisable(GL_BLEND);
    else
      glEnable(GL_BLEND);
    Program* program = &quadsColor_;
    if (b.texture) {
      bool alphaOnly = false;
      Bind(*b.texture, alphaOnly);
      program = alphaOnly ? &quadsAlpha_ : b.untinted ? &quadsUntinted_ : &quadsTexture_;
    }
    program->Use();
    glDrawArrays(GL_TRIANGLES, b.firstVertex, b.count);
  }

  // One transparent texel, bound in place of a render texture no camera has drawn yet.
  GLuint Transparent() {
    if (!transparent_) {
      const uint8_t texel[4] = {0, 0, 0, 0};
      glGenTextures(1, &transparent_);
      glBindTexture(GL_TEXTURE_2D, transparent_);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
      SetFilter(false);
    }
    return transparent_;
  }

  bool CheckErrors(const char* where) {
    bool ok = true;
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
      ok = false;
      if (frameErrors_++ < 8) LogError("render", "GL error 0x{:x} in the {}", e, where);
    }
    return ok;
  }

  WindowSystem& window_;
  std::shared_ptr<ContextToken> token_;
  Program mesh_, particles_, quadsColor_, quadsTexture_, quadsAlpha_, quadsUntinted_;
  bool particlesTried_ = false, particlesBuilt_ = false;
  uint64_t uploads_ = 0;
  GLuint transparent_ = 0;
  Batcher2D batcher_;
  StreamBuffer quadsStream_, particlesStream_;
  int frameErrors_ = 0;
  static constexpr size_t kRegionsPerTexture = 4096;
  static constexpr GLuint64 kFenceTimeoutNs = 2'000'000'000;
  std::deque<GLsync> inFlight_;
  size_t framesInFlight_ = 2;
};

}  // namespace

std::unique_ptr<RenderBackend> MakeGlBackend(WindowSystem& window) { return std::make_unique<GlBackend>(window); }

}  // namespace zen
