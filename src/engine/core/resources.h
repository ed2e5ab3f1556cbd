// Loading stored assets by resource path ("_Zenthos/EnergySphere", "AudioConfiguration").
// A path names a file under an assets root without its extension; JSON files hold
// templates (an object hierarchy) or data assets (an object with a "type"); other
// extensions are served by loaders that the render and audio layers register. Paths that
// would leave the assets folders are refused. Loaded assets are cached per engine.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/data_asset.h"

namespace zen {

class Template;

// Content files (scenes, templates, data assets) may nest objects and arrays this deep; a
// deeper file is refused as broken. Authored content stays far below it (a scene object
// with its children array takes two levels).
inline constexpr size_t kMaxContentDepth = 64;
// Reads the JSON of a content file; every failure is a ContentError naming the file, the
// line and the member being read.
Json ParseContentText(std::string_view text, const std::string& file);
Json ParseContentFile(const std::filesystem::path& file);
// A data asset (an object with a "type") or else a template, read from a content file's JSON.
std::shared_ptr<Asset> AssetFromJson(const Json& json, const std::string& file);
class Engine;
class SceneObject;
// Builds the objects of a scene file's JSON in `engine`'s active scene; gives the roots.
// Every content error throws while the objects are read, before `beforeCreate` runs and
// before any object reaches the engine, so a caller can keep what it has until then.
std::vector<SceneObject*> InstantiateSceneJson(Engine& engine, const Json& json, const std::string& file,
                                               const std::function<void()>& beforeCreate = {});

class Resources {
 public:
  // Loads (or returns the cached) asset at `path`; null when no file exists there.
  // A file that exists but is broken, or an asset of another type, throws ContentError.
  static std::shared_ptr<Asset> Load(std::string_view path, const TypeInfo& type);
  template <class T>
  static std::shared_ptr<T> Load(std::string_view path) {
    return std::static_pointer_cast<T>(Load(path, T::StaticType()));
  }
  // Completes on a later frame (the next one) with the asset or null.
  static void LoadAsync(std::string_view path, const TypeInfo& type, std::function<void(std::shared_ptr<Asset>)> done);
  template <class T>
  static void LoadAsync(std::string_view path, std::function<void(std::shared_ptr<T>)> done) {
    LoadAsync(path, T::StaticType(),
              [done = std::move(done)](std::shared_ptr<Asset> a) { done(std::static_pointer_cast<T>(a)); });
  }

  // The file behind a resource path with one of `extensions` (".json", ".wav", ...), or
  // nothing. Throws std::invalid_argument for a path that leaves the assets folders.
  static std::optional<std::filesystem::path> Locate(std::string_view path, const std::vector<std::string>& extensions);
  // `relative` under one assets root when it is a file there that does not resolve (through
  // links) outside that root.
  static std::optional<std::filesystem::path> LocateIn(const std::filesystem::path& root, const std::string& relative);
  // Rejects absolute paths, ".." segments, backslashes and empty segments.
  static bool IsSafePath(std::string_view path);

  // Loaders for non-JSON files: `type` (or a derived type) is made from files with these
  // extensions.
  using Loader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file)>;
  static void RegisterLoader(const TypeInfo& type, std::vector<std::string> extensions, Loader loader);

  static void ClearCache();
};

}  // namespace zen
