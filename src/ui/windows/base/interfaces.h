// The three interfaces of the window framework: a window, the registry of a scene's windows
// and the controller that opens them and keeps the history. Argument lists are ordered lists
// of type-erased values.
#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace Vantrel::UI::Windows::Base {

using WindowArgs = std::vector<std::any>;

// Builds an argument list: Args(levelData) or Args().
template <class... A>
WindowArgs Args(A&&... values) {
  WindowArgs out;
  out.reserve(sizeof...(A));
  (out.emplace_back(std::forward<A>(values)), ...);
  return out;
}

// The dotted, namespace-qualified name of `type` from the reflection registry
// ("Vantrel.UI.Windows.SettingsWindow"); unregistered types get their C++ name with dots.
std::string DottedTypeName(const std::type_info& type);
template <class T>
std::string DottedTypeName() {
  return DottedTypeName(typeid(T));
}

class IWindow {
  ZEN_RECORD(IWindow)
 public:
  using SubscriptionId = uint64_t;
  using OpenCallback = std::function<void(const WindowArgs&)>;
  using CloseCallback = std::function<void()>;

  virtual ~IWindow() = default;
  virtual SubscriptionId SubscribeOnOpen(OpenCallback callback) = 0;
  virtual void UnsubscribeOnOpen(SubscriptionId id) = 0;
  virtual SubscriptionId SubscribeOnClose(CloseCallback callback) = 0;
  virtual void UnsubscribeOnClose(SubscriptionId id) = 0;
  virtual void Open(const WindowArgs& args) = 0;
  virtual void Close() = 0;
};

// A weak handle to a window: empty once a window that is an engine object is destroyed.
class WindowRef {
 public:
  WindowRef() = default;
  WindowRef(IWindow* window);
  IWindow* get() const { return window_ && (!life_ || life_->alive) ? window_ : nullptr; }
  IWindow* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  IWindow* window_ = nullptr;
  std::shared_ptr<zen::Lifetime> life_;
};

class IWindowsContainer {
  ZEN_RECORD(IWindowsContainer)
 public:
  virtual ~IWindowsContainer() = default;
  // The registered windows in registration order (destroyed ones are left out). The
  // pointers are valid for the current call only.
  virtual std::vector<IWindow*> Windows() const = 0;
  virtual void AddWindow(IWindow* window) = 0;
  virtual void RemoveWindow(IWindow* window) = 0;
};

class IWindowsController {
  ZEN_RECORD(IWindowsController)
 public:
  using SubscriptionId = uint64_t;
  using WindowOpenCallback = std::function<void(IWindow& window, const WindowArgs& args)>;

  virtual ~IWindowsController() = default;
  // The current window; null when there is none.
  virtual IWindow* Current() const = 0;
  virtual SubscriptionId SubscribeOnWindowOpen(WindowOpenCallback callback) = 0;
  virtual void UnsubscribeOnWindowOpen(SubscriptionId id) = 0;
  // Opens the first registered window whose concrete type is exactly T.
  template <class T>
  void Open(const WindowArgs& args = {}) {
    OpenExactType(typeid(T), DottedTypeName<T>(), args);
  }
  virtual void Open(IWindow* window, const WindowArgs& args = {}) = 0;
  virtual void Back() = 0;
  virtual void ClearHistory() = 0;

 protected:
  virtual void OpenExactType(const std::type_info& type, const std::string& typeName, const WindowArgs& args) = 0;
};

}  // namespace Vantrel::UI::Windows::Base
