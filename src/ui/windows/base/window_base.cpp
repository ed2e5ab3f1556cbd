// WindowBase: opening and closing guarded by the window object's shown state.
#include "ui/windows/base/window_base.h"

#include <cxxabi.h>

#include <cstdlib>

#include "ui/windows/base/errors.h"

namespace Vantrel::UI::Windows::Base {

// Implements showing and hiding on top of the scene object's active state, which doubles as the
// open flag: a repeated Open or Close does nothing and raises no event. Both run a guard, then an
// overridable hook, then the event, so derived windows change the hooks and not the order.
// OnCreate has to assign the window object first, because Open and Close throw without one. The
// type names and weak handles used by the rest of the framework are built here too.
struct WindowBaseReflection {
  static void Fill(zen::TypeBuilder<WindowBase>& t) {
    t.Interface<IWindow>();
    t.Field("_window", &WindowBase::_window, zen::kPrivate | zen::kNotSerialized);
  }
};

}  // namespace Vantrel::UI::Windows::Base

using namespace Vantrel::UI::Windows::Base;

ZEN_REGISTER(IWindow, "Vantrel.UI.Windows.Base.IWindow") { t.info().isInterface = true; }
ZEN_REGISTER(IWindowsContainer, "Vantrel.UI.Windows.Base.IWindowsContainer") { t.info().isInterface = true; }
ZEN_REGISTER(IWindowsController, "Vantrel.UI.Windows.Base.IWindowsController") { t.info().isInterface = true; }
ZEN_REGISTER(WindowBase, "Vantrel.UI.Windows.Base.WindowBase") { WindowBaseReflection::Fill(t); }

namespace Vantrel::UI::Windows::Base {

// Prefers the registry name and otherwise rewrites the demangled one, so an unregistered A::B::C
// becomes A.B.C.
std::string DottedTypeName(const std::type_info& type) {
  if (const zen::TypeInfo* info = zen::TypeRegistry::Get().Find(std::type_index(type))) return info->name;
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  // The demangler allocates with malloc, so the buffer is released with free; after a failure it
  // is null, which free accepts.
  std::free(demangled);
  for (size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 1)) name.replace(at, 2, ".");
  return name;
}

// A window that is not an engine object gets no lifetime token, and its handle then stays
// non-empty however long it is kept. A null window gives an empty handle.
WindowRef::WindowRef(IWindow* window) : window_(window) {
  if (auto* object = dynamic_cast<zen::Object*>(window)) life_ = object->LifetimeToken();
}

WindowBase::WindowBase() {
  // Both events start with an empty callback, so raising never depends on subscribers.
  OnOpen.Subscribe([](const WindowArgs&) {});
  OnClose.Subscribe([] {});
}

void WindowBase::Open(const WindowArgs& args) {
  zen::SceneObject* window = Window();
  if (!window) throw NullReferenceError(kMissingWindowMessage);
  if (window->activeInHierarchy()) return;
  OpenBehaviour(args);
  OnOpen.Raise(args);
}

void WindowBase::Close() {
  zen::SceneObject* window = Window();
  if (!window) throw NullReferenceError(kMissingWindowMessage);
  if (!window->activeInHierarchy()) return;
  CloseBehaviour();
  OnClose.Raise();
}

void WindowBase::SetWindow(zen::SceneObject* value) {
  // Happens before the null check, so a rejected empty value still hides the previous object,
  // which stays assigned.
  if (zen::SceneObject* previous = _window.get()) previous->SetActive(false);
  if (!value) throw ArgumentNullError("value");
  _window = value;
}

void WindowBase::OnCreate() {
  SetWindow(&gameObject());
  // Deactivates directly instead of calling Close, so the initial hiding raises no OnClose.
  gameObject().SetActive(false);
}

void WindowBase::OpenBehaviour(const WindowArgs&) {
  if (zen::SceneObject* window = Window()) window->SetActive(true);
}

void WindowBase::CloseBehaviour() {
  if (zen::SceneObject* window = Window()) window->SetActive(false);
}

}  // namespace Vantrel::UI::Windows::Base
