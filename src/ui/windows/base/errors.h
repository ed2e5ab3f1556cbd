// The failures the window framework raises for misuse; they propagate to the caller.
#pragma once
#include <stdexcept>
#include <string>

namespace Vantrel::UI::Windows::Base {

// Something that must be present is empty (an unset window object, an unknown window type).
class NullReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An argument that is not acceptable.
class ArgumentError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// An argument that must not be empty; names the parameter.
class ArgumentNullError : public ArgumentError {
 public:
  explicit ArgumentNullError(std::string paramName)
      : ArgumentError("Value cannot be null. (Parameter '" + paramName + "')"), paramName_(std::move(paramName)) {}
  const std::string& paramName() const { return paramName_; }

 private:
  std::string paramName_;
};

// A value of the wrong type (an IWindow that is not a WindowBase).
class InvalidCastError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace Vantrel::UI::Windows::Base
