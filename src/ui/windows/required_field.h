// Authored references that a window uses without a presence test, and the loaded save file:
// one that is missing is a null-reference error naming it, never a null access.
#pragma once
#include <string>

#include "engine/core/object.h"
#include "save/save_file.h"
#include "ui/windows/base/errors.h"

namespace Vantrel::UI::Windows {

template <class T>
T& Require(const zen::Ref<T>& ref, const char* window, const char* field) {
  if (T* target = ref.get()) return *target;
  throw Base::NullReferenceError(std::string(window) + "." + field + " is not assigned.");
}

inline Save::SaveFile& RequireSaveFile() {
  if (Save::SaveFile* save = Save::SaveFile::Data()) return *save;
  throw Base::NullReferenceError("SaveFile.Data is not loaded.");
}

}  // namespace Vantrel::UI::Windows
