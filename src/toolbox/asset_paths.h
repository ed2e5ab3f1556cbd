// Asset-path records: name one stored asset by its resource path (or file name), so that
// data assets can refer to assets loaded on demand instead of holding them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/data_asset.h"
#include "engine/core/template.h"

template <class T>
class AssetPathBase {
 public:
  enum class stringType : int32_t { ResourcePath = 0, FileName = 1 };

  std::string value;  // resource path or file name, according to myType
  stringType myType = stringType::ResourcePath;
  bool Exist = false;      // authoring: the asset was found
  std::shared_ptr<T> Obj;  // authoring: the asset itself; never read from content
  std::string fullPath;    // authoring: the asset's path in the project

  AssetPathBase() = default;
  explicit AssetPathBase(stringType type) : myType(type) {}
  virtual ~AssetPathBase() = default;

  const std::string& ToString() const { return value; }

  static const zen::TypeInfo& StaticType();
};

class AssetPath : public AssetPathBase<zen::Asset> {
  ZEN_RECORD_DERIVED(AssetPath, AssetPathBase<zen::Asset>)
 public:
  AssetPath() = default;
  explicit AssetPath(stringType type) : AssetPathBase(type) {}
};

class AssetPathTemplate : public AssetPathBase<zen::Template> {
  ZEN_RECORD_DERIVED(AssetPathTemplate, AssetPathBase<zen::Template>)
 public:
  AssetPathTemplate() = default;
  explicit AssetPathTemplate(stringType type) : AssetPathBase(type) {}
};

class AssetPathAudio : public AssetPathBase<zen::AudioClip> {
  ZEN_RECORD_DERIVED(AssetPathAudio, AssetPathBase<zen::AudioClip>)
 public:
  AssetPathAudio() = default;
  explicit AssetPathAudio(stringType type) : AssetPathBase(type) {}
};

// Scenes and text assets are held as any stored asset (the engine has no asset type for
// either); the path is what is read at run time.
class AssetPathScene : public AssetPathBase<zen::Asset> {
  ZEN_RECORD_DERIVED(AssetPathScene, AssetPathBase<zen::Asset>)
 public:
  AssetPathScene() = default;
  explicit AssetPathScene(stringType type) : AssetPathBase(type) {}
};

class AssetPathText : public AssetPathBase<zen::Asset> {
  ZEN_RECORD_DERIVED(AssetPathText, AssetPathBase<zen::Asset>)
 public:
  AssetPathText() = default;
  explicit AssetPathText(stringType type) : AssetPathBase(type) {}
};

template <class T>
const zen::TypeInfo& AssetPathBase<T>::StaticType() {
  static zen::TypeInfo& info = zen::RegisterType<AssetPathBase<T>>(
      ("AssetPathBase`1[" + T::StaticType().name + "]").c_str(), [](zen::TypeBuilder<AssetPathBase<T>>& t) {
        t.Field("value", &AssetPathBase::value);
        t.Field("myType", &AssetPathBase::myType);
        t.Field("Exist", &AssetPathBase::Exist);
        t.Field("Obj", &AssetPathBase::Obj, zen::kNotSerialized);
        t.Field("fullPath", &AssetPathBase::fullPath);
        t.Serializable().Generic("AssetPathBase`1", {&T::StaticType()});
      });
  return info;
}
