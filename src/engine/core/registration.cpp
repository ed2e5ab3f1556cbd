// The core folder's registered types: the object model, the content asset kinds and the
// lifetime behaviour content puts on short-lived effects.
#include "engine/registration.h"

#include "engine/core/component.h"
#include "engine/core/data_asset.h"
#include "engine/core/destroy_after.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"
#include "engine/core/transform.h"

namespace zen {

void RegisterCoreTypes() {
  RegisterTypes<Component, Behaviour, Object, Asset, DataAsset, Template, SceneObject, Transform>();
  RegisterTypes<DestroyAfter>();
}

}  // namespace zen
