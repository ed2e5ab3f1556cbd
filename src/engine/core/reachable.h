// What a loaded scene may spawn: every template a field of one of its live objects names
// (directly or in a list), followed through the templates' own fields, each template once.
// The renderer walks their components after a load to make ahead what it would otherwise
// make at a first spawn, in the middle of play.
#pragma once
#include <any>
#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace zen {

class Engine;

// Calls `visit` with each component of each such template's hierarchy.
void ForEachTemplateComponent(Engine& engine, const std::function<void(Component&)>& visit);

// Calls `visit` with every non-null std::shared_ptr<T> the component's fields hold, as a
// value or as the elements of a list or array.
template <class T>
void ForEachFieldValue(Component& component, const std::function<void(const std::shared_ptr<T>&)>& visit) {
  const TypeInfo& type = component.GetType();
  const void* self = type.fromObject(&component);
  for (const auto& [owner, field] : type.AllFields()) {
    if (field->IsStatic() || !field->canRead) continue;
    const void* obj = type.Upcast(self, *owner);
    auto take = [&](const std::any& value) {
      if (auto* p = std::any_cast<std::shared_ptr<T>>(&value); p && *p) visit(*p);
    };
    if (field->kind == FieldKind::Value) {
      if (field->type == typeid(std::shared_ptr<T>) && field->get) take(field->get(obj));
    } else if (field->elementIsReference && field->size && field->getElement) {
      for (size_t i = 0, n = field->size(obj); i < n; ++i) take(field->getElement(obj, i));
    }
  }
}

}  // namespace zen
