// Resource paths, the per-engine asset cache and the loaders for stored assets.
#include "engine/core/resources.h"

#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace zen {

namespace {
// One registered loader. It is tried for requests of `type`, its bases and its derived types, with
// `extensions` in the order given.
struct LoaderEntry {
  const TypeInfo* type;
  std::vector<std::string> extensions;
  Resources::Loader load;
};
// The list is built on first call, so a loader can be registered during static initialisation. It
// is shared by the whole process, while the asset cache belongs to one engine.
std::vector<LoaderEntry>& Loaders() {
  static std::vector<LoaderEntry> loaders;
  return loaders;
}
// Keyed by resource path alone, without the type: one path gives one shared asset whatever type is
// asked for, so Load has to check the type on a hit too.
struct ResourceCache {
  std::unordered_map<std::string, std::shared_ptr<Asset>> assets;
};

}  // namespace

std::shared_ptr<Asset> AssetFromJson(const Json& json, const std::string& file) {
  if (json.is_object() && json.contains("type")) {
    if (!json["type"].is_string()) throw ContentError(file + ": field 'type' must be a type name");
    std::string typeName = json["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Get().Find(typeName);
    if (!type) throw ContentError(file + ": unknown data asset type '" + typeName + "'");
    // The cast below is unchecked, so a type that does not derive from DataAsset has to be refused
    // here.
    if (!type->createAsset || !type->IsA(DataAsset::StaticType()))
      throw ContentError(file + ": '" + typeName + "' is not a data asset type");
    auto asset = std::static_pointer_cast<DataAsset>(type->createAsset());
    DeserializeAsset(*asset, json, file);
    return asset;
  }
  return Template::FromJson(json, file);
}

// Looks at the text only and never touches the disk; links are dealt with in LocateIn.
bool Resources::IsSafePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos || path.find(':') != std::string_view::npos)
    return false;
  size_t start = 0;
  // `<=` gives a trailing slash one more pass: for "a/" the second round starts at 2, the size,
  // finds an empty segment and refuses the path.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    std::string_view seg = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (seg.empty() || seg == "." || seg == "..") return false;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return true;
}

std::optional<std::filesystem::path> Resources::Locate(std::string_view path,
                                                       const std::vector<std::string>& extensions) {
  if (!IsSafePath(path))
    throw std::invalid_argument("resource path '" + std::string(path) + "' leaves the assets folder or is malformed");
  // Roots are the outer loop, so an earlier root wins with any of its extensions before a later
  // root is looked at.
  for (auto& root : Engine::Current().config().assetRoots)
    for (auto& ext : extensions)
      if (auto file = LocateIn(root, std::string(path) + ext)) return file;
  return std::nullopt;
}

std::optional<std::filesystem::path> Resources::LocateIn(const std::filesystem::path& root,
                                                         const std::string& relative) {
  namespace fs = std::filesystem;
  fs::path candidate = root / relative;
  std::error_code ec;
  if (!fs::is_regular_file(candidate, ec)) return std::nullopt;
  // A link inside the assets must not lead outside them either.
  fs::path real = fs::weakly_canonical(candidate, ec);
  if (ec) return std::nullopt;
  fs::path base = fs::weakly_canonical(root, ec);
  if (ec) return std::nullopt;
  // Compared by path component, not by string prefix. With base /d/assets, a file resolving to
  // /d/assets2/x.json gives "../assets2/x.json" and is refused. Both sides must be resolved first
  // for this to hold.
  auto rel = real.lexically_relative(base);
  if (rel.empty() || *rel.begin() == "..") {
    LogWarning("resources", "refusing '{}': it resolves outside the assets folder", candidate.string());
    return std::nullopt;
  }
  return candidate;
}

