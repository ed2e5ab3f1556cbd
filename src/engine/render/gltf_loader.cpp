// glTF 2.0 meshes through tinygltf. glTF is right-handed; vertices are mirrored along z
// (and triangles re-wound) into the engine's left-handed space.
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/render/mesh.h"

namespace zen {
namespace {

// Reads accessor `index` as floats, `comps` per element (normalised integers allowed).
bool ReadFloats(const tinygltf::Model& m, int index, int comps, std::vector<float>& out, size_t& count) {
  // The accessor, its buffer view and its buffer are each range-checked before use, since these
  // numbers come straight from the file. An accessor with no buffer view carries -1 there and is
  // refused.
  if (index < 0 || index >= static_cast<int>(m.accessors.size())) return false;
  const auto& acc = m.accessors[index];
  if (acc.bufferView < 0 || acc.bufferView >= static_cast<int>(m.bufferViews.size())) return false;
  const auto& view = m.bufferViews[acc.bufferView];
  if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size())) return false;
  const auto& buf = m.buffers[view.buffer].data;
  const int have = tinygltf::GetNumComponentsInType(acc.type);
  const int csize = tinygltf::GetComponentSizeInBytes(acc.componentType);
  // A wider element is accepted and its extra components are skipped: asking for 2 of a VEC3 reads
  // x and y. A narrower one fails.
  if (have < comps || csize <= 0) return false;
  // A positive stride lets interleaved vertices be read in place. Otherwise elements are taken as
  // packed, 12 bytes apart for three floats.
  const size_t stride = acc.ByteStride(view) > 0 ? acc.ByteStride(view) : static_cast<size_t>(have * csize);
  const size_t start = view.byteOffset + acc.byteOffset;
  // The last element needs only its own bytes, not a whole stride: 10 float VEC3s from offset 12
  // at stride 32 need 12 + 32 * 9 + 12 = 312 bytes.
  if (acc.count > 0 && start + stride * (acc.count - 1) + have * csize > buf.size()) return false;
  count = acc.count;
  out.resize(count * comps);
  for (size_t i = 0; i < count; ++i)
    for (int c = 0; c < comps; ++c) {
      const unsigned char* p = buf.data() + start + i * stride + c * csize;
      float v = 0;
      switch (acc.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, p, 4); break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = *p / 255.0f; break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          uint16_t s;
          std::memcpy(&s, p, 2);
          v = s / 65535.0f;
          break;
        }
        // Other component types fail after out and count have been set, so a caller must go by the
        // return value and not by the size of the data.
        default: return false;
      }
      out[i * comps + c] = v;
    }
  return true;
}

// Widens indices to 32 bits. The caller must have checked index against the accessor list, as
// Primitive does; the values themselves are compared with the vertex count there too.
bool ReadIndices(const tinygltf::Model& m, int index, std::vector<uint32_t>& out) {
  const auto& acc = m.accessors[index];
  if (acc.bufferView < 0 || acc.bufferView >= static_cast<int>(m.bufferViews.size())) return false;
  const auto& view = m.bufferViews[acc.bufferView];
  if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size())) return false;
  const auto& buf = m.buffers[view.buffer].data;
  const int csize = tinygltf::GetComponentSizeInBytes(acc.componentType);
  if (csize <= 0) return false;
  const size_t stride = acc.ByteStride(view) > 0 ? acc.ByteStride(view) : static_cast<size_t>(csize);
  const size_t start = view.byteOffset + acc.byteOffset;
  if (acc.count > 0 && start + stride * (acc.count - 1) + csize > buf.size()) return false;
  out.resize(acc.count);
  for (size_t i = 0; i < acc.count; ++i) {
    const unsigned char* p = buf.data() + start + i * stride;
    uint32_t v = 0;
    if (csize == 1)
      v = *p;
    else if (csize == 2) {
      uint16_t s;
      std::memcpy(&s, p, 2);
      v = s;
    } else
      std::memcpy(&v, p, 4);
    out[i] = v;
  }
  return true;
}

