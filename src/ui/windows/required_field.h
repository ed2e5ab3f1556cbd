// Authored references that a window uses without a presence test: an unassigned one is a
// null-reference error naming the window and the field, never a null access.
#pragma once
#include <string>

#include "engine/core/object.h"
#include "ui/windows/base/errors.h"

namespace Vantrel::UI::Windows {

template <class T>
T& Require(const zen::Ref<T>& ref, const char* window, const char* field) {
  if (T* target = ref.get()) return *target;
  throw Base::NullReferenceError(std::string(window) + "." + field + " is not assigned.");
}

}  // namespace Vantrel::UI::Windows
