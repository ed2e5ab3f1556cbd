// Data assets: stored data objects loaded by resource path (JSON files with a "type").
// The engine calls OnAfterDeserialize after reading the stored fields, then OnEnable;
// OnBeforeSerialize runs before the asset is written back to its stored form.
#pragma once
#include <string>

#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace zen {

// Anything Resources hands out: data assets, templates, meshes, clips, textures.
class Asset : public Object {
  ZEN_OBJECT(Asset, Object)
 public:
  const std::string& resourcePath() const { return resourcePath_; }
  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }

 private:
  friend class Resources;
  std::string resourcePath_;
  std::string name_;
};

class DataAsset : public Asset {
  ZEN_OBJECT(DataAsset, Asset)
 public:
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnBeforeSerialize() {}
  virtual void OnAfterDeserialize() {}
};

// Writes a data asset's stored fields as JSON (OnBeforeSerialize first) and reads them
// back (OnAfterDeserialize after); the form of the asset files.
Json SerializeAsset(DataAsset& asset);
void DeserializeAsset(DataAsset& asset, const Json& json, const std::string& file = "<memory>");

}  // namespace zen