Mat4 NodeMatrix(const tinygltf::Node& n) {
  if (n.matrix.size() == 16) {
    Mat4 m;
    // glTF and glm both store matrices column by column, so the 16 numbers are copied in order
    // without a transpose.
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[i]);
    return m;
  }
  Mat4 t(1), r(1), s(1);
  if (n.translation.size() == 3)
    t = glm::translate(Mat4(1), Vec3(n.translation[0], n.translation[1], n.translation[2]));
  // glTF stores a quaternion as x, y, z, w while the constructor takes w first, hence element 3
  // leads.
  if (n.rotation.size() == 4)
    r = glm::mat4_cast(Quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                            static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
  if (n.scale.size() == 3) s = glm::scale(Mat4(1), Vec3(n.scale[0], n.scale[1], n.scale[2]));
  // Scale applies first and translation last: with scale 2 and translation 5 along x, a point at 1
  // lands at 7, where the reverse order would give 12.
  return t * r * s;
}

// Walks the node tree and appends every triangle primitive it meets to one mesh, with node
// transforms baked into the vertices. It holds references only, so model, mesh and error must
// outlive it. A failure is just noted in error; the walk goes on, and LoadGltfMesh discards the
// mesh afterwards.
struct Appender {
  const tinygltf::Model& model;
  Mesh& mesh;
  std::string& error;

  void Primitive(const tinygltf::Primitive& prim, const Mat4& world) {
    // Points, lines, strips and fans are passed over without an error. A file made only of those
    // ends up rejected for holding no triangles.
    if (prim.mode != TINYGLTF_MODE_TRIANGLES) return;
    auto pos = prim.attributes.find("POSITION");
    if (pos == prim.attributes.end()) return;
    std::vector<float> p, n, uv, col;
    size_t count = 0, nc = 0, uc = 0, cc = 0;
    if (!ReadFloats(model, pos->second, 3, p, count)) {
      error = "bad POSITION accessor";
      return;
    }
    auto find = [&](const char* name) {
      auto it = prim.attributes.find(name);
      return it == prim.attributes.end() ? -1 : it->second;
    };
    // An optional attribute counts only if it can be read and has one entry per vertex. Otherwise
    // the vertices get a default (normal up, uv zero, the material's colour) and the mesh still
    // loads.
    bool hasN = find("NORMAL") >= 0 && ReadFloats(model, find("NORMAL"), 3, n, nc) && nc == count;
    bool hasUV = find("TEXCOORD_0") >= 0 && ReadFloats(model, find("TEXCOORD_0"), 2, uv, uc) && uc == count;
    int colAcc = find("COLOR_0");
    int colComps = colAcc >= 0 ? tinygltf::GetNumComponentsInType(model.accessors[colAcc].type) : 0;
    bool hasC =
        colAcc >= 0 && (colComps == 3 || colComps == 4) && ReadFloats(model, colAcc, colComps, col, cc) && cc == count;
    Color factor(1, 1, 1, 1);
    if (prim.material >= 0 && prim.material < static_cast<int>(model.materials.size())) {
      const auto& f = model.materials[prim.material].pbrMetallicRoughness.baseColorFactor;
      if (f.size() == 4) factor = Color(f[0], f[1], f[2], f[3]);
    }
    // The inverse transpose keeps normals perpendicular under uneven scale: with scale (2, 1, 1)
    // the normal (1, 1, 0) turns into (0.5, 1, 0) before it is normalised.
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(world)));
    // Indices in the file start at 0 for each primitive. After 24 vertices from earlier
    // primitives, this one's index 0 has to become 24.
    const uint32_t base = static_cast<uint32_t>(mesh.positions.size());
    for (size_t i = 0; i < count; ++i) {
      Vec3 wp = Vec3(world * Vec4(p[i * 3], p[i * 3 + 1], p[i * 3 + 2], 1));
      // The mirroring comes after the world transform, so node matrices can stay in glTF's
      // right-handed space.
      mesh.positions.push_back({wp.x, wp.y, -wp.z});
      Vec3 wn = hasN ? Normalized(normalMat * Vec3(n[i * 3], n[i * 3 + 1], n[i * 3 + 2])) : Vec3(0, 1, 0);
      mesh.normals.push_back({wn.x, wn.y, -wn.z});
      mesh.uvs.push_back(hasUV ? Vec2(uv[i * 2], uv[i * 2 + 1]) : Vec2(0));
      Color c = factor;
      // The vertex colour is multiplied by the material's factor; a colour without alpha counts as
      // opaque before that.
      if (hasC)
        c = Color(col[i * colComps] * factor.r, col[i * colComps + 1] * factor.g, col[i * colComps + 2] * factor.b,
                  (colComps == 4 ? col[i * colComps + 3] : 1.0f) * factor.a);
      mesh.colors.push_back(c);
    }
    std::vector<uint32_t> idx;
    if (prim.indices >= 0) {
      if (prim.indices >= static_cast<int>(model.accessors.size()) || !ReadIndices(model, prim.indices, idx)) {
        error = "bad index accessor";
        return;
      }
    } else {
      for (uint32_t i = 0; i < count; ++i) idx.push_back(i);
    }
    // Mirroring z turns the winding around; swap two corners to keep the front faces.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
      // Compared with this primitive's own count before base is added, since a larger index could
      // otherwise land on a vertex of another primitive. One or two indices left over at the end
      // never reach this loop body.
      if (idx[i] >= count || idx[i + 1] >= count || idx[i + 2] >= count) {
        error = "index out of range";
        return;
      }
      // With base 24 the triangle 0 1 2 is stored as 24 26 25.
      mesh.indices.insert(mesh.indices.end(), {base + idx[i], base + idx[i + 2], base + idx[i + 1]});
    }
  }

  void Node(int index, const Mat4& parent, int depth) {
    // The depth limit ends the recursion when a malformed file makes a node its own descendant.
    if (index < 0 || index >= static_cast<int>(model.nodes.size()) || depth > 64) return;
    const auto& node = model.nodes[index];
    Mat4 world = parent * NodeMatrix(node);
    if (node.mesh >= 0 && node.mesh < static_cast<int>(model.meshes.size()))
      for (const auto& prim : model.meshes[node.mesh].primitives) Primitive(prim, world);
    for (int child : node.children) Node(child, world, depth + 1);
  }
};

}  // namespace