std::shared_ptr<Asset> Resources::Load(std::string_view path, const TypeInfo& type) {
  auto& cache = Engine::Current().Service<ResourceCache>();
  std::string key(path);
  std::shared_ptr<Asset> asset;
  if (auto it = cache.assets.find(key); it != cache.assets.end()) {
    asset = it->second;
  } else {
    // A request for plain Asset also tries JSON first; the loaders run only when no JSON file was
    // found.
    bool jsonType =
        type.IsA(DataAsset::StaticType()) || type.IsA(Template::StaticType()) || &type == &Asset::StaticType();
    std::filesystem::path source;
    if (jsonType) {
      if (auto file = Locate(path, {".json"})) {
        source = *file;
        asset = AssetFromJson(ParseContentFile(*file), file->string());
      }
    }
    if (!asset) {
      for (auto& loader : Loaders()) {
        // Matches both ways: a loader of a derived type can serve a request for its base, and a
        // loader of a base type may produce the derived one. The check at the end decides whether
        // the result fits.
        if (!loader.type->IsA(type) && !type.IsA(*loader.type)) continue;
        if (auto file = Locate(path, loader.extensions)) {
          source = *file;
          asset = loader.load(*file);
          if (asset) break;
        }
      }
    }
    // A miss is not cached, so a file added later is found by the next call.
    if (!asset) return nullptr;
    asset->resourcePath_ = key;
    if (asset->name_.empty()) {
      size_t slash = key.rfind('/');
      asset->name_ = slash == std::string::npos ? key : key.substr(slash + 1);
    }
    // An asset whose enable step fails is dropped again, or later loads would hand out the
    // half-built asset. Content errors it raises get the file's name in front.
    cache.assets[key] = asset;
    if (auto* data = dynamic_cast<DataAsset*>(asset.get())) {
      try {
        data->OnEnable();
      } catch (const ContentError& e) {
        // Erased by key because OnEnable may load other assets, and an insertion can invalidate a
        // kept iterator.
        cache.assets.erase(key);
        throw ContentError(source.string() + ": " + e.what());
      } catch (...) {
        cache.assets.erase(key);
        throw;
      }
    }
  }
  // Covers cached and new assets alike, and makes the static cast in the typed Load valid. On a
  // mismatch the asset stays cached for a request with the right type.
  if (!asset->GetType().IsA(type))
    throw ContentError("asset '" + key + "' is a " + asset->GetType().name + ", not a " + type.name);
  return asset;
}

void Resources::LoadAsync(std::string_view path, const TypeInfo& type,
                          std::function<void(std::shared_ptr<Asset>)> done) {
  // The callback runs after this call has returned, when the caller's string view may be dead, so
  // it keeps a copy. The type is held by address and must outlive the callback.
  std::string key(path);
  const TypeInfo* wanted = &type;
  Engine::Current().Post([key, wanted, done = std::move(done)] {
    std::shared_ptr<Asset> asset;
    // A failed load is logged and still reaches `done`, as null.
    try {
      asset = Load(key, *wanted);
    } catch (const std::exception& e) {
      LogError("resources", "loading '{}' failed: {}", key, e.what());
    }
    if (done) done(asset);
  });
}

void Resources::RegisterLoader(const TypeInfo& type, std::vector<std::string> extensions, Loader loader) {
  Loaders().push_back({&type, std::move(extensions), std::move(loader)});
}

// Assets held elsewhere stay alive, but the next Load of their path makes a separate object.
void Resources::ClearCache() { Engine::Current().Service<ResourceCache>().assets.clear(); }

std::shared_ptr<Object> detail::ReadAsset(const Json& j, const TypeInfo& target, ReadContext& ctx) {
  // JSON null and an empty path both mean "no asset"; a path that finds nothing is an error
  // instead.
  if (j.is_null()) return nullptr;
  if (!j.is_string()) WrongJson(ctx, "a resource path", j);
  std::string path = j.get<std::string>();
  if (path.empty()) return nullptr;
  std::shared_ptr<Asset> asset;
  try {
    asset = Resources::Load(path, target);
  } catch (const ContentError& e) {
    ctx.Fail(std::string("while loading '") + path + "': " + e.what());
  } catch (const std::invalid_argument& e) {
    ctx.Fail(e.what());
  }
  if (!asset) ctx.Fail("no " + target.name + " at resource path '" + path + "'");
  return asset;
}

Json detail::WriteAsset(const Object* asset) {
  auto* a = dynamic_cast<const Asset*>(asset);
  // An asset without a resource path, such as one made at run time, is written as null, so the
  // reference does not survive a round trip.
  if (!a || a->resourcePath().empty()) return nullptr;
  return a->resourcePath();
}

// ---- data assets ---------------------------------------------------------------------------------
Json SerializeAsset(DataAsset& asset) {
  asset.OnBeforeSerialize();
  const TypeInfo& type = asset.GetType();
  WriteContext ctx;
  Json j = WriteRecord(type, type.fromObject(&asset), ctx);
  // Set after the record is written, so it replaces any field of the same name; AssetFromJson
  // picks the class by it.
  j["type"] = type.name;
  return j;
}

void DeserializeAsset(DataAsset& asset, const Json& json, const std::string& file) {
  const TypeInfo& type = asset.GetType();
  ReadContext ctx;
  ctx.file = file;
  ctx.objectPath = type.name;
  // Works on a copy because "type" selects the class and is taken out before the fields are read.
  Json fields = json;
  if (fields.is_object()) fields.erase("type");
  ReadRecord(type, type.fromObject(&asset), fields, ctx);
  try {
    asset.OnAfterDeserialize();
  } catch (const ContentError& e) {
    throw ContentError(file + ": " + e.what());
  }
}

ZEN_REGISTER(Asset, "Asset") {}
ZEN_REGISTER(DataAsset, "DataAsset") {}
ZEN_REGISTER(Template, "Template") {}

}  // namespace zen
