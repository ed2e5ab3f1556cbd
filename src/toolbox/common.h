// Error types and registration helpers shared by the toolbox families.
#pragma once
#include <cxxabi.h>

#include <any>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "engine/core/reflection.h"

// A value that is not of the type asked for (a member read as the wrong type, a collection
// that cannot be indexed, a profile of another family).
class InvalidCastError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Misuse of an operation through one of its arguments; `paramName` names the argument.
class ArgumentError : public std::invalid_argument {
 public:
  ArgumentError(const std::string& message, std::string paramName)
      : std::invalid_argument(message), paramName_(std::move(paramName)) {}
  const std::string& paramName() const { return paramName_; }

 private:
  std::string paramName_;
};

namespace toolbox {

// The C++ spelling of a type ("ScriptableDB<PlanetsDB>"), used to name the constructed
// generic bases in the registry.
inline std::string CppName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && text ? std::string(text.get()) : std::string(type.name());
}

// Declares a public integer constant of the type being registered (such as a registry's
// `Load` marker): static, read-only and never part of the stored form.
inline void DeclareConstant(zen::TypeInfo& type, std::string name, int value) {
  zen::FieldInfo f;
  f.name = std::move(name);
  f.typeName = "int";
  f.type = typeid(int);
  f.owner = &type;
  f.flags = zen::kStatic | zen::kConstant | zen::kNotSerialized;
  f.canWrite = false;
  f.get = [value](const void*) -> std::any { return value; };
  type.fields.push_back(std::move(f));
}

}  // namespace toolbox