std::shared_ptr<Mesh> LoadGltfMesh(const std::filesystem::path& file) {
  tinygltf::TinyGLTF loader;
  tinygltf::Model model;
  std::string err, warn;
  const bool binary = file.extension() == ".glb";
  bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, file.string())
                   : loader.LoadASCIIFromFile(&model, &err, &warn, file.string());
  if (!ok) {
    LogError("render", "cannot load glTF {}: {}", file.string(), err);
    return nullptr;
  }
  if (!warn.empty()) LogWarning("render", "glTF {}: {}", file.string(), warn);
  auto mesh = std::make_shared<Mesh>();
  mesh->SetName(file.stem().string());
  std::string error;
  Appender app{model, *mesh, error};
  if (!model.scenes.empty()) {
    // The file's default scene is used when its index is valid, else the first one.
    int scene =
        model.defaultScene >= 0 && model.defaultScene < static_cast<int>(model.scenes.size()) ? model.defaultScene : 0;
    for (int root : model.scenes[scene].nodes) app.Node(root, Mat4(1), 0);
  } else {
    // Without scenes there are no root nodes to start from, so each mesh is added once,
    // untransformed.
    for (const auto& m : model.meshes)
      for (const auto& prim : m.primitives) app.Primitive(prim, Mat4(1));
  }
  if (!error.empty()) {
    LogError("render", "glTF {}: {}", file.string(), error);
    return nullptr;
  }
  // Finish accepts a mesh without triangles, so an empty result has to be turned away here.
  if (mesh->indices.empty()) {
    LogError("render", "glTF {} holds no triangles", file.string());
    return nullptr;
  }
  mesh->Finish();
  return mesh;
}

}  // namespace zen
